// SPDX-License-Identifier: Apache-2.0
// Leptonica plumbing of the image layer: owning pointers, silenced messages,
// and conversion of a page into the one-bit, 8-bit grey and 24-bit row
// layouts that pixel locks hand out.
#ifndef VANDREL_READER_LEPTONICA_SUPPORT_H
#define VANDREL_READER_LEPTONICA_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "BufferPool.h"

struct Pix;

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// Destroys a page; the pixels of a large page no one else holds go to the
// thread's buffer pool, for the next page.
struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// A page of undefined pixels, its memory from the thread's buffer pool when
// large. Null when memory runs out or the size is not one Leptonica takes.
PixPtr NewPage(int32_t width, int32_t height, int32_t depth);

// Turns Leptonica's messages off for the whole process (once).
void QuietLeptonica();

// A one-bit page with a colour map becomes a plain one, set bit black (the
// darker entry); other pages come back as they are. Null when memory runs out.
PixPtr WithoutOneBitMap(PixPtr page);

// Copy of a page with the same depth, colour map and resolution; null when
// memory runs out.
PixPtr CopyPix(const Pix* pix);

// Rows of a region, top first, rows a multiple of 4 bytes apart (stride),
// written into rows (its earlier content is not kept).
// One bit: leftmost pixel in the most significant bit, set bit white (the
// two-colour palette black, white), padding bits white. 24 bits: blue,
// green, red per pixel; transparent pixels are laid over white.
// Eight-bit grey (0 black, 255 white): the mean of the three channels of the
// 24-bit rows; one-bit pages give 0 and 255; 8-bit grey pages their own
// levels, copied a word at a time.
// Throw std::bad_alloc when memory runs out, ArgumentException for sizes
// that do not fit 32-bit strides.
void OneBitRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height, ByteBuffer& rows,
                int32_t* stride);
void BgrRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height, ByteBuffer& rows,
             int32_t* stride);
void GreyRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height, ByteBuffer& rows,
              int32_t* stride);

// An 8-bit grey page's rows as GreyRows gives the whole page (stride a
// multiple of 4, padding bytes 0), written by a decoder beside the page so
// that the first grey lock of the page need not convert it again. An empty
// copy has no rows and stride 0.
struct GreyCopy {
    ByteBuffer rows;
    int32_t stride = 0;

    void Clear() {
        rows.Release();
        stride = 0;
    }
    bool empty() const { return stride == 0; }
};

// Leptonica keeps a row as 32-bit words with the leftmost byte most
// significant: words bytes in order to such words and back, each word's
// bytes reversed on a little-endian machine, flip xor-ed into every word.
// in and out do not overlap.
void ReverseWordBytes(const void* in, void* out, size_t words, uint32_t flip = 0);

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_LEPTONICA_SUPPORT_H
