// SPDX-License-Identifier: Apache-2.0
// Whether a bitmap's current page is grey, and the bits of a one-bit page:
// the page's Leptonica image is asked for its depth and colour map.
#include <leptonica/allheaders.h>

#include "ImageState.h"
#include "LumaPlane.h"

namespace VandrelBarcodeLib {
namespace Luma {

bool IsGreyPage(const Drawing::Bitmap& bmp) {
    Pix* pix = Drawing::detail::ImageAccess::Page(bmp);
    if (pix == nullptr) return false;
    const l_int32 depth = pixGetDepth(pix);
    PIXCMAP* cmap = pixGetColormap(pix);
    if (cmap != nullptr) {
        l_int32 colour = 1;
        if (depth < 2 || depth > 8 || pixcmapHasColor(cmap, &colour) != 0) return false;
        return colour == 0;
    }
    return depth == 2 || depth == 4 || depth == 8 || depth == 16;
}

PageBits OneBitPageBits(const Drawing::Bitmap& bmp) {
    PageBits bits;
    Pix* pix = Drawing::detail::ImageAccess::Page(bmp);
    if (pix == nullptr || pixGetDepth(pix) != 1 || pixGetColormap(pix) != nullptr) return bits;
    bits.words = pixGetData(pix);
    bits.stride = pixGetWpl(pix);
    return bits;
}

}  // namespace Luma
}  // namespace VandrelBarcodeLib
