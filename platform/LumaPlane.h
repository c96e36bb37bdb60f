// SPDX-License-Identifier: Apache-2.0
// Luminance from the image layer's pages: whether a bitmap's page is grey (so
// that the scanning core may hand the engine its 8-bit grey lock, which the
// engine thresholds as it would the 24-bit lock), the bits of a one-bit page,
// and the grey levels of packed DIB rows of every depth, through their colour
// table.
#ifndef VANDREL_READER_LUMA_PLANE_H
#define VANDREL_READER_LUMA_PLANE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Drawing.h"

namespace VandrelBarcodeLib {
namespace Luma {

// The grey level of a colour, as the image layer's grey locks compute it.
inline uint8_t GreyOf(uint32_t blue, uint32_t green, uint32_t red) {
    return static_cast<uint8_t>((blue + green + red) / 3);
}

// True when every pixel of the current page is grey (red = green = blue) and
// deeper than one bit: grey pages without colour map, and pages whose colour
// map holds only greys.
bool IsGreyPage(const Drawing::Bitmap& bmp);

// The bits of a bitmap's current page when it is one bit deep without a
// colour map (its grey lock then holds 0 where a bit is set, 255 elsewhere):
// rows of 32-bit words, pixel 0 in the top bit of the first word. Null words
// for any other page.
struct PageBits {
    const uint32_t* words = nullptr;
    ptrdiff_t stride = 0;  // words from one row to the next
};
PageBits OneBitPageBits(const Drawing::Bitmap& bmp);

// The pixel rows of a packed DIB whose header was checked against its block.
struct DibPixels {
    const unsigned char* bits = nullptr;  // first row in memory
    int32_t width = 0;
    int32_t rows = 0;
    size_t stride = 0;         // bytes from one row in memory to the next
    uint16_t bitCount = 0;     // 1, 4, 8, 16, 24 or 32
    bool topDown = false;      // first row in memory is the picture's top
    const unsigned char* table = nullptr;  // colour table (blue, green, red[, 0])
    uint32_t entries = 0;      // entries of the table
    uint32_t entryBytes = 4;   // 4 for an info header, 3 for a core header
};

// Grey level of index i of a 4- or 8-bit DIB: its table entry, or the grey
// ramp's level for an index beyond the table.
uint8_t IndexGrey(const DibPixels& dib, uint32_t index);

// True when a 4- or 8-bit DIB's table is the ascending grey ramp: each entry
// k grey of level k x 255 / (2^bits - 1), so that the engine, which takes an
// index for its grey level, reads the picture as it is.
bool IsGreyRamp(const DibPixels& dib);

// The rows of a 4- or 8-bit DIB as 8-bit grey levels through its table, in
// the DIB's own row order, rows padded to 4 bytes (*stride). Throws
// std::bad_alloc when memory runs out.
std::vector<uint8_t> IndexRowsToGrey(const DibPixels& dib, size_t* stride);

// The luminance plane of a DIB: one grey byte per pixel, rows top first in
// the picture, width bytes apart. One bit: black and white as the engine
// reads them (a first entry with blue 255 makes index 0 white), 0 and 255;
// 4 and 8 bits through the table; 16 bits as 5-5-5 channels; 24 and 32 bits
// from blue, green and red. Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> DibPlane(const DibPixels& dib);

}  // namespace Luma
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_LUMA_PLANE_H
