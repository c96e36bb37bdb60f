// SPDX-License-Identifier: Apache-2.0
// Builds a packed DIB from a bitmap: BITMAPINFOHEADER, grey colour table and
// padded rows in a global memory block, bottom-up or top-down.
#include "PackedDib.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace VandrelBarcodeLib {
namespace Platform {

namespace {

void Put16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
void Put32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Pixels per metre that convert back (truncated, as readers do) to dpi.
int32_t PelsPerMeterFor(float dpi) {
    const int32_t whole = static_cast<int32_t>(dpi);
    if (whole <= 0) return 0;
    auto ppm = static_cast<int32_t>(std::lround(whole / 0.0254));
    while (static_cast<int32_t>(ppm * 0.0254) < whole) ++ppm;
    return ppm;
}

// Grey level of colour-table entry k of n.
uint8_t EntryGrey(uint32_t k, uint32_t n, bool whiteFirst) {
    const uint32_t level = n > 1 ? (k * 255 + (n - 1) / 2) / (n - 1) : 0;
    return static_cast<uint8_t>(whiteFirst ? 255 - level : level);
}

// Index of the table entry nearest to grey among n levels.
uint32_t GreyIndex(uint32_t grey, uint32_t n, bool whiteFirst) {
    const uint32_t index = (grey * (n - 1) + 127) / 255;
    return whiteFirst ? n - 1 - index : index;
}

HGLOBAL Pack(Drawing::Bitmap page, const DibLayout& layout, uint32_t entries);

}  // namespace

HGLOBAL MakePackedDib(const Drawing::Bitmap& bmp, const DibLayout& layout) {
    const uint16_t bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    const uint32_t fullTable = bits <= 8 ? 1u << bits : 0;
    if (bits <= 8 && layout.clrUsed != 0 && layout.clrUsed != fullTable) return nullptr;
    if (bits > 8 && layout.clrUsed > 256) return nullptr;
    const uint32_t entries = layout.clrUsed != 0 ? layout.clrUsed : fullTable;

    try {
        return Pack(bmp.Clone(), layout, entries);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

HGLOBAL Pack(Drawing::Bitmap page, const DibLayout& layout, uint32_t entries) {
    const uint16_t bits = layout.bitCount;
    const uint32_t fullTable = bits <= 8 ? 1u << bits : 0;
    const int32_t width = page.Width();
    const int32_t height = page.Height();
    const int32_t ppm = layout.xPelsPerMeter ? *layout.xPelsPerMeter : PelsPerMeterFor(page.HorizontalResolution());

    const uint64_t stride = (static_cast<uint64_t>(bits) * static_cast<uint64_t>(width) + 31) / 32 * 4;
    const uint64_t headerBytes = kInfoHeaderSize + static_cast<uint64_t>(entries) * 4;
    if (stride > (std::numeric_limits<uint64_t>::max() - headerBytes) / static_cast<uint64_t>(height)) return nullptr;
    const uint64_t total = headerBytes + stride * static_cast<uint64_t>(height);
    if (total > std::numeric_limits<size_t>::max()) return nullptr;

    Drawing::BitmapData locked =
        page.LockBits(Drawing::Rectangle(0, 0, width, height), Drawing::ImageLockMode::ReadOnly,
                      bits == 1 ? Drawing::PixelFormat::Format1bppIndexed : Drawing::PixelFormat::Format24bppRgb);
    HGLOBAL block = GlobalAlloc(GHND, static_cast<size_t>(total));
    if (block == nullptr) {
        page.UnlockBits(locked);
        return nullptr;
    }
    auto* dib = static_cast<unsigned char*>(GlobalLock(block));

    Put32(dib + 0, kInfoHeaderSize);
    Put32(dib + 4, static_cast<uint32_t>(width));
    Put32(dib + 8, static_cast<uint32_t>(layout.topDown ? -height : height));
    Put16(dib + 12, 1);
    Put16(dib + 14, bits);
    Put32(dib + 16, BI_RGB);
    const uint64_t imageBytes = stride * static_cast<uint64_t>(height);
    Put32(dib + 20, imageBytes <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(imageBytes) : 0);
    Put32(dib + 24, static_cast<uint32_t>(ppm));
    Put32(dib + 28, static_cast<uint32_t>(ppm));
    Put32(dib + 32, layout.clrUsed);
    Put32(dib + 36, 0);
    for (uint32_t k = 0; k < entries; ++k) {
        const uint8_t grey = EntryGrey(k, entries, layout.whiteFirst);
        unsigned char* entry = dib + kInfoHeaderSize + 4 * k;
        entry[0] = entry[1] = entry[2] = grey;
        entry[3] = 0;
    }

    const auto* source = static_cast<const unsigned char*>(locked.Scan0);
    unsigned char* rows = dib + headerBytes;
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* in = source + static_cast<size_t>(y) * static_cast<size_t>(locked.Stride);
        const int32_t memoryRow = layout.topDown ? y : height - 1 - y;
        unsigned char* out = rows + static_cast<size_t>(memoryRow) * static_cast<size_t>(stride);
        if (bits == 1) {
            // The lock's set bit is white: right for a black-first table as it is.
            for (uint64_t i = 0; i < stride; ++i) out[i] = layout.whiteFirst ? static_cast<unsigned char>(~in[i]) : in[i];
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* bgr = in + 3 * static_cast<size_t>(x);
            if (bits == 24) {
                std::memcpy(out + 3 * static_cast<size_t>(x), bgr, 3);
            } else if (bits == 32) {
                std::memcpy(out + 4 * static_cast<size_t>(x), bgr, 3);
            } else {
                const uint32_t grey = (bgr[0] + bgr[1] + bgr[2]) / 3;
                const uint32_t index = GreyIndex(grey, fullTable, layout.whiteFirst);
                if (bits == 8)
                    out[x] = static_cast<unsigned char>(index);
                else
                    out[x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? index << 4 : index);
            }
        }
    }
    GlobalUnlock(block);
    page.UnlockBits(locked);
    return block;
}

}  // namespace

}  // namespace Platform
}  // namespace VandrelBarcodeLib
