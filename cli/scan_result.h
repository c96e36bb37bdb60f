// SPDX-License-Identifier: Apache-2.0
// What the scan of one input gave: its barcodes with page, rectangle and
// direction, the pages read (and those without a barcode), and the problems
// met (file or page).
#ifndef BARSCAN_SCAN_RESULT_H
#define BARSCAN_SCAN_RESULT_H

#include <cstdint>
#include <string>
#include <vector>

#include "barcode_types.h"
#include "inputs.h"

namespace barscan {

struct Problem {
    int32_t page = 0;  // 0 = the whole file
    std::string reason;
};

struct ScanResult {
    Input input;
    int32_t pagesInFile = 0;  // pages the file holds (0 when it could not be decoded)
    int32_t pages = 0;        // pages read
    std::vector<barcode::Result> barcodes;  // in page order
    std::vector<int32_t> pagesWithout;      // pages read that gave no barcode, in order
    std::vector<Problem> problems;
    std::vector<Problem> warnings;  // pages read with a remark (a scan rectangle outside the page)
    bool traceFailed = false;  // the trace log could not be written from this input on
};

}  // namespace barscan

#endif  // BARSCAN_SCAN_RESULT_H
