// SPDX-License-Identifier: Apache-2.0
// The bits of a one-bit page without colour map: the page's Leptonica
// image is asked for its depth and colour map.
#include <leptonica/allheaders.h>

#include "ImageState.h"
#include "LumaPlane.h"

namespace VandrelBarcodeLib {
namespace Luma {

namespace {

// The page of an image, through the member pointer a derived class may form.
struct PageOf : Drawing::Image {
    static Pix* Get(const Drawing::Image& image) {
        const auto& state = image.*(&PageOf::state_);
        return state ? state->page.get() : nullptr;
    }
};

}  // namespace

PageBits OneBitPageBits(const Drawing::Bitmap& bmp) {
    PageBits bits;
    Pix* pix = PageOf::Get(bmp);
    if (pix == nullptr || pixGetDepth(pix) != 1 || pixGetColormap(pix) != nullptr) return bits;
    bits.words = pixGetData(pix);
    bits.stride = pixGetWpl(pix);
    return bits;
}

}  // namespace Luma
}  // namespace VandrelBarcodeLib
