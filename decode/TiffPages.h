// SPDX-License-Identifier: Apache-2.0
// The pages of a TIFF file: its directories found in one pass, each page
// checked from its directory (size, strips or tiles inside the file) before
// it is decoded from its own directory, so no page is looked for again from
// the first one.
#ifndef VANDREL_READER_CODECS_TIFF_PAGES_H
#define VANDREL_READER_CODECS_TIFF_PAGES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LeptonicaSupport.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

class TiffPages {
public:
    // Walks the directories of size bytes that the caller keeps alive and
    // lends out: Decode points the file's header at the page's directory for
    // the time it decodes it, so the bytes must not be read meanwhile by
    // anyone else. Throws ArgumentException when not even the first
    // directory can be read.
    TiffPages(uint8_t* data, size_t size);

    int32_t Count() const { return static_cast<int32_t>(offsets_.size()); }
    // Decodes page index (from 0 to Count() - 1). Throws PageDamaged
    // ("cannot be decoded[: why]") for a damaged page, ArgumentException for
    // a page of more than maxPixels pixels (0 = no limit) before decoding it.
    PixPtr Decode(int32_t index, int64_t maxPixels) const;

private:
    uint8_t* data_;
    size_t size_;
    std::vector<uint64_t> offsets_;  // of each page's directory
};

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_TIFF_PAGES_H
