// SPDX-License-Identifier: Apache-2.0
// What the file and DIB intake targets require of a finished scan: a status
// the entry point documents, a reason for every failure, and results that
// can be read back in full. A broken promise aborts, as a sanitizer does.
#ifndef BARCODE_FUZZ_INTAKE_CHECKS_H
#define BARCODE_FUZZ_INTAKE_CHECKS_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BarcodeReader.h"

namespace intakechecks {

inline void Require(bool ok, const char* what, int32_t status) {
    if (ok) return;
    std::fprintf(stderr, "intake check failed: %s (status %d)\n", what, static_cast<int>(status));
    std::abort();
}

// Options that reach every part of the intake while keeping one input fast:
// every line (the seeds are a dozen rows high), every page and both passes,
// and a pixel limit far below the memory a fuzzer may use, so that a header
// claiming a huge page is refused.
inline void Configure(VandrelBarcodeLib::BarcodeReader& reader) {
    reader.LineJump = 1;
    reader.MultipleRead = 1;
    reader.TryHarder = 1;
    reader.MaxPixels = 4000000;
}

// Every result from 1 to the count has a text and a type; nothing past it.
inline void CheckResults(const VandrelBarcodeLib::BarcodeReader& reader, int32_t count) {
    for (int32_t i = 1; i <= count; ++i) {
        Require(!reader.GetBarStringType(i).empty(), "result without a type", count);
        (void)reader.GetBarString(i);
    }
    Require(reader.GetBarString(count + 1).empty(), "a text past the last result", count);
    Require(reader.GetBarStringType(0).empty(), "a type at index 0", count);
}

}  // namespace intakechecks

#endif  // BARCODE_FUZZ_INTAKE_CHECKS_H
