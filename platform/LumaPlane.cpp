// SPDX-License-Identifier: Apache-2.0
// Grey levels of packed DIB rows: the colour-table checks and mappings of 4-
// and 8-bit DIBs, and the luminance plane of a DIB of any depth.
#include "LumaPlane.h"

#include <array>

namespace VandrelBarcodeLib {
namespace Luma {

namespace {

uint8_t RampLevel(uint16_t bitCount, uint32_t index) {
    const uint32_t top = (1u << bitCount) - 1;
    return static_cast<uint8_t>(index * 255 / top);
}

// Grey level of every index a 4- or 8-bit DIB can hold.
std::array<uint8_t, 256> IndexTable(const DibPixels& dib) {
    std::array<uint8_t, 256> levels{};
    const uint32_t count = 1u << dib.bitCount;
    for (uint32_t i = 0; i < count; ++i) levels[i] = IndexGrey(dib, i);
    return levels;
}

uint32_t IndexAt(const unsigned char* row, uint16_t bitCount, size_t x) {
    if (bitCount == 8) return row[x];
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu;
}

uint32_t Expand5(uint32_t c) { return (c << 3) | (c >> 2); }

const unsigned char* MemoryRow(const DibPixels& dib, int32_t pictureRow) {
    const size_t m = dib.topDown ? static_cast<size_t>(pictureRow) : static_cast<size_t>(dib.rows - 1 - pictureRow);
    return dib.bits + m * dib.stride;
}

}  // namespace

uint8_t IndexGrey(const DibPixels& dib, uint32_t index) {
    if (index >= dib.entries) return RampLevel(dib.bitCount, index);
    const unsigned char* entry = dib.table + static_cast<size_t>(index) * dib.entryBytes;
    return GreyOf(entry[0], entry[1], entry[2]);
}

bool IsGreyRamp(const DibPixels& dib) {
    for (uint32_t k = 0; k < dib.entries && k < (1u << dib.bitCount); ++k) {
        const unsigned char* entry = dib.table + static_cast<size_t>(k) * dib.entryBytes;
        const uint8_t level = RampLevel(dib.bitCount, k);
        if (entry[0] != level || entry[1] != level || entry[2] != level) return false;
    }
    return true;
}

std::vector<uint8_t> IndexRowsToGrey(const DibPixels& dib, size_t* stride) {
    const std::array<uint8_t, 256> levels = IndexTable(dib);
    const size_t width = static_cast<size_t>(dib.width);
    *stride = (width + 3) / 4 * 4;
    std::vector<uint8_t> out(*stride * static_cast<size_t>(dib.rows));
    for (size_t r = 0; r < static_cast<size_t>(dib.rows); ++r) {
        const unsigned char* in = dib.bits + r * dib.stride;
        uint8_t* row = out.data() + r * *stride;
        for (size_t x = 0; x < width; ++x) row[x] = levels[IndexAt(in, dib.bitCount, x)];
    }
    return out;
}

std::vector<uint8_t> DibPlane(const DibPixels& dib) {
    const size_t width = static_cast<size_t>(dib.width);
    std::vector<uint8_t> plane(width * static_cast<size_t>(dib.rows));
    std::array<uint8_t, 256> levels{};
    if (dib.bitCount == 4 || dib.bitCount == 8) levels = IndexTable(dib);
    // The engine's rule for one bit: a first entry with blue 255 makes index 0 white.
    const uint32_t whiteIndex = dib.entries >= 1 && dib.table[0] == 255 ? 0 : 1;
    for (int32_t p = 0; p < dib.rows; ++p) {
        const unsigned char* in = MemoryRow(dib, p);
        uint8_t* out = plane.data() + static_cast<size_t>(p) * width;
        switch (dib.bitCount) {
        case 1:
            for (size_t x = 0; x < width; ++x)
                out[x] = ((in[x / 8] >> (7 - x % 8)) & 1u) == whiteIndex ? 255 : 0;
            break;
        case 4:
        case 8:
            for (size_t x = 0; x < width; ++x) out[x] = levels[IndexAt(in, dib.bitCount, x)];
            break;
        case 16:
            // BI_RGB 16-bit pixels: x, 5 bits red, 5 green, 5 blue, little-endian.
            for (size_t x = 0; x < width; ++x) {
                const uint32_t v = in[2 * x] | static_cast<uint32_t>(in[2 * x + 1]) << 8;
                out[x] = GreyOf(Expand5(v & 31u), Expand5((v >> 5) & 31u), Expand5((v >> 10) & 31u));
            }
            break;
        default: {
            const size_t step = dib.bitCount / 8;
            for (size_t x = 0; x < width; ++x) {
                const unsigned char* px = in + step * x;
                out[x] = GreyOf(px[0], px[1], px[2]);
            }
            break;
        }
        }
    }
    return plane;
}

}  // namespace Luma
}  // namespace VandrelBarcodeLib
