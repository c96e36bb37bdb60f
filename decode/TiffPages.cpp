// SPDX-License-Identifier: Apache-2.0
// TIFF pages through libtiff over the bytes in memory: one walk over the
// directory chain at open; then each page is read as the first page of the
// file, its header pointed at the page's directory for the while, since
// libtiff finds a directory by its offset only by counting the whole chain
// (which makes reading every page of a long file take the square of its
// length).
#include "TiffPages.h"

#include <leptonica/allheaders.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "Drawing.h"
#include "ImageSource.h"
#include "PageLimit.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

struct MemoryFile {
    const uint8_t* data;
    uint64_t size;
    uint64_t position;
};

MemoryFile* File(thandle_t handle) { return static_cast<MemoryFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t count) {
    MemoryFile* f = File(handle);
    if (count <= 0 || f->position >= f->size) return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), f->size - f->position);
    std::memcpy(out, f->data + f->position, static_cast<size_t>(n));
    f->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    MemoryFile* f = File(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = f->position;
    else if (whence == SEEK_END) base = f->size;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    f->position = base + offset;
    return f->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return File(handle)->size; }

// Mapping lets libtiff read strips in place instead of copying them.
int MapProc(thandle_t handle, void** base, toff_t* size) {
    *base = const_cast<uint8_t*>(File(handle)->data);
    *size = File(handle)->size;
    return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

int Silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// An open TIFF over memory whose messages are dropped.
class OpenTiff {
public:
    OpenTiff(const uint8_t* data, size_t size) : file_{data, size, 0} {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, Silent, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Silent, nullptr);
        tiff_ = TIFFClientOpenExt("memory", "r", &file_, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, options);
        TIFFOpenOptionsFree(options);
    }
    ~OpenTiff() {
        if (tiff_ != nullptr) TIFFClose(tiff_);
    }
    OpenTiff(const OpenTiff&) = delete;
    OpenTiff& operator=(const OpenTiff&) = delete;
    TIFF* get() const { return tiff_; }

private:
    MemoryFile file_;
    TIFF* tiff_ = nullptr;
};

// Points the header of a TIFF at another first directory, and back again.
class FirstDirectory {
public:
    FirstDirectory(uint8_t* data, size_t size, uint64_t offset) : data_(data) {
        const bool little = data[0] == 'I';
        const bool big = (little ? data[2] : data[3]) == 43;
        at_ = big ? 8 : 4;
        width_ = big ? 8 : 4;
        if (size < at_ + width_) width_ = 0;
        std::memcpy(saved_, data + at_, width_);
        for (size_t i = 0; i < width_; ++i)
            data[at_ + (little ? i : width_ - 1 - i)] = static_cast<uint8_t>(offset >> (8 * i));
    }
    ~FirstDirectory() { std::memcpy(data_ + at_, saved_, width_); }
    FirstDirectory(const FirstDirectory&) = delete;
    FirstDirectory& operator=(const FirstDirectory&) = delete;

private:
    uint8_t* data_;
    size_t at_ = 4;
    size_t width_ = 4;
    uint8_t saved_[8] = {};
};

[[noreturn]] void PageFault(const std::string& why) {
    throw PageDamaged(why.empty() ? "cannot be decoded" : "cannot be decoded: " + why);
}

// Whether every strip (or tile) of the current directory lies inside the file.
bool SegmentsInside(TIFF* tiff, uint64_t fileSize) {
    const bool tiled = TIFFIsTiled(tiff) != 0;
    const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    uint64_t* offsets = nullptr;
    uint64_t* sizes = nullptr;
    if (!TIFFGetField(tiff, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes) || offsets == nullptr ||
        sizes == nullptr)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (offsets[i] > fileSize || sizes[i] > fileSize - offsets[i]) return false;
    return true;
}

}  // namespace

TiffPages::TiffPages(uint8_t* data, size_t size) : data_(data), size_(size) {
    OpenTiff tiff(data, size);
    if (tiff.get() == nullptr) throw ArgumentException("the TIFF directories cannot be read");
    // The same walk as Leptonica's page count: every directory that reads.
    do {
        offsets_.push_back(TIFFCurrentDirOffset(tiff.get()));
    } while (TIFFReadDirectory(tiff.get()) != 0);
}

PixPtr TiffPages::Decode(int32_t index, int64_t maxPixels) const {
    if (index < 0 || index >= Count()) PageFault("no such page");
    FirstDirectory first(data_, size_, offsets_[index]);
    {
        OpenTiff tiff(data_, size_);
        if (tiff.get() == nullptr) PageFault("its directory cannot be read");
        uint32_t width = 0, height = 0;
        TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
        CheckPixelLimit(width, height, maxPixels);
        if (!SegmentsInside(tiff.get(), size_))
            PageFault(TIFFIsTiled(tiff.get()) ? "the tiles reach beyond the file" : "the strips reach beyond the file");
    }
    QuietLeptonica();
    PixPtr page(pixReadMemTiff(data_, size_, 0));
    if (!page || pixGetWidth(page.get()) < 1 || pixGetHeight(page.get()) < 1) PageFault("");
    return page;
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
