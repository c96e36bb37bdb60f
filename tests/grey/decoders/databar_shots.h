// SPDX-License-Identifier: Apache-2.0
// Test helper of the DataBar decoder tests: zint symbols drawn with a quiet
// zone, and the same symbol as photographs show it (module sizes, blur,
// noise and uneven light, turned).
#ifndef TESTS_GREY_DECODERS_DATABAR_SHOTS_H
#define TESTS_GREY_DECODERS_DATABAR_SHOTS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grey_image.h"
#include "test_image.h"

namespace greytest {

// A zint symbol at module_px (height_px tall, zint's own height unless given) with
// quiet_modules of quiet zone; option_2 as zint takes it (Expanded's columns).
inline testsupport::OneBitImage Render(int symbology, const std::string& data, int module_px, int height_px = 0,
                                       int rotate = 0, int option_2 = 0, int quiet_modules = 12) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = module_px;
    symbol.height_px = height_px > 0 ? height_px : 0;
    symbol.quiet_px = quiet_modules * module_px;
    symbol.rotate = rotate;
    symbol.option_2 = option_2;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return image;
}

struct Shot {
    std::string name;
    testsupport::GreyImage image;
};

// The symbol height_modules tall (zint's height when 0) at several module
// sizes, blurred, grey on uneven light with noise, turned by 90, 180 and 10
// degrees; option_2 as zint takes it.
inline std::vector<Shot> PhotographedWith(int symbology, const std::string& data, int height_modules, int option_2) {
    using namespace testsupport;
    auto draw = [&](int module_px, int rotate = 0) {
        return ToGrey(Render(symbology, data, module_px, height_modules * module_px, rotate, option_2));
    };
    return {
        {"4-pixel modules", draw(4)},
        {"1.5-pixel modules", Blurred(Scaled(draw(10), 0.15), 0.3)},
        {"2-pixel modules, blurred", Blurred(draw(2), 1.0)},
        {"3-pixel modules, noise and light", WithNoise(WithLighting(WithContrast(draw(3), 40, 220), 1.0, 0.5), 8.0)},
        {"turned 90 degrees", Blurred(draw(3, 90), 0.7)},
        {"turned 180 degrees", Blurred(draw(3, 180), 0.7)},
        {"turned 10 degrees", Blurred(Rotated(draw(3), 10.0), 0.7)},
    };
}

// The symbol cropped to its outermost bars (the guards' bars at the
// picture's edges), 3-pixel modules, lightly blurred.
inline testsupport::GreyImage Cropped(int symbology, const std::string& data, int option_2 = 0) {
    return testsupport::Blurred(testsupport::ToGrey(Render(symbology, data, 3, 0, 0, option_2, 0)), 0.5);
}

inline std::vector<Shot> Photographed(int symbology, const std::string& data, int height_modules) {
    return PhotographedWith(symbology, data, height_modules, 0);
}

}  // namespace greytest

#endif  // TESTS_GREY_DECODERS_DATABAR_SHOTS_H
