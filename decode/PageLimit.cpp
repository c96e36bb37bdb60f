// SPDX-License-Identifier: Apache-2.0
// The pixel limit of a decoded page and its error message.
#include "PageLimit.h"

#include <string>

#include "Drawing.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

bool OverPixelLimit(int64_t width, int64_t height, int64_t maxPixels) {
    if (maxPixels <= 0 || width <= 0 || height <= 0) return false;
    return width > maxPixels / height;  // width * height > maxPixels, without overflow
}

void CheckPixelLimit(int64_t width, int64_t height, int64_t maxPixels) {
    if (OverPixelLimit(width, height, maxPixels))
        throw ArgumentException("page of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is over the limit of " + std::to_string(maxPixels) + " pixels");
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
