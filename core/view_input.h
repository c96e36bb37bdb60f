// SPDX-License-Identifier: Apache-2.0
// Internal: a caller's pixels as a page input, checked once and converted
// only where a reader cannot take them as they are.
#ifndef BARCODE_CORE_VIEW_INPUT_H
#define BARCODE_CORE_VIEW_INPUT_H

#include <vector>

#include "barcode_types.h"
#include "page_input.h"

namespace barcode {
namespace core {

class ViewInput : public PageInput {
public:
    // Throws Error(InvalidImage) naming what is wrong with the view (null
    // data, a size or dpi out of range, a short stride, more pixels than
    // max_pixels, 0 = no limit).
    ViewInput(const ImageView& view, int64_t max_pixels);

    int32_t width() const override { return view_.width; }
    int32_t height() const override { return view_.height; }
    float dpi() const override { return static_cast<float>(view_.dpi); }
    EngineRows Engine() override;
    grey::Plane Grey() override;

private:
    const uint8_t* Row(int32_t y) const;

    ImageView view_;
    size_t rowBytes_ = 0;  // bytes of one row of the view
    std::vector<uint8_t> engine_;
    std::vector<uint8_t> grey_;
};

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_VIEW_INPUT_H
