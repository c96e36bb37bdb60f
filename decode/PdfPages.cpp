// SPDX-License-Identifier: Apache-2.0
// PDF documents as pages: the test for PDF bytes, the checks made before the
// PDF module is asked for anything (truncation, page size, pixel limit), and
// the rendered grey rows made into pages. A build without PDF support
// refuses PDF files.
#include "PdfPages.h"

#include <leptonica/allheaders.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "Drawing.h"
#ifdef BARCODE_READER_WITH_PDF
#include "PdfModuleLoader.h"
#endif

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

bool IsPdf(const uint8_t* data, size_t size) { return size >= 5 && std::memcmp(data, "%PDF-", 5) == 0; }

#ifdef BARCODE_READER_WITH_PDF

struct PdfDocument::Impl {
    const BarcodePdfModule* module = nullptr;
    BarcodePdfDocument* document = nullptr;
};

namespace {

// PDF units per inch.
constexpr double kPointsPerInch = 72.0;
// Sides beyond this many pixels are refused whatever the pixel limit, since
// poppler aborts the process when it cannot allocate a page.
constexpr double kMaxSide = 1 << 17;
// Poppler sizes a page's grey buffer (rows padded to 4 bytes) in an int; a
// larger page fails to allocate and comes back blank, so it is refused
// whatever the pixel limit.
constexpr double kMaxBufferBytes = INT_MAX;
// Room for the module's reasons.
constexpr size_t kErrorSize = 256;

// A complete PDF file ends with this marker within its last kilobyte; a
// file cut short lacks it, and poppler would rebuild what is left silently.
constexpr const char kEndMarker[] = "%%EOF";
constexpr size_t kEndWindow = 1024;

bool HasEndMarker(const uint8_t* data, size_t size) {
    const size_t from = size > kEndWindow ? size - kEndWindow : 0;
    const size_t length = sizeof kEndMarker - 1;
    for (size_t at = from; at + length <= size; ++at) {
        if (std::memcmp(data + at, kEndMarker, length) == 0) return true;
    }
    return false;
}

// The module's grey rows copied into a Leptonica page of dpi.
struct PageMaker {
    int32_t dpi;
    PixPtr pix;
    bool refused = false;  // no memory for the page

    static int Take(void* context, int32_t width, int32_t height, const uint8_t* grey, size_t stride) {
        auto* self = static_cast<PageMaker*>(context);
        self->pix.reset(pixCreate(width, height, 8));
        self->refused = !self->pix;
        if (self->refused) return -1;
        pixSetResolution(self->pix.get(), self->dpi, self->dpi);
        l_uint32* const data = pixGetData(self->pix.get());
        const size_t wpl = static_cast<size_t>(pixGetWpl(self->pix.get()));
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = grey + static_cast<size_t>(y) * stride;
            l_uint32* line = data + static_cast<size_t>(y) * wpl;
            for (int32_t x = 0; x < width; ++x) SET_DATA_BYTE(line, x, row[x]);
        }
        return 0;
    }
};

}  // namespace

bool PdfSupported() { return true; }

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() { impl_->module->close(impl_->document); }

std::unique_ptr<PdfDocument> PdfDocument::Open(const uint8_t* data, size_t size) {
    const BarcodePdfModule& module = PdfModule();
    if (data == nullptr || size == 0) throw ArgumentException("the PDF file is empty");
    if (size > static_cast<size_t>(INT_MAX)) throw ArgumentException("the PDF file is larger than 2 GiB");
    if (!HasEndMarker(data, size)) throw ArgumentException("the PDF file is truncated (it has no end marker)");
    char error[kErrorSize] = "";
    auto impl = std::make_unique<Impl>();
    impl->module = &module;
    impl->document = module.open(data, size, error, sizeof error);
    if (impl->document == nullptr) throw ArgumentException(error);
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

int32_t PdfDocument::PageCount() const { return impl_->module->page_count(impl_->document); }

PixPtr PdfDocument::RenderPage(int32_t index, int32_t dpi, int64_t maxPixels, double maxSeconds,
                               int64_t maxMemoryBytes) const {
    if (dpi < 1) throw ArgumentException("a PDF resolution must be at least 1 dpi");
    if (index < 0 || index >= PageCount()) throw ArgumentException("page " + std::to_string(index + 1) + " does not exist");
    char error[kErrorSize] = "";
    double points[2] = {0, 0};
    if (impl_->module->page_size(impl_->document, index, &points[0], &points[1], error, sizeof error) != 0)
        throw ArgumentException(error);

    // The renderer draws the crop box, its sides at dpi rounded to the
    // nearest pixel: the page's size is known before any pixel is drawn.
    const double width = std::floor(points[0] * dpi / kPointsPerInch + 0.5);
    const double height = std::floor(points[1] * dpi / kPointsPerInch + 0.5);
    if (!(width >= 1 && height >= 1)) throw ArgumentException("the page has no area");
    const std::string size = std::to_string(static_cast<long long>(width)) + " x " +
                             std::to_string(static_cast<long long>(height)) + " pixels at " + std::to_string(dpi) +
                             " dpi";
    if (width > kMaxSide || height > kMaxSide) {
        throw ArgumentException("page of " + size + " is larger than " +
                                std::to_string(static_cast<long>(kMaxSide)) + " pixels on a side");
    }
    if ((std::ceil(width / 4) * 4) * height > kMaxBufferBytes) {
        throw ArgumentException("page of " + size + " is larger than the PDF renderer can draw (" +
                                std::to_string(INT_MAX) + " bytes); lower the PDF resolution");
    }
    if (maxPixels > 0 && width * height > static_cast<double>(maxPixels)) {
        throw ArgumentException("page of " + size + " is over the limit of " + std::to_string(maxPixels) +
                                " pixels");
    }

    PageMaker maker{dpi, nullptr};
    if (impl_->module->render(impl_->document, index, dpi, maxSeconds, maxMemoryBytes, &PageMaker::Take, &maker, error,
                              sizeof error) != 0) {
        throw ArgumentException(maker.refused ? "not enough memory for a page of " + size : std::string(error));
    }
    return std::move(maker.pix);
}

#else  // no PDF support

struct PdfDocument::Impl {};

bool PdfSupported() { return false; }

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::Open(const uint8_t*, size_t) {
    throw ArgumentException("PDF files are not supported by this build");
}

int32_t PdfDocument::PageCount() const { return 0; }

PixPtr PdfDocument::RenderPage(int32_t, int32_t, int64_t, double, int64_t) const {
    throw ArgumentException("PDF files are not supported by this build");
}

#endif  // BARCODE_READER_WITH_PDF

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
