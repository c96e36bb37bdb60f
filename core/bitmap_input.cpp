// SPDX-License-Identifier: Apache-2.0
// A decoded page for the two readers, one pixel lock at a time: the lock in
// the format a reader takes, released before another is taken.
#include "bitmap_input.h"

#include <cstring>
#include <limits>
#include <new>

#include "LumaPlane.h"
#include "barcode_types.h"

namespace barcode {
namespace core {

using VandrelBarcodeLib::Drawing::BitmapData;
using VandrelBarcodeLib::Drawing::ImageLockMode;
using VandrelBarcodeLib::Drawing::PixelFormat;
namespace Luma = VandrelBarcodeLib::Luma;

BitmapInput::BitmapInput(VandrelBarcodeLib::Drawing::Bitmap& bitmap)
    : bitmap_(bitmap),
      width_(bitmap.Width()),
      height_(bitmap.Height()),
      dpi_(bitmap.HorizontalResolution()),
      oneBit_(bitmap.PixelFormat() == PixelFormat::Format1bppIndexed) {
    if (bitmap.PixelFormat() == PixelFormat::Undefined)
        throw Error(Error::Kind::ReadFailed, "bitmap of an undefined pixel format");
}

BitmapInput::~BitmapInput() { Unlock(); }

const BitmapData& BitmapInput::Lock(PixelFormat format) {
    if (lock_.Scan0 != nullptr && lock_.PixelFormat == format) return lock_;
    Unlock();
    lock_ = bitmap_.LockBits(VandrelBarcodeLib::Drawing::Rectangle(0, 0, width_, height_), ImageLockMode::ReadOnly,
                             format);
    return lock_;
}

void BitmapInput::Unlock() {
    if (lock_.Scan0 != nullptr) bitmap_.UnlockBits(lock_);
}

EngineRows BitmapInput::Engine() {
    const bool grey = !oneBit_ && Luma::IsGreyPage(bitmap_);
    const BitmapData& data = Lock(oneBit_ ? PixelFormat::Format1bppIndexed
                                  : grey  ? PixelFormat::Format8bppGray
                                          : PixelFormat::Format24bppRgb);
    EngineRows rows;
    rows.depth = oneBit_ ? 1 : grey ? 8 : 24;
    const int64_t stride = data.Stride;
    const int64_t padded = (stride + 3) / 4 * 4;
    if (padded > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    rows.stride = static_cast<int32_t>(padded);
    rows.rows = static_cast<const uint8_t*>(data.Scan0);
    if (padded != stride) {
        padded_.assign(static_cast<size_t>(padded) * static_cast<size_t>(height_), 0);
        for (int32_t y = 0; y < height_; ++y)
            std::memcpy(padded_.data() + static_cast<size_t>(y) * static_cast<size_t>(padded),
                        rows.rows + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(stride));
        rows.rows = padded_.data();
    }
    return rows;
}

grey::Plane BitmapInput::Grey() {
    grey::Plane plane;
    plane.width = width_;
    plane.height = height_;
    plane.dpi = dpi_;
    // A one-bit page is read from its bits, without a grey lock.
    const Luma::PageBits bits = Luma::OneBitPageBits(bitmap_);
    if (bits.words != nullptr) {
        plane.bits = bits.words;
        plane.bits_stride = bits.stride;
        return plane;
    }
    const BitmapData& data = Lock(PixelFormat::Format8bppGray);
    plane.pixels = static_cast<const uint8_t*>(data.Scan0);
    plane.stride = data.Stride;
    return plane;
}

}  // namespace core
}  // namespace barcode
