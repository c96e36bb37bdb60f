// SPDX-License-Identifier: Apache-2.0
// One worker's scanner: the scanning core set up from the settings, which
// scans an input page by page and collects what it found.
#ifndef BARSCAN_FILE_SCANNER_H
#define BARSCAN_FILE_SCANNER_H

#include <vector>

#include "BarcodeReader.h"
#include "scan_result.h"
#include "scanner.h"
#include "settings.h"

namespace barscan {

class FileScanner {
public:
    // Sets the reader's options and, when asked for, opens the trace log.
    explicit FileScanner(const Settings& settings);
    // Closes the trace log, which releasing the engine session would not.
    ~FileScanner();
    FileScanner(const FileScanner&) = delete;
    FileScanner& operator=(const FileScanner&) = delete;

    // Scans every page of the input (or only the page asked for). stdinBytes
    // holds the image read from standard input, for an input of that kind.
    ScanResult Scan(const Input& input, const std::vector<unsigned char>& stdinBytes);

private:
    ScanResult ScanInput(const Input& input, const std::vector<unsigned char>& stdinBytes);

    const Settings& settings_;
    barcode::core::Scanner scanner_;
    bool tracing_ = false;
    bool traceFailed_ = false;  // reported once
};

// Puts the option values into a reader's fields.
void ApplyOptions(const ReaderOptions& options, VandrelBarcodeLib::BarcodeReader& reader);

// The scanning core's options for the settings.
barcode::Options CoreOptions(const Settings& settings);

// Reads a reader's fields (after construction: the library's defaults).
ReaderOptions ReadOptions(const VandrelBarcodeLib::BarcodeReader& reader);

}  // namespace barscan

#endif  // BARSCAN_FILE_SCANNER_H
