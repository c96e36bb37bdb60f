// SPDX-License-Identifier: Apache-2.0
// Rows of bytes into the rows of a Leptonica page, which keeps a row as
// 32-bit words with the leftmost byte most significant, and colour pixels
// into its 32-bit words.
#ifndef VANDREL_READER_CODECS_PIX_ROWS_H
#define VANDREL_READER_CODECS_PIX_ROWS_H

#include <leptonica/allheaders.h>

#include <cstddef>
#include <cstdint>

#include "LeptonicaSupport.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// Packs count bytes (count > 0) into the words of a row of wpl words: the
// last byte masked with lastMask, bytes beyond count zero, every word
// inverted when invert is set (for one-bit rows of the other polarity).
inline void PackRowBytes(const uint8_t* in, size_t count, uint32_t* line, size_t wpl, bool invert,
                         uint8_t lastMask = 0xFF) {
    const size_t whole = (count - 1) / 4;
    const uint32_t flip = invert ? 0xFFFFFFFFu : 0u;
    ReverseWordBytes(in, line, whole, flip);
    for (size_t w = whole; w < wpl; ++w) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b) {
            const size_t i = 4 * w + b;
            if (i + 1 < count)
                word |= uint32_t{in[i]} << (24 - 8 * b);
            else if (i + 1 == count)
                word |= uint32_t{static_cast<uint8_t>(in[i] & lastMask)} << (24 - 8 * b);
        }
        line[w] = word ^ flip;
    }
}

// One pixel of a 32-bit page in Leptonica's layout, as composeRGBAPixel
// gives it; inline, where the library's call a pixel cost a tenth of the
// decoding time of colour PNGs.
inline uint32_t RgbaWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t{r} << L_RED_SHIFT) | (uint32_t{g} << L_GREEN_SHIFT) | (uint32_t{b} << L_BLUE_SHIFT) |
           (uint32_t{a} << L_ALPHA_SHIFT);
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_PIX_ROWS_H
