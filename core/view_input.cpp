// SPDX-License-Identifier: Apache-2.0
// A caller's pixels for the two readers: grey rows and blue, green, red rows
// are read in place when their stride suits the engine, other layouts are
// converted row by row (alpha composed over white).
#include "view_input.h"

#include <cstring>
#include <limits>
#include <string>

#include "LumaPlane.h"

namespace barcode {
namespace core {

namespace {

constexpr int64_t kMaxSide = int64_t{1} << 24;

int32_t BitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Grey8: return 8;
        case PixelFormat::Rgb24:
        case PixelFormat::Bgr24: return 24;
        case PixelFormat::Rgba32:
        case PixelFormat::Bgra32: return 32;
        case PixelFormat::Bits1SetBlack:
        case PixelFormat::Bits1SetWhite: return 1;
    }
    throw Error(Error::Kind::InvalidImage, "unknown pixel format " + std::to_string(static_cast<int>(format)));
}

void Refuse(const std::string& message) { throw Error(Error::Kind::InvalidImage, message); }

// A colour component composed over white by its alpha.
uint8_t OverWhite(uint8_t c, uint8_t alpha) {
    return static_cast<uint8_t>((c * alpha + 255 * (255 - alpha) + 127) / 255);
}

// One row as blue, green, red.
void ToBgr(PixelFormat format, const uint8_t* in, uint8_t* out, int32_t width) {
    switch (format) {
        case PixelFormat::Rgb24:
            for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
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
        default: std::memcpy(out, in, static_cast<size_t>(width) * 3); break;
    }
}

bool Colour(PixelFormat format) {
    return format == PixelFormat::Rgb24 || format == PixelFormat::Bgr24 || format == PixelFormat::Rgba32 ||
           format == PixelFormat::Bgra32;
}

bool OneBit(PixelFormat format) { return format == PixelFormat::Bits1SetBlack || format == PixelFormat::Bits1SetWhite; }

}  // namespace

ViewInput::ViewInput(const ImageView& view, int64_t max_pixels) : view_(view) {
    const int32_t bits = BitsPerPixel(view.format);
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
    const uint64_t rowIn = (static_cast<uint64_t>(view.width) * static_cast<uint64_t>(bits) + 7) / 8;
    const uint64_t step = view.stride < 0 ? 0 - static_cast<uint64_t>(view.stride) : static_cast<uint64_t>(view.stride);
    if (step < rowIn) {
        Refuse("the stride is " + std::to_string(view.stride) + " bytes, less than a row of " + std::to_string(rowIn) +
               " bytes (either sign)");
    }
    if (step > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / static_cast<uint64_t>(view.height))
        Refuse("the stride times the height does not fit in the address space");
    rowBytes_ = static_cast<size_t>(rowIn);
}

const uint8_t* ViewInput::Row(int32_t y) const {
    return static_cast<const uint8_t*>(view_.data) + static_cast<std::ptrdiff_t>(y) * view_.stride;
}

EngineRows ViewInput::Engine() {
    EngineRows rows;
    rows.depth = OneBit(view_.format) ? 1 : Colour(view_.format) ? 24 : 8;
    // A set bit is black where the caller says so; the engine then needs no inversion.
    rows.photometric = view_.format == PixelFormat::Bits1SetBlack ? 0 : 1;
    const size_t width = static_cast<size_t>(view_.width);
    const size_t out = rows.depth == 1 ? (width + 31) / 32 * 4 : (width * rows.depth / 8 + 3) / 4 * 4;
    if (out > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
    rows.stride = static_cast<int32_t>(out);
    const bool asIs = view_.format == PixelFormat::Grey8 || view_.format == PixelFormat::Bgr24 || OneBit(view_.format);
    if (asIs && view_.stride > 0 && static_cast<size_t>(view_.stride) == out) {
        rows.rows = static_cast<const uint8_t*>(view_.data);
        return rows;
    }
    engine_.assign(out * static_cast<size_t>(view_.height), 0);
    for (int32_t y = 0; y < view_.height; ++y) {
        uint8_t* dst = engine_.data() + static_cast<size_t>(y) * out;
        if (rows.depth == 24) {
            ToBgr(view_.format, Row(y), dst, view_.width);
        } else {
            std::memcpy(dst, Row(y), rowBytes_);
        }
    }
    rows.rows = engine_.data();
    return rows;
}

grey::Plane ViewInput::Grey() {
    grey::Plane plane;
    plane.width = view_.width;
    plane.height = view_.height;
    plane.dpi = dpi();
    const size_t width = static_cast<size_t>(view_.width);
    if (view_.format == PixelFormat::Grey8 && view_.stride > 0) {
        plane.pixels = static_cast<const uint8_t*>(view_.data);
        plane.stride = view_.stride;
        return plane;
    }
    plane.stride = static_cast<ptrdiff_t>(width);
    // Converted once: the guarded read asks for the plane again after the grey pass.
    if (!grey_.empty()) {
        plane.pixels = grey_.data();
        return plane;
    }
    grey_.assign(width * static_cast<size_t>(view_.height), 0);
    std::vector<uint8_t> bgr(Colour(view_.format) ? width * 3 : 0);
    for (int32_t y = 0; y < view_.height; ++y) {
        const uint8_t* in = Row(y);
        uint8_t* dst = grey_.data() + static_cast<size_t>(y) * width;
        if (view_.format == PixelFormat::Grey8) {
            std::memcpy(dst, in, width);
        } else if (OneBit(view_.format)) {
            // Black and white as the engine reads them.
            const uint8_t setLevel = view_.format == PixelFormat::Bits1SetBlack ? 0 : 255;
            for (size_t x = 0; x < width; ++x) {
                const bool set = ((in[x >> 3] >> (7 - (x & 7))) & 1) != 0;
                dst[x] = set ? setLevel : static_cast<uint8_t>(255 - setLevel);
            }
        } else {
            ToBgr(view_.format, in, bgr.data(), view_.width);
            // The mean of the channels, as the image layer's grey lock of a colour page gives it.
            for (size_t x = 0; x < width; ++x)
                dst[x] = VandrelBarcodeLib::Luma::GreyOf(bgr[3 * x], bgr[3 * x + 1], bgr[3 * x + 2]);
        }
    }
    plane.pixels = grey_.data();
    return plane;
}

}  // namespace core
}  // namespace barcode
