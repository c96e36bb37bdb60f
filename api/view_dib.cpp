// SPDX-License-Identifier: Apache-2.0
// Copies an image view row by row into a packed DIB (BITMAPINFOHEADER, rows
// top first, padded to 4 bytes), converting pixels to what the reader reads
// the same way as decoded files: grey bytes, blue, green, red bytes, or one bit.
#include "view_dib.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace barcode {
namespace detail {

using VandrelBarcodeLib::Platform::HGLOBAL;
namespace platform = VandrelBarcodeLib::Platform;

namespace {

constexpr int64_t kMaxSide = int64_t{1} << 24;
constexpr uint32_t kPaletteBytes1 = 2 * 4;    // two RGBQUAD entries
constexpr uint32_t kPaletteBytes8 = 256 * 4;  // the grey ramp

struct FormatInfo {
    int32_t bitsIn;   // bits per pixel of the view
    int32_t bitsOut;  // bits per pixel of the DIB
};

FormatInfo Info(PixelFormat format) {
    switch (format) {
        case PixelFormat::Grey8: return {8, 8};
        case PixelFormat::Rgb24:
        case PixelFormat::Bgr24: return {24, 24};
        case PixelFormat::Rgba32:
        case PixelFormat::Bgra32: return {32, 24};
        case PixelFormat::Bits1SetBlack:
        case PixelFormat::Bits1SetWhite: return {1, 1};
    }
    throw Error(Error::Kind::InvalidImage, "unknown pixel format " + std::to_string(static_cast<int>(format)));
}

void Refuse(const std::string& message) { throw Error(Error::Kind::InvalidImage, message); }

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// biXPelsPerMeter that the reader turns back (truncating) into dpi.
int32_t PelsPerMeter(int32_t dpi) {
    auto ppm = static_cast<int32_t>(std::ceil(dpi / 0.0254));
    while (static_cast<int32_t>(static_cast<double>(ppm) * 0.0254) > dpi) --ppm;
    while (static_cast<int32_t>(static_cast<double>(ppm) * 0.0254) < dpi) ++ppm;
    return ppm;
}

// A colour component composed over white by its alpha.
uint8_t OverWhite(uint8_t c, uint8_t alpha) {
    return static_cast<uint8_t>((c * alpha + 255 * (255 - alpha) + 127) / 255);
}

void ConvertRow(PixelFormat format, const uint8_t* in, uint8_t* out, int32_t width, size_t bytes1) {
    switch (format) {
        case PixelFormat::Grey8:
            std::memcpy(out, in, static_cast<size_t>(width));
            break;
        case PixelFormat::Rgb24:
            for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            break;
        case PixelFormat::Bgr24:
            std::memcpy(out, in, static_cast<size_t>(width) * 3);
            break;
        case PixelFormat::Rgba32:
            for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
                out[0] = OverWhite(in[2], in[3]);
                out[1] = OverWhite(in[1], in[3]);
                out[2] = OverWhite(in[0], in[3]);
            }
            break;
        case PixelFormat::Bgra32:
            for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
                out[0] = OverWhite(in[0], in[3]);
                out[1] = OverWhite(in[1], in[3]);
                out[2] = OverWhite(in[2], in[3]);
            }
            break;
        case PixelFormat::Bits1SetBlack:
        case PixelFormat::Bits1SetWhite:
            std::memcpy(out, in, bytes1);
            break;
    }
}

}  // namespace

DibBlock::~DibBlock() { platform::GlobalFree(block_); }

DibBlock MakeDib(const ImageView& view, int64_t max_pixels) {
    const FormatInfo info = Info(view.format);
    if (view.data == nullptr) Refuse("the image has no pixels (null data)");
    if (view.width < 1 || view.width > kMaxSide || view.height < 1 || view.height > kMaxSide) {
        Refuse("the image is " + std::to_string(view.width) + " x " + std::to_string(view.height) +
               " pixels; width and height must be from 1 to " + std::to_string(kMaxSide));
    }
    if (view.dpi < 1 || view.dpi > 65535) Refuse("dpi is " + std::to_string(view.dpi) + ", it must be from 1 to 65535");
    const int64_t pixels = int64_t{view.width} * view.height;
    if (max_pixels > 0 && pixels > max_pixels) {
        Refuse("the image has " + std::to_string(pixels) + " pixels, more than max_pixels (" +
               std::to_string(max_pixels) + ")");
    }
    // Sizes in 64 bits: width and height are at most 2^24, so nothing here overflows.
    const uint64_t rowIn = (static_cast<uint64_t>(view.width) * static_cast<uint64_t>(info.bitsIn) + 7) / 8;
    const uint64_t step = view.stride < 0 ? 0 - static_cast<uint64_t>(view.stride) : static_cast<uint64_t>(view.stride);
    if (step < rowIn) {
        Refuse("the stride is " + std::to_string(view.stride) + " bytes, less than a row of " + std::to_string(rowIn) +
               " bytes (either sign)");
    }
    if (step > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / static_cast<uint64_t>(view.height))
        Refuse("the stride times the height does not fit in the address space");
    const uint64_t rowOut = (static_cast<uint64_t>(view.width) * static_cast<uint64_t>(info.bitsOut) + 31) / 32 * 4;
    const uint32_t palette = info.bitsOut == 1 ? kPaletteBytes1 : info.bitsOut == 8 ? kPaletteBytes8 : 0;
    const uint64_t total = 40 + palette + rowOut * static_cast<uint64_t>(view.height);
    if (total > std::numeric_limits<size_t>::max()) throw Error(Error::Kind::OutOfMemory, "the image is too large to copy");

    DibBlock block(platform::GlobalAlloc(platform::GMEM_ZEROINIT, static_cast<size_t>(total)));
    auto* dib = static_cast<uint8_t*>(platform::GlobalLock(block.get()));
    if (dib == nullptr) throw Error(Error::Kind::OutOfMemory, "out of memory copying the image");
    Put32(dib, 40);
    Put32(dib + 4, static_cast<uint32_t>(view.width));
    Put32(dib + 8, static_cast<uint32_t>(-view.height));  // negative: rows top first
    Put16(dib + 12, 1);
    Put16(dib + 14, static_cast<uint32_t>(info.bitsOut));
    const auto ppm = static_cast<uint32_t>(PelsPerMeter(view.dpi));
    Put32(dib + 24, ppm);
    Put32(dib + 28, ppm);
    if (info.bitsOut == 8) {
        // The ascending grey ramp: the reader takes the bytes as grey levels.
        for (uint32_t k = 0; k < 256; ++k) std::memset(dib + 40 + 4 * k, static_cast<int>(k), 3);
    } else if (palette != 0) {
        // Entry 0 white makes set bits black.
        const uint8_t zero = view.format == PixelFormat::Bits1SetBlack ? 255 : 0;
        std::memset(dib + 40, zero, 3);
        std::memset(dib + 44, 255 - zero, 3);
    }
    uint8_t* out = dib + 40 + palette;
    const auto* in = static_cast<const uint8_t*>(view.data);
    for (int32_t y = 0; y < view.height; ++y) {
        ConvertRow(view.format, in + static_cast<std::ptrdiff_t>(y) * view.stride, out + static_cast<uint64_t>(y) * rowOut,
                   view.width, static_cast<size_t>(rowIn));
    }
    platform::GlobalUnlock(block.get());
    return block;
}

}  // namespace detail
}  // namespace barcode
