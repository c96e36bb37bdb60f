// SPDX-License-Identifier: Apache-2.0
// Character matching by similar edges: a character matches the pattern
// whose sums its widths round to, at any scale, with less confidence the
// nearer a sum lies to the rounding limit, and matches nothing past it or
// without a length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "decoders/similar_edges.h"
#include "decoders/symbol_frames.h"

namespace {

using barcode::grey::CharMatch;
using barcode::grey::MatchSimilarEdges;

TEST(GreySimilarEdges, WidthsMatchThePatternTheirSumsRoundTo) {
    // EAN set A digit 0 is 3, 2, 1, 1 modules (sums 5, 3, 2); moving
    // modules between its first and last element moves two sums at once.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> modules;
        float scale;
        int32_t value;
        bool exact;
    };
    const Case cases[] = {
        {"exact", {3.0f, 2.0f, 1.0f, 1.0f}, 2.7f, 0, true},
        {"exact, another digit", {1.0f, 1.0f, 3.0f, 2.0f}, 5.0f, 4, true},
        {"sums 0.4 off", {3.4f, 2.0f, 1.0f, 0.6f}, 3.0f, 0, false},
        {"sums 0.6 off", {3.6f, 2.0f, 1.0f, 0.4f}, 3.0f, -1, false},
        {"no length", {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, -1, false},
        {"not a number", {3.0f, nan, 1.0f, 1.0f}, 1.0f, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<float> widths;
        for (float m : c.modules) widths.push_back(m * c.scale);
        const CharMatch match = MatchSimilarEdges(widths.data(), barcode::grey::EanLeftDigits());
        EXPECT_EQ(match.value, c.value) << c.what;
        if (c.value < 0) {
            EXPECT_EQ(match.confidence, 0.0f) << c.what;
        } else if (c.exact) {
            EXPECT_NEAR(match.confidence, 1.0f, 1e-4f) << c.what;
        } else {
            EXPECT_GT(match.confidence, 0.0f) << c.what;
            EXPECT_LT(match.confidence, 0.5f) << c.what;
        }
    }
}

}  // namespace
