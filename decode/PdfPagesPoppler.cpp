// SPDX-License-Identifier: Apache-2.0
// The PDF module: documents opened and pages rendered in 8-bit grey through
// poppler-cpp (GPL-2.0 or later), in process or in a child stopped after a
// time limit, served through the C table of PdfModule.h. Built as a library
// of its own so that only processes that open a PDF load poppler and what it
// links.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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

poppler::image RenderImage(const poppler::page& page, int32_t dpi) {
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    return renderer.render_page(&page, dpi, dpi);
}

// Renders page and hands it to sink, in this process.
int RenderHere(const poppler::page& page, int32_t dpi, BarcodePdfPageSink sink, void* context, char* error,
               size_t error_size) {
    const poppler::image image = RenderImage(page, dpi);
    // An image without pixels is a page the renderer could not allocate.
    if (!image.is_valid() || image.width() < 1 || image.height() < 1 || image.const_data() == nullptr) {
        Fail(error, error_size, "the page cannot be rendered");
        return -1;
    }
    return HandOver(image, sink, context, error, error_size);
}

// What a rendering child leaves in the memory it shares with its parent:
// the outcome, then the page's grey rows of width bytes.
struct SharedPage {
    int32_t done = 0;  // 1: the page is there; -1: why says what failed; 0: the child died
    int32_t width = 0, height = 0;
    char why[256] = "";
    size_t capacity = 0;  // bytes of room for the rows

    uint8_t* Rows() { return reinterpret_cast<uint8_t*>(this + 1); }

    static int Take(void* context, int32_t width, int32_t height, const uint8_t* grey, size_t stride) {
        auto* self = static_cast<SharedPage*>(context);
        const size_t rowBytes = static_cast<size_t>(width);
        if (rowBytes * static_cast<size_t>(height) > self->capacity) return -1;
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(self->Rows() + static_cast<size_t>(y) * rowBytes, grey + static_cast<size_t>(y) * stride, rowBytes);
        self->width = width;
        self->height = height;
        return 0;
    }
};

// Renders page in a child process that leaves it in shared memory, and
// stops the child after seconds. Called with the poppler lock held, so no
// other thread is inside poppler when the process forks.
int RenderInChild(const poppler::page& page, int32_t dpi, double seconds, BarcodePdfPageSink sink, void* context,
                  char* error, size_t error_size) {
    // Room for the page at dpi, with a pixel to spare on each side for the
    // renderer's rounding (the caller has checked the size).
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    const double width = std::ceil(box.width() * dpi / 72.0) + 1, height = std::ceil(box.height() * dpi / 72.0) + 1;
    const size_t capacity = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t bytes = sizeof(SharedPage) + capacity;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    struct Unmap {
        void* memory;
        size_t bytes;
        ~Unmap() { munmap(memory, bytes); }
    } unmap{memory, bytes};
    SharedPage* shared = new (memory) SharedPage();
    shared->capacity = capacity;

    // The parent learns that the child has ended when the pipe's write end,
    // held by the child alone, closes.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("the PDF renderer cannot be started");
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        throw std::runtime_error("the PDF renderer cannot be started");
    }
    if (child == 0) {
        close(ends[0]);
        // Ends with the thread that waits for it, should that thread's process be killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        int status = -1;
        try {
            status = RenderHere(page, dpi, &SharedPage::Take, shared, shared->why, sizeof shared->why);
        } catch (const std::bad_alloc&) {
            Fail(shared->why, sizeof shared->why, "out of memory");
        } catch (const std::exception& e) {
            Fail(shared->why, sizeof shared->why, e.what());
        } catch (...) {
            Fail(shared->why, sizeof shared->why, "the PDF renderer failed");
        }
        shared->done = status == 0 ? 1 : -1;
        _exit(0);  // no exit handlers: they belong to the parent
    }
    close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left.count(), INT32_MAX))));
        if (ready > 0) {
            ended = true;
            break;
        }
        if (ready == 0 && left.count() <= 0) break;
        if (ready < 0 && errno != EINTR) break;
    }
    close(ends[0]);
    if (!ended) kill(child, SIGKILL);
    // ECHILD when the program has children reaped for it: the shared outcome still tells.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        char why[128];
        std::snprintf(why, sizeof why, "rendering the page took longer than %g s, and was stopped", seconds);
        Fail(error, error_size, why);
        return -1;
    }
    if (shared->done != 1) {
        Fail(error, error_size, shared->done == -1 ? shared->why : "the PDF renderer failed on the page");
        return -1;
    }
    if (sink(context, shared->width, shared->height, shared->Rows(), static_cast<size_t>(shared->width)) != 0) {
        Fail(error, error_size, "out of memory");
        return -1;
    }
    return 0;
}

int Render(const BarcodePdfDocument* document, int32_t index, int32_t dpi, double seconds, BarcodePdfPageSink sink,
           void* context, char* error, size_t error_size) {
    return Guarded(error, error_size, [&] {
        std::lock_guard<std::mutex> hold(PopplerLock());
        const std::unique_ptr<poppler::page> page = Page(document, index);
        if (seconds > 0) return RenderInChild(*page, dpi, seconds, sink, context, error, error_size);
        return RenderHere(*page, dpi, sink, context, error, error_size);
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
