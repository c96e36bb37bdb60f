// SPDX-License-Identifier: Apache-2.0
// Input checks of the grey-level reader's entry point.
#include <gtest/gtest.h>

#include <vector>

#include "grey_reader.h"

namespace {

using barcode::grey::Plane;

TEST(GreyReaderInput, BadPlanesAreRefused) {
    std::vector<uint8_t> pixels(16, 255);
    struct Case { const uint8_t* pixels; int32_t width, height; ptrdiff_t stride; int32_t status; };
    const Case cases[] = {
        {nullptr, 4, 4, 4, barcode::grey::kErrorNullPlane},
        {pixels.data(), 0, 0, 0, barcode::grey::kErrorSize},
        {pixels.data(), 4, 0, 4, barcode::grey::kErrorSize},
        {pixels.data(), 4, 4, 3, barcode::grey::kErrorSize},
        {pixels.data(), 4, 4, 4, 0},
    };
    for (const Case& c : cases) {
        Plane plane;
        plane.pixels = c.pixels;
        plane.width = c.width;
        plane.height = c.height;
        plane.stride = c.stride;
        std::vector<barcode::grey::Result> results(1);
        EXPECT_EQ(barcode::grey::Read(plane, barcode::grey::Options(), &results), c.status);
        EXPECT_TRUE(results.empty());
    }
}

}  // namespace
