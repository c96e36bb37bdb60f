// SPDX-License-Identifier: Apache-2.0
// The scanning core: one page read by the engine and the grey-level reader,
// their results merged into typed results, and the page loop over a decoded
// file. Every entry point (the C++ calls, barscan, Python) sits on it.
#ifndef BARCODE_CORE_SCANNER_H
#define BARCODE_CORE_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "barcode_types.h"

namespace barcode {
namespace core {

class PageInput;

// What the read of one page gave: its barcodes, or why it could not be read.
struct PageOutcome {
    int32_t page = 0;           // from 1
    std::vector<Result> barcodes;
    std::optional<Error> error; // set when the page could not be read (barcodes may still hold
                                // what one reader found before the other failed)
    std::string warning;        // set when the page was read with a remark (see Results)
};

// Reads pages with checked options. Holds one engine session for its life,
// so that a worker reads many pages without making one per page. One
// scanner is used by one thread at a time.
class Scanner {
public:
    // Throws Error(InvalidOption) for options out of range, std::bad_alloc
    // when the engine session cannot be made.
    explicit Scanner(const Options& options);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    const Options& options() const { return options_; }
    // The engine session, for its trace log (KZ_LOG_FILE).
    void* EngineSession() const { return session_; }

    // Reads a caller's pixels as page `page`. Throws Error(InvalidImage) for
    // a view that describes no image or has more pixels than max_pixels.
    PageOutcome ScanView(const ImageView& view, int32_t page = 1);
    // Reads one page given as its readers take it.
    PageOutcome ScanPage(PageInput& input, int32_t page);

private:
    Options options_;
    void* session_;
};

// The pages of one encoded image file (from disk or memory), decoded one at
// a time as they are read.
class FilePages {
public:
    // Opens a regular file. Throws Error: InvalidOption for a path holding a
    // NUL, FileNotFound (the path and the system's reason), Unreadable (the
    // image layer's reason: not a regular file, over max_file_bytes, not an
    // image), OutOfMemory.
    static FilePages Open(const std::string& path, const Options& options);
    // Opens an encoded file held in memory (the bytes are copied).
    static FilePages FromMemory(const void* data, std::size_t size, const Options& options);
    FilePages(FilePages&&) noexcept;
    FilePages& operator=(FilePages&&) noexcept;
    ~FilePages();

    int32_t count() const;  // pages in the file
    // Decodes page `page` (from 1) and reads it with scanner. Every problem
    // of the page (it cannot be decoded, has too many pixels, a reader
    // failed) comes back as the outcome's error; nothing is thrown.
    PageOutcome Read(int32_t page, Scanner& scanner);

    struct State;  // the decoded file, internal

private:
    explicit FilePages(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The pages a read visits: page `only` (when not 0) or every page, in order.
// Calls each page and, unless options.multiple, stops after the first page
// that gave a barcode. Gives the results of every page read and the errors
// of the pages that could not be.
Results ReadAllPages(FilePages& pages, Scanner& scanner);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_SCANNER_H
