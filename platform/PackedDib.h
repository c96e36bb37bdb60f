// SPDX-License-Identifier: Apache-2.0
// Packed device-independent bitmaps: the layout constants of the header, and
// a builder that turns a bitmap into a packed DIB in a global memory block,
// the form in which a scanner driver hands a page over.
#ifndef VANDREL_READER_PACKED_DIB_H
#define VANDREL_READER_PACKED_DIB_H

#include <cstdint>
#include <optional>

#include "Drawing.h"
#include "GlobalMemory.h"

namespace VandrelBarcodeLib {
namespace Platform {

// Header sizes (the first 32-bit field of a packed DIB).
constexpr uint32_t kCoreHeaderSize = 12;  // BITMAPCOREHEADER, 3-byte colour entries
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER, 4-byte colour entries

// Values of biCompression.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_JPEG = 4;
constexpr uint32_t BI_PNG = 5;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

// How to lay out a packed DIB.
struct DibLayout {
    uint16_t bitCount = 24;     // 1, 4, 8, 24 or 32 bits per pixel
    bool topDown = false;       // rows top first (negative biHeight)
    bool whiteFirst = false;    // 1, 4, 8 bits: colour table from white to black
                                // (else from black to white); indices follow it
    // biXPelsPerMeter as written; when empty, from the bitmap's resolution,
    // chosen so that it converts back (truncated) to the same whole dpi.
    std::optional<int32_t> xPelsPerMeter;
    uint32_t clrUsed = 0;       // biClrUsed as written (0 = the full table); 1, 4 and
                                // 8 bits take 0 or the full count, 24 and 32 up to 256
};

// Builds a packed DIB (BITMAPINFOHEADER, grey colour table for 1, 4 and 8
// bits, rows padded to 4 bytes, 32-bit pixels as blue, green, red, 0) of the
// current page of bmp in a new global memory block of exactly the size the
// DIB needs. Pixels are reduced to grey (mean of the three components) for
// 4 and 8 bits and to black and white for 1 bit. The caller owns the block
// and releases it with GlobalFree. Returns null for an unsupported bit count,
// a clrUsed outside what DibLayout allows, or when memory runs out.
HGLOBAL MakePackedDib(const Drawing::Bitmap& bmp, const DibLayout& layout);

}  // namespace Platform
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_PACKED_DIB_H
