// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the input is a PDF file, opened through the core and
// rendered page by page by the PDF module (this build's instrumented copy)
// at a low resolution, in this process, under a small pixel limit; each page
// is read. A file or page that fails must say why in one clean line, and the
// results must keep core_checks.h's promises. Seeds: fuzz/seeds/pdf/.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "core_checks.h"
#include "scanner.h"

namespace {

// The first pages only: a file may claim thousands, and each costs a render.
constexpr int32_t kMaxPages = 3;

barcode::Options PdfOptions() {
    barcode::Options o;
    o.symbologies = {barcode::AllSymbologies().begin(), barcode::AllSymbologies().end()};
    o.pdf_dpi = 36;           // a letter page is 306 x 396 pixels: a render and a read stay fast
    o.max_pixels = 1 << 20;   // a page claimed larger is refused before anything is drawn
    o.pdf_page_seconds = 0;   // in this process: a forked renderer would escape the fuzzer's eyes
    return o;
}

// The module is not put beside the fuzz targets (fuzz_memory would then
// render PDF pages at the reader class's 300 dpi); this target names the
// copy this build made, unless the caller named one, and loads it before
// the fuzzer starts, so that the fuzzer counts the module's coverage from
// the first input on (the reader's own load then finds it loaded).
void LoadModule() {
    setenv("BARCODE_PDF_MODULE", BARCODE_FUZZ_PDF_MODULE, 0);
    const char* file = std::getenv("BARCODE_PDF_MODULE");
    if (dlopen(file, RTLD_LAZY | RTLD_LOCAL) == nullptr) {
        std::fprintf(stderr, "fuzz_pdf: %s cannot be loaded: %s\n", file, dlerror());
        std::exit(1);
    }
}

bool NotInstalled(const std::string& message) { return message.find("PDF support is not installed") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const barcode::Options options = PdfOptions();
    static barcode::core::Scanner scanner(options);
    try {
        barcode::core::FilePages pages = barcode::core::FilePages::FromMemory(data, size, options);
        const int32_t count = pages.count();
        corechecks::Require(count >= 1, "a file of no page opened");
        for (int32_t page = 1; page <= count && page <= kMaxPages; ++page) {
            const barcode::core::PageOutcome outcome = pages.Read(page, scanner);
            corechecks::Require(outcome.page == page, "outcome of another page");
            if (outcome.error) {
                corechecks::Require(!NotInstalled(outcome.error->what()), "the PDF module was not loaded");
                corechecks::CheckPageError(outcome.error->what());
                corechecks::Require(outcome.error->kind() == barcode::Error::Kind::Unreadable ||
                                        outcome.error->kind() == barcode::Error::Kind::OutOfMemory,
                                    "a page error of another kind");
            }
            for (const barcode::Result& r : outcome.barcodes) corechecks::CheckResult(r, options, page, 0, 0);
        }
    } catch (const barcode::Error& e) {
        if (NotInstalled(e.what())) {
            std::fprintf(stderr, "fuzz_pdf: %s\n", e.what());
            std::abort();
        }
        corechecks::CheckPageError(e.what());
        corechecks::Require(e.kind() == barcode::Error::Kind::Unreadable || e.kind() == barcode::Error::Kind::OutOfMemory,
                            "a file error of another kind");
    } catch (const std::bad_alloc&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "core check failed: threw %s\n", e.what());
        std::abort();
    }
    return 0;
}
