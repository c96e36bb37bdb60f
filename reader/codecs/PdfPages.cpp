// SPDX-License-Identifier: Apache-2.0
// PDF documents as pages: the test for PDF bytes, and the build without a PDF
// library, which refuses them (PdfPagesPoppler.cpp reads them instead).
#include "PdfPages.h"

#include <cstring>

#include "Drawing.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

bool IsPdf(const uint8_t* data, size_t size) { return size >= 5 && std::memcmp(data, "%PDF-", 5) == 0; }

#ifndef BARCODE_READER_WITH_PDF

struct PdfDocument::Impl {};

bool PdfSupported() { return false; }

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::Open(const uint8_t*, size_t) {
    throw ArgumentException("PDF files are not supported by this build");
}

int32_t PdfDocument::PageCount() const { return 0; }

PixPtr PdfDocument::RenderPage(int32_t, int32_t, int64_t) const {
    throw ArgumentException("PDF files are not supported by this build");
}

#endif  // BARCODE_READER_WITH_PDF

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
