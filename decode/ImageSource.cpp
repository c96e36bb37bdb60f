// SPDX-License-Identifier: Apache-2.0
// The format dispatch of file decoding: PDF and TIFF pages through their own
// page sources; PNG through its own fast path, then libpng; JPEG through
// libjpeg; every other format through Leptonica. The pixel limit is checked
// from each format's header before any pixel is decoded.
#include "ImageSource.h"

#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "PageLimit.h"
#include "PdfPages.h"
#include "SilentCodecs.h"
#include "TiffPages.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

// Logical screen size of a GIF (Leptonica's header reader decodes the whole
// image to find it). False when the data is too short.
bool GifScreenSize(const uint8_t* data, size_t size, int64_t* width, int64_t* height) {
    if (size < 10) return false;
    *width = data[6] | (data[7] << 8);
    *height = data[8] | (data[9] << 8);
    return true;
}

ArgumentException TooManyBytes(int64_t maxBytes) {
    return ArgumentException("more than " + std::to_string(maxBytes) + " bytes, the limit of an encoded file");
}

}  // namespace

EncodedBytes EncodedBytes::Copy(const void* data, size_t size, int64_t maxBytes) {
    EncodedBytes out;
    if (data == nullptr || size == 0) return out;
    if (maxBytes > 0 && size > static_cast<uint64_t>(maxBytes)) throw TooManyBytes(maxBytes);
    if (size > std::numeric_limits<size_t>::max() - kPadding) throw std::bad_alloc();
    out.bytes.resize(size + kPadding, 0);
    std::memcpy(out.bytes.data(), data, size);
    out.size = size;
    return out;
}

EncodedBytes EncodedBytes::ReadFile(const std::string& filename, int64_t maxBytes) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; the
    // descriptor is checked before a byte is read, so that a device or a
    // pipe swapped in for a file is refused as well.
    const int fd = ::open(filename.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileOpenException("cannot be opened", errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw ArgumentException("cannot be read");
    if (!S_ISREG(info.st_mode)) throw ArgumentException("not a regular file");
    // Read straight into the padded buffer; its length is a first guess only
    // (the file may change while it is read), and the read stops one byte
    // past the limit.
    const uint64_t limit = maxBytes > 0 ? static_cast<uint64_t>(maxBytes) : std::numeric_limits<uint64_t>::max() - 1;
    EncodedBytes out;
    size_t capacity = info.st_size > 0 ? static_cast<size_t>(std::min<uint64_t>(info.st_size, limit)) + 1 : 65536;
    out.bytes.resize(capacity + kPadding);
    for (;;) {
        if (out.size == capacity) {
            capacity *= 2;
            out.bytes.resize(capacity + kPadding);
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(capacity - out.size, limit + 1 - out.size));
        const ssize_t got = ::read(fd, out.bytes.data() + out.size, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ArgumentException("cannot be read");
        out.size += static_cast<size_t>(got);
        if (got == 0) break;
        if (out.size > limit) throw TooManyBytes(maxBytes);
    }
    if (out.size == 0) throw ArgumentException("the file is empty");
    out.bytes.resize(out.size + kPadding);
    std::memset(out.bytes.data() + out.size, 0, kPadding);
    return out;
}

ImageSource::ImageSource(EncodedBytes bytes, const DecodeOptions& options)
    : encoded_(std::move(bytes)), options_(options) {}

ImageSource::~ImageSource() = default;

std::shared_ptr<const ImageSource> ImageSource::Open(EncodedBytes bytes, const DecodeOptions& options) {
    if (bytes.size == 0) throw ArgumentException("no image data");
    std::shared_ptr<ImageSource> source(new ImageSource(std::move(bytes), options));
    uint8_t* data = source->encoded_.bytes.data();
    const size_t size = source->encoded_.size;
    if (IsPdf(data, size)) {
        source->pdf_ = PdfDocument::Open(data, size);
        source->pages_ = source->pdf_->PageCount();
        if (source->pages_ < 1) throw ArgumentException("the PDF document has no pages");
        return source;
    }
    QuietLeptonica();
    l_int32 format = IFF_UNKNOWN;
    findFileFormatBuffer(data, &format);
    source->format_ = format;
    if (L_FORMAT_IS_TIFF(format)) {
        source->tiff_ = std::make_unique<TiffPages>(data, size);
        source->pages_ = source->tiff_->Count();
    }
    return source;
}

PixPtr ImageSource::DecodePage(int32_t index, GreyCopy* copy) const {
    if (copy != nullptr) copy->Clear();
    if (index < 0 || index >= pages_) throw ArgumentException("page " + std::to_string(index + 1) + " does not exist");
    if (pdf_) return pdf_->RenderPage(index, options_.PdfDpi, options_.MaxPixels, options_.PdfPageSeconds);
    if (tiff_) {
        PixPtr page = WithoutOneBitMap(tiff_->Decode(index, options_.MaxPixels));
        if (!page) throw std::bad_alloc();
        return page;
    }
    return DecodeSingle(copy);
}

PixPtr ImageSource::DecodeSingle(GreyCopy* copy) const {
    const uint8_t* data = encoded_.bytes.data();
    const size_t size = encoded_.size;
    const int64_t limit = options_.MaxPixels;
    QuietLeptonica();
    PixPtr page;
    if (format_ == IFF_PNG) {
        uint32_t width = 0, height = 0;
        if (PngHeaderSize(data, size, &width, &height)) CheckPixelLimit(width, height, limit);
#ifdef BARCODE_READER_FAST_PNG
        page.reset(DecodePngFast(data, size, copy));
#endif
#ifdef BARCODE_READER_SILENT_PNG
        if (!page) page.reset(DecodePngSilently(data, size));
#else
        if (!page) page.reset(pixReadMem(data, size));
#endif
    } else if (format_ == IFF_JFIF_JPEG) {
#ifdef BARCODE_READER_SILENT_JPEG
        RefusedSize refused;
        page.reset(DecodeJpegSilently(data, size, limit, &refused, copy));
        if (refused.refused) CheckPixelLimit(refused.width, refused.height, limit);
#else
        l_int32 width = 0, height = 0;
        if (pixReadHeaderMem(data, size, nullptr, &width, &height, nullptr, nullptr, nullptr) == 0)
            CheckPixelLimit(width, height, limit);
        page.reset(pixReadMem(data, size));
#endif
    } else {
        int64_t width = 0, height = 0;
        l_int32 w = 0, h = 0;
        if (format_ == IFF_GIF) {
            if (GifScreenSize(data, size, &width, &height)) CheckPixelLimit(width, height, limit);
        } else if (pixReadHeaderMem(data, size, nullptr, &w, &h, nullptr, nullptr, nullptr) == 0) {
            CheckPixelLimit(w, h, limit);
        }
        page.reset(pixReadMem(data, size));
    }
    if (!page || pixGetWidth(page.get()) < 1 || pixGetHeight(page.get()) < 1) {
        if (copy != nullptr) copy->Clear();
        throw ArgumentException("the data cannot be decoded as an image");
    }
    PixPtr plain = WithoutOneBitMap(std::move(page));
    if (!plain) throw std::bad_alloc();
    return plain;
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
