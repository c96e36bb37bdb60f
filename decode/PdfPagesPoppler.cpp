// SPDX-License-Identifier: Apache-2.0
// The PDF module: documents opened and pages rendered in 8-bit grey through
// poppler's core classes (GPL-2.0 or later), in process or in a child
// stopped after a time limit and capped in memory, served through the C
// table of PdfModule.h. Built as a library of its own so that only
// processes that open a PDF load poppler and what it links.
//
// The core classes rather than poppler-cpp: poppler-cpp draws a page whole,
// with no say over its images, and a 60000 x 60000 image on a one-inch page
// cost 3 s, a small image drawn 17000 inches tall 13 s and 1.27 GB. The
// output device here (PdfImageBudget.h) checks each image before poppler
// decodes or scales it.
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <splash/SplashBitmap.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

#include "PdfImageBudget.h"
#include "PdfModule.h"

// Sanitizer runtimes reserve terabytes of address space: a cap on it would
// stop every page, so their builds render uncapped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BARCODE_PDF_CAP_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BARCODE_PDF_CAP_MEMORY 0
#endif
#endif
#ifndef BARCODE_PDF_CAP_MEMORY
#define BARCODE_PDF_CAP_MEMORY 1
#endif

struct BarcodePdfDocument {
    std::unique_ptr<PDFDoc> document;
};

namespace {

using barcode_pdf::BoundedOutputDev;

constexpr double kPointsPerInch = 72.0;
// Room a rendering child may take besides its page and images: poppler's
// parsed objects, fonts and glyph caches (rendering the samples as PDF
// pages raises barscan's peak by about 23 MB, their pages included).
constexpr double kChildMarginBytes = 256.0 * (1 << 20);
constexpr double kBytesPerMiB = 1 << 20;

// Poppler's documents share global state that is not safe to use from
// several threads at once; every call into it is serialised.
std::mutex& PopplerLock() {
    static std::mutex lock;
    return lock;
}

// Poppler prints every syntax error of a damaged file; the reader gets the
// outcome as an error instead.
void Ignore(ErrorCategory, Goffset, const char*) {}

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

BarcodePdfDocument* Open(const uint8_t* data, size_t size, char* error, size_t error_size) {
    BarcodePdfDocument* opened = nullptr;
    Guarded(error, error_size, [&] {
        auto document = std::make_unique<BarcodePdfDocument>();
        std::lock_guard<std::mutex> hold(PopplerLock());
        Object noDictionary;
        noDictionary.setToNull();
        // Empty passwords, as poppler-cpp gave: a file whose user password is empty opens.
        document->document = std::make_unique<PDFDoc>(
            new MemStream(reinterpret_cast<const char*>(data), 0, static_cast<Goffset>(size), std::move(noDictionary)),
            GooString(""), GooString(""));
        if (document->document->getErrorCode() == errEncrypted)
            throw std::runtime_error("the PDF file is encrypted with a password");
        if (!document->document->isOk()) throw std::runtime_error("the PDF file is damaged or cannot be read");
        if (document->document->getNumPages() < 1) throw std::runtime_error("the PDF file holds no page");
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
    return document->document->getNumPages();
}

// Messages name no page: the reader says which page it asked for.
Page& PageAt(const BarcodePdfDocument* document, int32_t index) {
    if (index < 0 || index >= document->document->getNumPages()) throw std::out_of_range("the page does not exist");
    Page* page = document->document->getPage(index + 1);
    if (page == nullptr) throw std::runtime_error("the page cannot be read");
    return *page;
}

int PageSize(const BarcodePdfDocument* document, int32_t index, double* width, double* height, char* error,
             size_t error_size) {
    return Guarded(error, error_size, [&] {
        std::lock_guard<std::mutex> hold(PopplerLock());
        // The renderer draws the crop box.
        const Page& page = PageAt(document, index);
        *width = page.getCropWidth();
        *height = page.getCropHeight();
        return 0;
    });
}

// The page's size in pixels at dpi, with one to spare on each side for the
// renderer's rounding, and the budget of each of its images.
struct PageFrame {
    double width = 0, height = 0;
    double imageBudget = 0;

    PageFrame(const Page& page, int32_t dpi)
        : width(std::ceil(page.getCropWidth() * dpi / kPointsPerInch) + 1),
          height(std::ceil(page.getCropHeight() * dpi / kPointsPerInch) + 1),
          imageBudget(barcode_pdf::ImageBudget(page.getCropWidth(), page.getCropHeight(), dpi)) {}

    // What a rendering child may take besides what the process held: the
    // page (Splash's bitmap, a transparency group or two of its size), its
    // largest image scaled with its alpha, and a margin.
    double ChildBytes() const { return 4 * width * height + 2 * imageBudget + kChildMarginBytes; }
};

// Renders page index at dpi and hands it to sink, in this process.
int RenderHere(const BarcodePdfDocument* document, int32_t index, int32_t dpi, BarcodePdfPageSink sink,
               void* context, char* error, size_t error_size) {
    const Page& page = PageAt(document, index);
    // Paper white and the hints poppler-cpp's renderer was used with:
    // antialiased shapes and text, no font hinting.
    SplashColor paper = {0xff, 0xff, 0xff, 0xff};
    BoundedOutputDev device(paper, page.getCropWidth(), page.getCropHeight(), dpi);
    device.setFontAntialias(true);
    device.setVectorAntialias(true);
    device.setFreeTypeHinting(false, false);
    device.startDoc(document->document.get());
    document->document->displayPageSlice(&device, index + 1, dpi, dpi, 0, false, true, false, -1, -1, -1, -1,
                                         &BoundedOutputDev::Abort, &device, nullptr, nullptr, true);
    if (device.Refused()) {
        Fail(error, error_size, device.Why().c_str());
        return -1;
    }
    SplashBitmap* bitmap = device.getBitmap();
    // Splash draws into a bitmap of 1 x 1 pixels when it cannot allocate the
    // page's: a bitmap smaller than the page (either way round) is a page
    // that could not be rendered, not a blank one.
    const double across = std::floor(page.getCropWidth() * dpi / kPointsPerInch + 0.5);
    const double down = std::floor(page.getCropHeight() * dpi / kPointsPerInch + 0.5);
    const double least = std::max(1.0, across - 1) * std::max(1.0, down - 1);
    if (bitmap == nullptr || bitmap->getWidth() < 1 || bitmap->getHeight() < 1 || bitmap->getDataPtr() == nullptr ||
        bitmap->getRowSize() < bitmap->getWidth() ||
        static_cast<double>(bitmap->getWidth()) * bitmap->getHeight() < least) {
        Fail(error, error_size, "the page cannot be rendered");
        return -1;
    }
    if (sink(context, bitmap->getWidth(), bitmap->getHeight(), bitmap->getDataPtr(),
             static_cast<size_t>(bitmap->getRowSize())) != 0) {
        Fail(error, error_size, "out of memory");
        return -1;
    }
    return 0;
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

// The bytes of address space this process holds, from the kernel's count.
double HeldBytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) : -1;
}

// Caps this process's address space at what it holds plus bytes; false
// when the cap cannot be set (the page then renders uncapped).
bool CapMemory(double bytes) {
    const double held = HeldBytes();
    if (held < 0) return false;
    const rlimit cap{static_cast<rlim_t>(held + bytes), static_cast<rlim_t>(held + bytes)};
    return setrlimit(RLIMIT_AS, &cap) == 0;
}

// Renders page index in a child process that leaves it in shared memory,
// stops the child after seconds and, with memoryBytes above 0, caps what
// the child may allocate at that. Called with the poppler lock held, so no
// other thread is inside poppler when the process forks.
int RenderInChild(const BarcodePdfDocument* document, int32_t index, int32_t dpi, double seconds, double memoryBytes,
                  BarcodePdfPageSink sink, void* context, char* error, size_t error_size) {
    // Room for the page at dpi (the caller has checked the size).
    const PageFrame frame(PageAt(document, index), dpi);
    const size_t capacity = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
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
    char outOfMemory[160];
    std::snprintf(outOfMemory, sizeof outOfMemory, "rendering the page needed more than %.0f MiB of memory, and was stopped",
                  std::ceil(memoryBytes / kBytesPerMiB));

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
        // Poppler's allocator prints "Out of memory" before it aborts; the
        // child reports through the shared page alone.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        const bool capped = memoryBytes > 0 && CapMemory(memoryBytes);
        int status = -1;
        try {
            status = RenderHere(document, index, dpi, &SharedPage::Take, shared, shared->why, sizeof shared->why);
            // Under the cap a page whose bitmap cannot be allocated ran out of memory.
            if (status != 0 && capped && std::strcmp(shared->why, "the page cannot be rendered") == 0)
                Fail(shared->why, sizeof shared->why, outOfMemory);
        } catch (const std::bad_alloc&) {
            Fail(shared->why, sizeof shared->why, capped ? outOfMemory : "out of memory");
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
    int exit = 0;
    while (waitpid(child, &exit, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        char why[128];
        std::snprintf(why, sizeof why, "rendering the page took longer than %g s, and was stopped", seconds);
        Fail(error, error_size, why);
        return -1;
    }
    if (shared->done != 1) {
        // Poppler aborts when an allocation fails; under the cap that is the likely end of a child that died.
        const bool abortedUnderCap = memoryBytes > 0 && WIFSIGNALED(exit) &&
                                     (WTERMSIG(exit) == SIGABRT || WTERMSIG(exit) == SIGSEGV || WTERMSIG(exit) == SIGBUS);
        Fail(error, error_size,
             shared->done == -1 ? shared->why : abortedUnderCap ? outOfMemory : "the PDF renderer failed on the page");
        return -1;
    }
    if (sink(context, shared->width, shared->height, shared->Rows(), static_cast<size_t>(shared->width)) != 0) {
        Fail(error, error_size, "out of memory");
        return -1;
    }
    return 0;
}

int Render(const BarcodePdfDocument* document, int32_t index, int32_t dpi, double seconds, int64_t memory,
           BarcodePdfPageSink sink, void* context, char* error, size_t error_size) {
    return Guarded(error, error_size, [&] {
        std::lock_guard<std::mutex> hold(PopplerLock());
        if (seconds <= 0) return RenderHere(document, index, dpi, sink, context, error, error_size);
        const double cap = !BARCODE_PDF_CAP_MEMORY || memory < 0 ? 0
                           : memory > 0                          ? static_cast<double>(memory)
                                                                 : PageFrame(PageAt(document, index), dpi).ChildBytes();
        return RenderInChild(document, index, dpi, seconds, cap, sink, context, error, error_size);
    });
}

constexpr BarcodePdfModule kModule = {BARCODE_PDF_MODULE_VERSION, Open, Close, PageCount, PageSize, Render};

}  // namespace

extern "C" __attribute__((visibility("default"))) const BarcodePdfModule* barcode_pdf_module(uint32_t version) {
    if (version != BARCODE_PDF_MODULE_VERSION) return nullptr;
    // One set of poppler's global parameters serves every document.
    static std::once_flag started;
    std::call_once(started, [] {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(Ignore);
    });
    return &kModule;
}
