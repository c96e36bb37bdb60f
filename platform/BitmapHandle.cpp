// SPDX-License-Identifier: Apache-2.0
// Bitmap handles: an independent copy of one page with its resolution,
// made from a bitmap object and turned back into one.
#include <new>

#include "Drawing.h"
#include "ImageState.h"

namespace VandrelBarcodeLib {
namespace Drawing {

HBITMAP Bitmap::GetHbitmap() const {
    detail::PixPtr copy = detail::CopyPix(detail::WithPage(state_).page.get());
    if (!copy) throw std::bad_alloc();
    return new BitmapHandle{std::move(copy)};
}

bool DeleteObject(HBITMAP hBitmap) {
    if (hBitmap == nullptr) return false;
    delete hBitmap;
    return true;
}

Bitmap Image::FromHbitmap(HBITMAP hBitmap) {
    if (hBitmap == nullptr || !hBitmap->page) throw ArgumentException("null bitmap handle");
    detail::PixPtr copy = detail::CopyPix(hBitmap->page.get());
    if (!copy) throw std::bad_alloc();
    auto state = std::make_unique<detail::ImageState>();
    state->page = std::move(copy);
    return Bitmap(std::move(state));
}

}  // namespace Drawing
}  // namespace VandrelBarcodeLib
