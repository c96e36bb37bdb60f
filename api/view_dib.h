// SPDX-License-Identifier: Apache-2.0
// Internal: an image view copied into a packed DIB in a global memory block,
// the form in which the reader class takes raw pixels.
#ifndef BARCODE_API_VIEW_DIB_H
#define BARCODE_API_VIEW_DIB_H

#include <cstdint>

#include "GlobalMemory.h"
#include "barcode_api.h"

namespace barcode {
namespace detail {

// A global memory block freed with the object.
class DibBlock {
public:
    explicit DibBlock(VandrelBarcodeLib::Platform::HGLOBAL block) : block_(block) {}
    ~DibBlock();
    DibBlock(DibBlock&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    DibBlock(const DibBlock&) = delete;
    DibBlock& operator=(const DibBlock&) = delete;
    DibBlock& operator=(DibBlock&&) = delete;
    VandrelBarcodeLib::Platform::HGLOBAL get() const { return block_; }

private:
    VandrelBarcodeLib::Platform::HGLOBAL block_;
};

// Checks the view (Error InvalidImage naming what is wrong; max_pixels 0 =
// no limit) and copies it into a top-down DIB: one bit with a palette that
// says which bit value is black, 8-bit grey with the grey ramp, else 24 bits
// blue, green, red (alpha composed over white). Throws Error OutOfMemory when the
// block cannot be had.
DibBlock MakeDib(const ImageView& view, int64_t max_pixels);

}  // namespace detail
}  // namespace barcode

#endif  // BARCODE_API_VIEW_DIB_H
