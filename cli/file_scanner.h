// SPDX-License-Identifier: Apache-2.0
// One worker's scanner: the scanning core set up from the settings, which
// scans an input page by page and collects what it found.
#ifndef BARSCAN_FILE_SCANNER_H
#define BARSCAN_FILE_SCANNER_H

#include <vector>

#include "scan_result.h"
#include "scanner.h"
#include "settings.h"

namespace barscan {

class FileScanner {
public:
    // Sets up the core with the settings' options and, when asked for, opens
    // the trace log.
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

    barcode::core::Scanner scanner_;
    bool tracing_ = false;
    bool traceFailed_ = false;  // reported once
};

}  // namespace barscan

#endif  // BARSCAN_FILE_SCANNER_H
