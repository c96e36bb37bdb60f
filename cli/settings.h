// SPDX-License-Identifier: Apache-2.0
// What one run of barscan was asked to do: the reading options (scan
// rectangle included) and the tool's own choices (inputs, output format,
// workers).
#ifndef BARSCAN_SETTINGS_H
#define BARSCAN_SETTINGS_H

#include <string>
#include <vector>

#include "barcode_types.h"

namespace barscan {

enum class OutputFormat { Text, Json, Csv, Raw, Bytes };

struct Settings {
    barcode::Options options;     // how every page is read
    std::string logFile;          // trace log, empty = none

    std::vector<std::string> inputs;   // files, folders, "-" for standard input
    std::string filesFrom;             // list of inputs, "-" = standard input, empty = none
    std::vector<std::string> include;  // name patterns for files found in folders

    OutputFormat format = OutputFormat::Text;
    unsigned jobs = 1;
    bool summary = false;
    bool progress = true;  // allowed; shown only on a terminal and for many files
};

}  // namespace barscan

#endif  // BARSCAN_SETTINGS_H
