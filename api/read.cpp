// SPDX-License-Identifier: Apache-2.0
// The one-call entry points over the scanning core: a caller's pixels read
// as one page, a file's pages read in turn.
#include <new>

#include "barcode_api.h"
#include "scanner.h"

namespace barcode {

namespace {

// A file whose pages all failed is an error of the file: the first page's.
Results FileResults(core::FilePages pages, core::Scanner& scanner) {
    Results results = core::ReadAllPages(pages, scanner);
    if (results.empty() && !results.page_errors.empty()) {
        const PageError& first = results.page_errors.front();
        bool allFailed = results.page_errors.size() ==
                         static_cast<size_t>(scanner.options().page > 0 ? 1 : pages.count());
        if (allFailed) throw Error(Error::Kind::Unreadable, "page " + std::to_string(first.page) + ": " + first.message);
    }
    return results;
}

}  // namespace

Results ReadBarcodes(const ImageView& image, const Options& options) {
    if (options.page > 1) {
        throw Error(Error::Kind::InvalidOption,
                    "page is " + std::to_string(options.page) + ", but a pixel buffer has one page");
    }
    try {
        core::Scanner scanner(options);
        core::PageOutcome outcome = scanner.ScanView(image);
        if (outcome.error) throw *outcome.error;
        Results results;
        for (Result& r : outcome.barcodes) results.push_back(std::move(r));
        if (!outcome.warning.empty()) results.page_warnings.push_back(PageError{outcome.page, outcome.warning});
        return results;
    } catch (const std::bad_alloc&) {
        throw Error(Error::Kind::OutOfMemory, "out of memory");
    }
}

Results ReadFile(const std::string& path, const Options& options) {
    try {
        core::Scanner scanner(options);
        return FileResults(core::FilePages::Open(path, options), scanner);
    } catch (const std::bad_alloc&) {
        throw Error(Error::Kind::OutOfMemory, "out of memory");
    }
}

Results ReadMemory(const void* data, std::size_t size, const Options& options) {
    Validate(options);
    if (data == nullptr || size == 0) throw Error(Error::Kind::Unreadable, "no bytes to decode (empty data)");
    try {
        core::Scanner scanner(options);
        return FileResults(core::FilePages::FromMemory(data, size, options), scanner);
    } catch (const std::bad_alloc&) {
        throw Error(Error::Kind::OutOfMemory, "out of memory");
    }
}

}  // namespace barcode
