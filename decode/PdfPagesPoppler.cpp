// SPDX-License-Identifier: Apache-2.0
// The PDF module: documents opened and pages rendered in 8-bit grey through
// poppler-cpp (GPL-2.0 or later), served through the C table of PdfModule.h.
// Built as a library of its own so that only processes that open a PDF load
// poppler and what it links.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "PdfModule.h"

struct BarcodePdfDocument {
    std::unique_ptr<poppler::document> document;
};

namespace {

// Poppler's documents share global state that is not safe to use from
// several threads at once; every call into it is serialised.
std::mutex& PopplerLock() {
    static std::mutex lock;
    return lock;
}

void Ignore(const std::string&, void*) {}

void Fail(char* error, size_t size, const char* why) {
    if (error != nullptr && size > 0) std::snprintf(error, size, "%s", why);
}

// Runs body, turning any exception into a failure with its reason, so that
// none leaves the module.
template <class Body>
int Guarded(char* error, size_t size, Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        Fail(error, size, "out of memory");
    } catch (const std::exception& e) {
        Fail(error, size, e.what());
    } catch (...) {
        Fail(error, size, "the PDF renderer failed");
    }
    return -1;
}

uint8_t Grey(const uint8_t* bgr) { return static_cast<uint8_t>((bgr[0] + bgr[1] + bgr[2]) / 3); }

// The page's bytes in grey: gray8 as it is, rgb24 and argb32 (a renderer
// that cannot write grey) averaged into rows of their own.
int HandOver(const poppler::image& image, BarcodePdfPageSink sink, void* context, char* error, size_t size) {
    const int width = image.width(), height = image.height();
    const uint8_t* grey = reinterpret_cast<const uint8_t*>(image.const_data());
    size_t stride = static_cast<size_t>(image.bytes_per_row());
    std::vector<uint8_t> averaged;
    if (image.format() != poppler::image::format_gray8) {
        size_t step = 0;
        switch (image.format()) {
        case poppler::image::format_rgb24:
        case poppler::image::format_bgr24: step = 3; break;
        case poppler::image::format_argb32: step = 4; break;
        default: Fail(error, size, "the renderer gave an unknown pixel format"); return -1;
        }
        averaged.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = grey + static_cast<size_t>(y) * stride;
            uint8_t* out = averaged.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) out[x] = Grey(row + step * static_cast<size_t>(x));
        }
        grey = averaged.data();
        stride = static_cast<size_t>(width);
    }
    if (sink(context, width, height, grey, stride) != 0) {
        Fail(error, size, "out of memory");
        return -1;
    }
    return 0;
}

BarcodePdfDocument* Open(const uint8_t* data, size_t size, char* error, size_t error_size) {
    BarcodePdfDocument* opened = nullptr;
    Guarded(error, error_size, [&] {
        auto document = std::make_unique<BarcodePdfDocument>();
        std::lock_guard<std::mutex> hold(PopplerLock());
        document->document.reset(
            poppler::document::load_from_raw_data(reinterpret_cast<const char*>(data), static_cast<int>(size)));
        if (!document->document) throw std::runtime_error("the PDF file is damaged or cannot be read");
        if (document->document->is_locked()) throw std::runtime_error("the PDF file is encrypted with a password");
        if (document->document->pages() < 1) throw std::runtime_error("the PDF file holds no page");
        opened = document.release();
        return 0;
    });
    return opened;
}

void Close(BarcodePdfDocument* document) {
    std::lock_guard<std::mutex> hold(PopplerLock());
    delete document;
}

int32_t PageCount(const BarcodePdfDocument* document) {
    std::lock_guard<std::mutex> hold(PopplerLock());
    return document->document->pages();
}

// Messages name no page: the reader says which page it asked for.
std::unique_ptr<poppler::page> Page(const BarcodePdfDocument* document, int32_t index) {
    if (index < 0 || index >= document->document->pages()) throw std::out_of_range("the page does not exist");
    std::unique_ptr<poppler::page> page(document->document->create_page(index));
    if (!page) throw std::runtime_error("the page cannot be read");
    return page;
}

int PageSize(const BarcodePdfDocument* document, int32_t index, double* width, double* height, char* error,
             size_t error_size) {
    return Guarded(error, error_size, [&] {
        std::lock_guard<std::mutex> hold(PopplerLock());
        // The renderer draws the crop box.
        const poppler::rectf box = Page(document, index)->page_rect(poppler::crop_box);
        *width = box.width();
        *height = box.height();
        return 0;
    });
}

int Render(const BarcodePdfDocument* document, int32_t index, int32_t dpi, BarcodePdfPageSink sink, void* context,
           char* error, size_t error_size) {
    return Guarded(error, error_size, [&] {
        std::lock_guard<std::mutex> hold(PopplerLock());
        const std::unique_ptr<poppler::page> page = Page(document, index);
        poppler::page_renderer renderer;
        renderer.set_image_format(poppler::image::format_gray8);
        renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
        renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
        const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
        // An image without pixels is a page the renderer could not allocate.
        if (!image.is_valid() || image.width() < 1 || image.height() < 1 || image.const_data() == nullptr) {
            Fail(error, error_size, "the page cannot be rendered");
            return -1;
        }
        return HandOver(image, sink, context, error, error_size);
    });
}

constexpr BarcodePdfModule kModule = {BARCODE_PDF_MODULE_VERSION, Open, Close, PageCount, PageSize, Render};

}  // namespace

extern "C" __attribute__((visibility("default"))) const BarcodePdfModule* barcode_pdf_module(uint32_t version) {
    if (version != BARCODE_PDF_MODULE_VERSION) return nullptr;
    // Poppler prints every syntax error of a damaged file; the reader gets
    // the outcome as an error instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(Ignore, nullptr); });
    return &kModule;
}
