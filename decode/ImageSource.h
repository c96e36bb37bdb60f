// SPDX-License-Identifier: Apache-2.0
// An encoded image file as a source of pages: the format found once, the
// pages of a TIFF or PDF counted once, each page decoded on demand under
// the file's decoding options.
#ifndef VANDREL_READER_CODECS_IMAGE_SOURCE_H
#define VANDREL_READER_CODECS_IMAGE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Drawing.h"
#include "LeptonicaSupport.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

class PdfDocument;
class TiffPages;

// A page of a multi-page file that cannot be decoded. The message ("cannot
// be decoded[: why]") leaves out the page's number, which the bitmap adds.
class PageDamaged : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

// Encoded bytes followed by kPadding zero bytes, so that format sniffing of
// a short buffer never reads past it.
struct EncodedBytes {
    static constexpr size_t kPadding = 16;
    std::vector<uint8_t> bytes;
    size_t size = 0;

    // Copies size bytes (none when data is null or size is 0). Throws
    // ArgumentException for more than maxBytes bytes (0 = no limit).
    static EncodedBytes Copy(const void* data, size_t size, int64_t maxBytes = 0);
    // Reads a whole regular file, of at most maxBytes bytes (0 = no limit).
    // Throws FileOpenException ("cannot be opened") and ArgumentException
    // ("not a regular file", "cannot be read", "the file is empty", too
    // many bytes), without the file's name.
    static EncodedBytes ReadFile(const std::string& filename, int64_t maxBytes = 0);
};

class ImageSource {
public:
    // Finds the format and counts the pages. Throws ArgumentException for
    // no data, a PDF this build does not read, unreadable TIFF or PDF
    // directories.
    static std::shared_ptr<const ImageSource> Open(EncodedBytes bytes, const DecodeOptions& options);
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    int32_t PageCount() const { return pages_; }
    // Decodes page index (from 0): a one-bit page without colour map, a set
    // bit black. Throws ArgumentException for a page over the pixel limit
    // (from its header, before decoding) and for a page that cannot be
    // decoded (PageDamaged for a page of a TIFF file); std::bad_alloc when
    // memory runs out. With copy, the rows of an 8-bit grey PNG or JPEG page
    // also go there (otherwise it is left empty).
    PixPtr DecodePage(int32_t index, GreyCopy* copy = nullptr) const;

private:
    ImageSource(EncodedBytes bytes, const DecodeOptions& options);
    PixPtr DecodeSingle(GreyCopy* copy) const;

    EncodedBytes encoded_;
    DecodeOptions options_;
    int32_t format_ = 0;  // Leptonica's IFF_ number
    int32_t pages_ = 1;
    std::unique_ptr<TiffPages> tiff_;
    std::unique_ptr<PdfDocument> pdf_;
};

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_IMAGE_SOURCE_H
