// SPDX-License-Identifier: Apache-2.0
// PNG and JPEG decoding that never prints: libpng and libjpeg write their
// errors and warnings to stderr unless given handlers of their own, which
// Leptonica does not give them, so these two formats are decoded here; the
// common PNGs without libpng at all, by a faster path of its own.
#ifndef VANDREL_READER_SILENT_CODECS_H
#define VANDREL_READER_SILENT_CODECS_H

#include <cstddef>
#include <cstdint>

#include "LeptonicaSupport.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// Each returns a new Leptonica image (1 bit for bilevel PNGs, which keep a
// two-colour palette as a colour map; 8-bit grey; 32-bit colour, with alpha
// for PNGs that have transparency) with the file's resolution in pixels per
// inch, or null when the data is not a complete image of the format.
Pix* DecodePngSilently(const uint8_t* data, size_t size);

// The size a JPEG's header gives, when the decoder stopped before decoding
// because the page is over its pixel limit.
struct RefusedSize {
    bool refused = false;
    uint32_t width = 0;
    uint32_t height = 0;
};
// maxPixels: the pixel limit (0 = none), checked from the header. A grey
// page's rows also go to copy, when given (left empty for other pages, or
// when there is no memory for them).
Pix* DecodeJpegSilently(const uint8_t* data, size_t size, int64_t maxPixels, RefusedSize* refused,
                        GreyCopy* copy = nullptr);

// The fast PNG decoder. Returns the page as DecodePngSilently
// would give it after a one-bit colour map is taken off (plain one bit, a
// set bit black), or null for every PNG it does not decode itself (unusual
// layouts, any damage): those go to libpng, so that every PNG reads, or is
// refused, as libpng reads or refuses it. An 8-bit grey page's rows also go
// to copy, when given (left empty for other pages, and for pages so large
// that their image data is released as it is read).
Pix* DecodePngFast(const uint8_t* data, size_t size, GreyCopy* copy = nullptr);

// Width and height from a PNG's header chunk; false when there is none.
bool PngHeaderSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_SILENT_CODECS_H
