// SPDX-License-Identifier: Apache-2.0
// Shared fixture of the decoder tests that call one decoder directly on
// hand-built run arrays, as the dispatcher calls it on a forward row.
#ifndef DECODER_FIXTURE_H
#define DECODER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

namespace testsupport {

// The run array as the dispatcher hands it over: the count trimmed to even,
// in a buffer that ends there, so that a read past it is caught by the
// address sanitizer.
std::vector<uint16_t> DispatchedRuns(const std::vector<uint16_t>& runs);

// The line fields the scan driver sets for a straight forward row of the
// horizontal pass.
void OnForwardRow(tagKZ_BARCODE_STATE* s);

// A session on one forward row of the horizontal pass.
class RowDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { OnForwardRow(s()); }

    // The session's length limits let through texts of any length, so that
    // only the decoder's own bounds decide.
    void AcceptAnyLength() {
        s()->min_length = 1;
        s()->max_length = 1000;
    }

    tagKZ_BARCODE_STATE* s() const { return session_.state(); }

    // The texts reported since the results were last reset.
    std::vector<std::string> Reported() const {
        std::vector<std::string> texts;
        for (int i = 0; i < s()->candidate_count; i++) texts.push_back(s()->candidate_text[i]);
        return texts;
    }

    Session session_;
};

}  // namespace testsupport

#endif  // DECODER_FIXTURE_H
