// SPDX-License-Identifier: Apache-2.0
// Test helpers: 8-bit grey pictures made from one-bit symbols, and the
// degradations of real photographs and poor scans (blur, scaling, rotation,
// noise, uneven lighting, low contrast).
#ifndef TEST_GREY_IMAGE_H
#define TEST_GREY_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "grey_reader.h"
#include "test_image.h"

namespace testsupport {

// Grey samples, 0 black and 255 white, rows top first, stride = width.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GreyImage() = default;
    GreyImage(int w, int h, uint8_t fill = 255);
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // A view for the grey-level reader.
    barcode::grey::Plane Plane(float dpi = 0.0f) const;
};

// Black pixels become black, white ones white.
GreyImage ToGrey(const OneBitImage& image, uint8_t black = 0, uint8_t white = 255);
// Scaled by factor with area sampling (each output pixel averages what it covers).
GreyImage Scaled(const GreyImage& image, double factor);
// Gaussian blur of the given standard deviation in pixels.
GreyImage Blurred(const GreyImage& image, double sigma);
// Turned counter-clockwise by degrees about the centre on a canvas that holds
// all of it, bilinear, the new corners filled with fill.
GreyImage Rotated(const GreyImage& image, double degrees, uint8_t fill = 255);
// Gaussian noise of the given standard deviation, from a fixed seed.
GreyImage WithNoise(const GreyImage& image, double sigma, uint32_t seed = 1);
// Lighting that falls off linearly from left (gain left) to right (gain right).
GreyImage WithLighting(const GreyImage& image, double left, double right);
// Levels mapped from 0..255 to black..white.
GreyImage WithContrast(const GreyImage& image, uint8_t black, uint8_t white);
// The picture pasted on a white (fill) canvas at (x, y).
GreyImage PlacedOn(const GreyImage& image, int width, int height, int x, int y, uint8_t fill = 255);

// Element widths of row y of a one-bit picture in the grey decoders' layout:
// the light run before the first bar, then bars and spaces alternating, the
// light run after the last bar; pixel counts scaled by module (pixels per module
// become 1 when module is the picture's module width).
std::vector<float> RowWidths(const OneBitImage& image, int y, float module = 1.0f);

// The middle row of a zint symbol drawn at 2 pixels per module, in modules,
// with quiet zones of quiet_modules; fails the test when zint refuses the data.
std::vector<float> ZintModuleWidths(int symbology, const std::string& data, int quiet_modules);

// A zint symbol drawn at module_px with bars height_px tall and quiet zones
// of 12 modules, its human-readable text under the bars when show_text, as
// grey; fails the test when zint refuses the data.
GreyImage ZintGrey(int symbology, const std::string& data, int module_px, int height_px, bool show_text = false);

// Widths with ink spread: every bar wider and every space narrower by spread.
std::vector<float> WithInkSpread(std::vector<float> widths, float spread);

// A white stripe painted over columns left..right-1 of rows top..bottom-1.
GreyImage WithStripe(const GreyImage& image, int left, int right, int top, int bottom);

}  // namespace testsupport

#endif  // TEST_GREY_IMAGE_H
