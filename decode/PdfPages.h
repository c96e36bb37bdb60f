// SPDX-License-Identifier: Apache-2.0
// PDF documents as pages of images: the page count, and each page rendered
// in grey at a chosen resolution.
#ifndef VANDREL_READER_CODECS_PDF_PAGES_H
#define VANDREL_READER_CODECS_PDF_PAGES_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "LeptonicaSupport.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// True when the bytes start as a PDF file does ("%PDF-").
bool IsPdf(const uint8_t* data, size_t size);

// Whether this build reads PDF files (through its PDF module, loaded when
// the first document is opened).
bool PdfSupported();

// An open PDF document over bytes that the caller keeps alive.
class PdfDocument {
public:
    // Opens the document. Throws ArgumentException for a damaged or
    // encrypted document, when this build reads no PDF, and when its PDF
    // module cannot be loaded ("PDF support is not installed: why").
    static std::unique_ptr<PdfDocument> Open(const uint8_t* data, size_t size);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int32_t PageCount() const;
    // Renders page index (from 0) at dpi as an 8-bit grey page with that
    // resolution. Throws ArgumentException when the page cannot be rendered,
    // would hold more than maxPixels pixels (0 = no limit), checked from the
    // page size before rendering, holds an image far larger than the page
    // (more than 16 times its pixels at the resolution, or at 300 dpi when
    // that is higher), or takes longer than maxSeconds to render (0 = no
    // limit; above 0 the page is rendered in a child process, whose memory
    // is capped at maxMemoryBytes beyond the process's: 0 = sized from the
    // page, below 0 = no cap).
    PixPtr RenderPage(int32_t index, int32_t dpi, int64_t maxPixels, double maxSeconds = 0,
                      int64_t maxMemoryBytes = 0) const;

private:
    struct Impl;
    explicit PdfDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_PDF_PAGES_H
