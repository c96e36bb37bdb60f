// SPDX-License-Identifier: Apache-2.0
// Test helper for the core's tests: a grey picture as the image view a
// caller hands the scanner.
#ifndef TEST_GREY_VIEW_H
#define TEST_GREY_VIEW_H

#include "barcode_types.h"
#include "grey_image.h"

namespace testsupport {

inline barcode::ImageView GreyView(const GreyImage& image, float dpi = 300) {
    barcode::ImageView view;
    view.data = image.pixels.data();
    view.width = image.width;
    view.height = image.height;
    view.stride = image.width;
    view.format = barcode::PixelFormat::Grey8;
    view.dpi = dpi;
    return view;
}

}  // namespace testsupport

#endif  // TEST_GREY_VIEW_H
