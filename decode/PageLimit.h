// SPDX-License-Identifier: Apache-2.0
// The pixel limit of a decoded page, checked from a file's header before any
// pixel is decoded.
#ifndef VANDREL_READER_CODECS_PAGE_LIMIT_H
#define VANDREL_READER_CODECS_PAGE_LIMIT_H

#include <cstdint>

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// True when a page of width x height pixels holds more than maxPixels
// (0 or less = no limit).
bool OverPixelLimit(int64_t width, int64_t height, int64_t maxPixels);

// Throws ArgumentException ("page of W x H pixels is over the limit of N
// pixels") when OverPixelLimit.
void CheckPixelLimit(int64_t width, int64_t height, int64_t maxPixels);

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_PAGE_LIMIT_H
