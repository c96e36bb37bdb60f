// Leptonica plumbing of the image layer: owning pointers, silenced messages,
// decoding pages of encoded image bytes, and conversion of a page into the
// one-bit and 24-bit row layouts that pixel locks hand out.
#ifndef VANDREL_READER_LEPTONICA_SUPPORT_H
#define VANDREL_READER_LEPTONICA_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct Pix;

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Encoded image bytes; the vector holds kDecodePadding zero bytes beyond
// size, so that format sniffing of a short buffer never reads past it.
struct EncodedImage {
    static constexpr size_t kDecodePadding = 16;
    std::vector<uint8_t> bytes;
    size_t size = 0;
    int32_t format = 0;  // Leptonica's IFF_ number
    bool tiff = false;
};

// Turns Leptonica's messages off for the whole process (once).
void QuietLeptonica();

// Copies size bytes and sniffs the format. Returns null when size is 0.
std::shared_ptr<const EncodedImage> MakeEncodedImage(const void* data, size_t size);

// Number of pages: a TIFF's directory count, 1 for other formats, 0 when
// the TIFF directories cannot be read.
int32_t CountPages(const EncodedImage& image);

// Decodes page index (from 0). A one-bit page comes back without colour map,
// a set bit black. Returns null when the page cannot be decoded.
PixPtr DecodePage(const EncodedImage& image, int32_t index);

// Copy of a page with the same depth, colour map and resolution; null when
// memory runs out.
PixPtr CopyPix(const Pix* pix);

// Rows of a region, top first, rows a multiple of 4 bytes apart (stride).
// One bit: leftmost pixel in the most significant bit, set bit white (the
// two-colour palette black, white), padding bits white. 24 bits: blue,
// green, red per pixel; transparent pixels are laid over white.
// Throw std::bad_alloc when memory runs out, ArgumentException for sizes
// that do not fit 32-bit strides.
std::vector<uint8_t> OneBitRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t* stride);
std::vector<uint8_t> BgrRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t* stride);
// Eight-bit grey rows (0 black, 255 white): the mean of the three channels of
// the 24-bit rows; one-bit pages give 0 and 255.
std::vector<uint8_t> GreyRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t* stride);

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_LEPTONICA_SUPPORT_H
