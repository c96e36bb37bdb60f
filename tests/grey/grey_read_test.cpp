// SPDX-License-Identifier: Apache-2.0
// Whole reads through grey::Read on zint-rendered symbols under the
// degradations of photographs: blur, small modules, uneven lighting,
// rotation, noise; and pages that hold no barcode.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "grey_image.h"
#include "grey_reader.h"
#include "test_image.h"

namespace {

using barcode::grey::Options;
using barcode::grey::Result;
using testsupport::GreyImage;

std::vector<Result> ReadGrey(const GreyImage& image, const Options& options = Options()) {
    std::vector<Result> results;
    const int32_t status = barcode::grey::Read(image.Plane(), options, &results);
    EXPECT_EQ(status, static_cast<int32_t>(results.size()));
    return results;
}

std::string Describe(const std::vector<Result>& results) {
    std::string s;
    for (const Result& r : results) s += r.type + " '" + r.text + "' lines " + std::to_string(r.lines) + "; ";
    return s.empty() ? "nothing" : s;
}

GreyImage Render(int symbology, const std::string& data, int module_px = 3, int height_px = 80) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = module_px;
    symbol.height_px = height_px;
    symbol.quiet_px = 12 * module_px;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return testsupport::ToGrey(image);
}

TEST(GreyRead, CleanEan13IsReadOnceWithManyLines) {
    const std::vector<Result> results = ReadGrey(Render(BARCODE_EANX, "590123412345"));
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_EQ(results[0].type, "EAN13");
    EXPECT_EQ(results[0].text, "590123412345");
    EXPECT_GE(results[0].lines, 5);
    EXPECT_EQ(results[0].direction, barcode::grey::kLeftToRight);
}

}  // namespace
