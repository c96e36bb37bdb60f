// SPDX-License-Identifier: Apache-2.0
// PDF documents as pages through poppler-cpp (GPL-2.0 or later): the page
// count, and each page rendered in 8-bit grey by poppler's own renderer.
#include <leptonica/allheaders.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "Drawing.h"
#include "PdfPages.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

struct PdfDocument::Impl {
    std::unique_ptr<poppler::document> document;
};

namespace {

// PDF units per inch.
constexpr double kPointsPerInch = 72.0;
// Sides beyond this many pixels are refused whatever the pixel limit, since
// poppler aborts the process when it cannot allocate a page.
constexpr double kMaxSide = 1 << 17;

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

// Poppler's documents share global state that is not safe to use from
// several threads at once; every call into it is serialised.
std::mutex& PopplerLock() {
    static std::mutex lock;
    return lock;
}

void Ignore(const std::string&, void*) {}

// Poppler prints every syntax error of a damaged file; the caller gets the
// outcome as an exception instead.
void QuietPoppler() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(Ignore, nullptr); });
}

uint8_t Grey(const uint8_t* bgr) { return static_cast<uint8_t>((bgr[0] + bgr[1] + bgr[2]) / 3); }

// The rendered page as a Leptonica page; rgb24 and argb32 (a renderer that
// cannot write grey) are averaged to grey.
PixPtr ToPix(const poppler::image& image, int32_t dpi) {
    const int width = image.width(), height = image.height();
    PixPtr pix(pixCreate(width, height, 8));
    if (!pix) throw ArgumentException("not enough memory for a page of " + std::to_string(width) + " x " +
                                      std::to_string(height) + " pixels");
    pixSetResolution(pix.get(), dpi, dpi);
    l_uint32* const data = pixGetData(pix.get());
    const l_int32 wpl = pixGetWpl(pix.get());
    const auto* rows = reinterpret_cast<const uint8_t*>(image.const_data());
    const poppler::image::format_enum format = image.format();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(image.bytes_per_row());
        l_uint32* line = data + static_cast<size_t>(y) * static_cast<size_t>(wpl);
        for (int x = 0; x < width; ++x) {
            uint8_t value;
            switch (format) {
            case poppler::image::format_gray8: value = row[x]; break;
            case poppler::image::format_rgb24:
            case poppler::image::format_bgr24: value = Grey(row + 3 * x); break;
            case poppler::image::format_argb32: value = Grey(row + 4 * x); break;
            default: throw ArgumentException("the renderer gave an unknown pixel format");
            }
            SET_DATA_BYTE(line, x, value);
        }
    }
    return pix;
}

}  // namespace

bool PdfSupported() { return true; }

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() {
    std::lock_guard<std::mutex> hold(PopplerLock());
    impl_.reset();
}

std::unique_ptr<PdfDocument> PdfDocument::Open(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) throw ArgumentException("the PDF file is empty");
    if (size > static_cast<size_t>(INT_MAX)) throw ArgumentException("the PDF file is larger than 2 GiB");
    if (!HasEndMarker(data, size)) throw ArgumentException("the PDF file is truncated (it has no end marker)");
    QuietPoppler();
    auto impl = std::make_unique<Impl>();
    std::lock_guard<std::mutex> hold(PopplerLock());
    impl->document.reset(
        poppler::document::load_from_raw_data(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!impl->document) throw ArgumentException("the PDF file is damaged or cannot be read");
    if (impl->document->is_locked()) throw ArgumentException("the PDF file is encrypted with a password");
    if (impl->document->pages() < 1) throw ArgumentException("the PDF file holds no page");
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

int32_t PdfDocument::PageCount() const {
    std::lock_guard<std::mutex> hold(PopplerLock());
    return impl_->document->pages();
}

PixPtr PdfDocument::RenderPage(int32_t index, int32_t dpi, int64_t maxPixels) const {
    if (dpi < 1) throw ArgumentException("a PDF resolution must be at least 1 dpi");
    std::lock_guard<std::mutex> hold(PopplerLock());
    if (index < 0 || index >= impl_->document->pages()) {
        throw ArgumentException("page " + std::to_string(index + 1) + " does not exist");
    }
    // Messages name no page: the caller says which page it asked for.
    std::unique_ptr<poppler::page> page(impl_->document->create_page(index));
    if (!page) throw ArgumentException("the page cannot be read");

    // The renderer draws the crop box, its sides at dpi rounded to the
    // nearest pixel: the page's size is known before any pixel is drawn.
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    const double width = std::floor(box.width() * dpi / kPointsPerInch + 0.5);
    const double height = std::floor(box.height() * dpi / kPointsPerInch + 0.5);
    if (!(width >= 1 && height >= 1)) throw ArgumentException("the page has no area");
    const std::string size = std::to_string(static_cast<long long>(width)) + " x " +
                             std::to_string(static_cast<long long>(height)) + " pixels at " + std::to_string(dpi) +
                             " dpi";
    if (width > kMaxSide || height > kMaxSide) {
        throw ArgumentException("page of " + size + " is larger than " +
                                std::to_string(static_cast<long>(kMaxSide)) + " pixels on a side");
    }
    if (maxPixels > 0 && width * height > static_cast<double>(maxPixels)) {
        throw ArgumentException("page of " + size + " is over the limit of " + std::to_string(maxPixels) +
                                " pixels");
    }

    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.width() < 1 || image.height() < 1) {
        throw ArgumentException("the page cannot be rendered");
    }
    return ToPix(image, dpi);
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
