// SPDX-License-Identifier: Apache-2.0
// Internal: the current page of a decoded file as a page input, read
// through the image layer's pixel locks: the page's rows as decoded where
// the layer keeps them (grey PNG and JPEG rows, one-bit words).
#ifndef BARCODE_CORE_BITMAP_INPUT_H
#define BARCODE_CORE_BITMAP_INPUT_H

#include <vector>

#include "Drawing.h"
#include "page_input.h"

namespace barcode {
namespace core {

class BitmapInput : public PageInput {
public:
    // Throws Error(ReadFailed) for a page of an undefined pixel format.
    explicit BitmapInput(VandrelBarcodeLib::Drawing::Bitmap& bitmap);
    ~BitmapInput() override;
    BitmapInput(const BitmapInput&) = delete;
    BitmapInput& operator=(const BitmapInput&) = delete;

    int32_t width() const override { return width_; }
    int32_t height() const override { return height_; }
    float dpi() const override { return dpi_; }
    // One bit for a one-bit page; 8-bit grey for a grey page, where the
    // engine's threshold of a level equals that of its 24-bit sum; else
    // 24 bits.
    EngineRows Engine() override;
    // The page's own bits for a one-bit page, else its grey lock.
    grey::Plane Grey() override;

private:
    const VandrelBarcodeLib::Drawing::BitmapData& Lock(VandrelBarcodeLib::Drawing::PixelFormat format);
    void Unlock();

    VandrelBarcodeLib::Drawing::Bitmap& bitmap_;
    VandrelBarcodeLib::Drawing::BitmapData lock_;
    int32_t width_;
    int32_t height_;
    float dpi_;
    bool oneBit_;
    std::vector<uint8_t> padded_;
};

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_BITMAP_INPUT_H
