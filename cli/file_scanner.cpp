// SPDX-License-Identifier: Apache-2.0
// Scanning of one input with the scanning core: the file is decoded once and
// its pages are read one at a time, so that every page is scanned and each
// page's problems are reported on their own.
#include "file_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "trace_log.h"

namespace barscan {

namespace {

// The image layer's message, without the file name it may start with (the
// report names the file itself).
std::string Reason(const std::string& message, const std::string& name) {
    // For "a.png", the message "a.png: bad header" becomes "bad header". A message shorter than
    // the prefix, or one that begins differently, compares unequal and is returned whole.
    const std::string prefix = name + ": ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

FileScanner::FileScanner(const Settings& settings) : scanner_(settings.options) {
    if (!settings.logFile.empty()) {
        SetTraceLog(scanner_.EngineSession(), settings.logFile);
        tracing_ = true;
    }
}

FileScanner::~FileScanner() {
    if (tracing_) SetTraceLog(scanner_.EngineSession(), "");
}

ScanResult FileScanner::Scan(const Input& input, const std::vector<unsigned char>& stdinBytes) {
    ScanResult result = ScanInput(input, stdinBytes);
    if (tracing_ && !traceFailed_ && TraceWriteFailed(scanner_.EngineSession())) {
        traceFailed_ = true;
        result.traceFailed = true;
    }
    return result;
}

ScanResult FileScanner::ScanInput(const Input& input, const std::vector<unsigned char>& stdinBytes) {
    ScanResult result;
    result.input = input;
    if (input.kind == Input::Kind::Unreadable) {
        result.problems.push_back({0, input.problem});
        return result;
    }
    if (input.kind == Input::Kind::EmptyFolder) return result;
    try {
        barcode::core::FilePages pages =
            input.kind == Input::Kind::Stdin
                ? barcode::core::FilePages::FromMemory(stdinBytes.data(), stdinBytes.size(), scanner_.options())
                : barcode::core::FilePages::Open(input.name, scanner_.options());
        result.pagesInFile = pages.count();
        barcode::Results found = barcode::core::ReadAllPages(pages, scanner_);
        for (const barcode::PageError& e : found.page_errors)
            result.problems.push_back({e.page, Reason(e.message, input.name)});
        for (const barcode::PageError& w : found.page_warnings) result.warnings.push_back({w.page, w.message});
        // Pages read: those visited (every page, or the one asked for, or up
        // to the first with a barcode) but for those that failed.
        const int32_t only = scanner_.options().page;
        int32_t last = only > 0 ? only : result.pagesInFile;
        if (!scanner_.options().multiple && !found.empty()) last = found.back().page;
        const int32_t first = only > 0 ? only : 1;
        result.pages = last - first + 1 - static_cast<int32_t>(found.page_errors.size());
        for (int32_t page = first; page <= last; ++page) {
            auto on = [page](const auto& item) { return item.page == page; };
            if (std::none_of(found.begin(), found.end(), on) &&
                std::none_of(found.page_errors.begin(), found.page_errors.end(), on))
                result.pagesWithout.push_back(page);
        }
        result.barcodes = std::move(found);
    } catch (const barcode::Error& e) {
        result.problems.push_back({0, Reason(e.what(), input.name)});
    } catch (const std::bad_alloc&) {
        result.problems.push_back({0, "out of memory"});
    }
    return result;
}

}  // namespace barscan
