// SPDX-License-Identifier: Apache-2.0
// Dense sampling along scan lines: bicubic values at the quarter-sample
// offsets the edge finder's positions are mapped back with, kept to 0..255.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grey_image.h"
#include "scan_lines.h"

namespace {

using testsupport::GreyImage;

TEST(GreyScanLines, FineSamplesFollowALinearPictureAtQuarterOffsets) {
    // Cubic interpolation reproduces a linear picture exactly away from the
    // border, where the edge pixels are repeated.
    GreyImage image(40, 30);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.at(x, y) = static_cast<uint8_t>(10 + 3 * x + 2 * y);
    const barcode::grey::Plane plane = image.Plane();
    for (float angle : {0.0f, 90.0f, 30.0f, 150.0f}) {
        SCOPED_TRACE(angle);
        const barcode::grey::ScanLine line = barcode::grey::LineAt(image.width, image.height, angle, 3.0f);
        ASSERT_GE(line.length, 16);
        const int32_t first = 3, count = line.length - 6;
        std::vector<float> fine(2 * static_cast<size_t>(count));
        barcode::grey::SampleLineFine(plane, line, first, count, fine.data());
        int checked = 0;
        for (int32_t k = 0; k < 2 * count; ++k) {
            const float t = static_cast<float>(first) + 0.5f * static_cast<float>(k) - 0.25f;
            const float x = line.x0 + t * line.dx, y = line.y0 + t * line.dy;
            if (x < 2.0f || y < 2.0f || x > image.width - 3.0f || y > image.height - 3.0f) continue;
            EXPECT_NEAR(fine[k], 10.0f + 3.0f * x + 2.0f * y, 0.01f) << "sample " << k;
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

TEST(GreyScanLines, FineSamplesOfAHardStepStayInRange) {
    // The kernel's overshoot beside a black-to-white step is cut at the levels.
    GreyImage image(32, 4, 255);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < 16; ++x) image.at(x, y) = 0;
    const barcode::grey::ScanLine line = barcode::grey::LineAt(image.width, image.height, 0.0f, 0.0f);
    std::vector<float> fine(2 * static_cast<size_t>(line.length));
    barcode::grey::SampleLineFine(image.Plane(), line, 0, line.length, fine.data());
    for (float v : fine) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 255.0f);
    }
    EXPECT_EQ(fine.front(), 0.0f);
    EXPECT_EQ(fine.back(), 255.0f);
}

TEST(GreyScanLines, TheLineAtAPointsOffsetPassesThroughIt) {
    // Angled lines through a tile's centre are placed by OffsetAt; the line
    // LineAt then draws holds the point (rows and columns are drawn on whole
    // pixels, so points on them are taken there).
    const struct {
        float angle, x, y;
    } cases[] = {{6.0f, 120.5f, 40.0f}, {30.0f, 10.0f, 90.0f}, {150.0f, 190.0f, 5.5f}, {96.0f, 64.0f, 64.0f},
                 {0.0f, 50.0f, 17.0f}, {90.0f, 33.0f, 70.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const float offset = barcode::grey::OffsetAt(200, 100, c.angle, c.x, c.y);
        const barcode::grey::ScanLine line = barcode::grey::LineAt(200, 100, c.angle, offset);
        ASSERT_GE(line.length, 16);
        // Distance of the point from the line through (x0, y0) along (dx, dy).
        EXPECT_NEAR((c.x - line.x0) * line.dy - (c.y - line.y0) * line.dx, 0.0f, 1e-3f);
    }
}

}  // namespace

