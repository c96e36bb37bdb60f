// SPDX-License-Identifier: Apache-2.0
// Test helper of the grey-level decoder tests: whole reads through
// grey::Read of zint symbols under the degradations of photographs.
#ifndef TESTS_GREY_DECODERS_GREY_READS_H
#define TESTS_GREY_DECODERS_GREY_READS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grey_image.h"
#include "grey_reader.h"
#include "test_image.h"

namespace greytest {

inline std::vector<barcode::grey::Result> ReadGrey(const testsupport::GreyImage& image,
                                                   const barcode::grey::Options& options = barcode::grey::Options()) {
    std::vector<barcode::grey::Result> results;
    const int32_t status = barcode::grey::Read(image.Plane(), options, &results);
    EXPECT_EQ(status, static_cast<int32_t>(results.size()));
    return results;
}

inline std::string Describe(const std::vector<barcode::grey::Result>& results) {
    std::string s;
    for (const auto& r : results) s += r.type + " '" + r.text + "' lines " + std::to_string(r.lines) + "; ";
    return s.empty() ? "nothing" : s;
}

// A zint symbol as a grey picture, quiet zones of 12 modules.
inline testsupport::GreyImage RenderGrey(int symbology, const std::string& data, int module_px, int height_px,
                                         int option_2 = 0) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = module_px;
    symbol.height_px = height_px;
    symbol.quiet_px = 12 * module_px;
    symbol.option_2 = option_2;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return testsupport::ToGrey(image);
}

struct Picture {
    std::string name;
    testsupport::GreyImage image;
};

// The symbol as photographs show it: blurred at 3-pixel modules; shrunk to
// 1.3-pixel modules; turned by 30 degrees; grey on uneven light with noise.
inline std::vector<Picture> PhotoConditions(int symbology, const std::string& data, int option_2 = 0) {
    using namespace testsupport;
    return {
        {"blurred", Blurred(RenderGrey(symbology, data, 4, 120, option_2), 1.5)},
        {"1.3-pixel modules", Blurred(Scaled(RenderGrey(symbology, data, 10, 400, option_2), 0.13), 0.5)},
        {"turned 30 degrees", Blurred(Rotated(RenderGrey(symbology, data, 4, 300, option_2), 30.0), 0.7)},
        {"lighting and noise",
         WithNoise(WithLighting(WithContrast(RenderGrey(symbology, data, 3, 100, option_2), 40, 220), 1.0, 0.5),
                   8.0)},
    };
}

}  // namespace greytest

#endif  // TESTS_GREY_DECODERS_GREY_READS_H
