// PNG and JPEG decoding that never prints: libpng and libjpeg write their
// errors and warnings to stderr unless given handlers of their own, which
// Leptonica does not give them, so these two formats are decoded here.
#ifndef VANDREL_READER_SILENT_CODECS_H
#define VANDREL_READER_SILENT_CODECS_H

#include <cstddef>
#include <cstdint>

struct Pix;

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// Each returns a new Leptonica image (1 bit for bilevel PNGs, which keep a
// two-colour palette as a colour map; 8-bit grey; 32-bit colour, with alpha
// for PNGs that have transparency) with the file's resolution in pixels per
// inch, or null when the data is not a complete image of the format.
Pix* DecodePngSilently(const uint8_t* data, size_t size);
Pix* DecodeJpegSilently(const uint8_t* data, size_t size);

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_SILENT_CODECS_H
