// SPDX-License-Identifier: Apache-2.0
// What one run of barscan was asked to do: the reader's options, the scan
// rectangle and the tool's own choices (inputs, output format, workers).
#ifndef BARSCAN_SETTINGS_H
#define BARSCAN_SETTINGS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan_rect.h"

namespace barscan {

// One value per option field of the reader, with the reader's names.
struct ReaderOptions {
    int32_t LineJump = 9;
    int32_t MinOccurrence = 2;
    int32_t PrefOccurrence = 5;
    int32_t MultipleRead = 0;
    int32_t NoiseReduction = 0;
    int32_t Despeckle = 0;
    int32_t QuietZoneSize = 0;
    int32_t SkewTolerance = 0;
    int32_t PageNo = 0;
    int32_t ReadCode39 = 1;
    int32_t ReadCode128 = 1;
    int32_t ReadCode25 = 1;
    int32_t ReadCode25ni = 0;
    int32_t AllowDuplicateValues = 1;
    int32_t ReadEAN8 = 1;
    int32_t ReadEAN13 = 1;
    int32_t ReadUPCA = 0;
    int32_t ReadUPCE = 1;
    int32_t ReadCodabar = 1;
    int32_t ReadPatchCodes = 0;
    int32_t ShowCheckDigit = 0;
    int32_t Code39NeedStartStop = 1;
    int32_t UseOverSampling = 0;
    int32_t ScanDirection = 15;
    int32_t ConvertUPCEToEAN13 = 1;
    int32_t MinLength = 4;
    int32_t MaxLength = 99;
    int32_t ColorThreshold = 128;
    int32_t TryHarder = 0;
    int64_t MaxPixels = 300000000;
    int32_t PdfDpi = 300;
};

enum class OutputFormat { Text, Json, Csv, Raw };

struct Settings {
    ReaderOptions reader;
    std::optional<ScanRect> rect;
    bool fullAscii = true;        // convert Code 39 texts from the full-ASCII form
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
