// SPDX-License-Identifier: Apache-2.0
// Grey test pictures and their degradations.
#include "grey_image.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The value is limited to 0..255 before it is rounded, so the cast cannot wrap: -3 gives 0, 300
// gives 255 and 99.5 gives 100.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, v)))); }

}  // namespace

// The pixel count is multiplied as size_t, since the product of two int sides could overflow.
GreyImage::GreyImage(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

// The plane points into this image's own pixels, so the image must outlive it and the vector must
// not be resized meanwhile. Rows are packed without padding, hence a stride equal to the width.
barcode::grey::Plane GreyImage::Plane(float dpi) const {
    barcode::grey::Plane plane;
    plane.pixels = pixels.data();
    plane.width = width;
    plane.height = height;
    plane.stride = width;
    plane.dpi = dpi;
    return plane;
}

GreyImage ToGrey(const OneBitImage& image, uint8_t black, uint8_t white) {
    GreyImage out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.at(x, y) = image.Get(x, y) ? black : white;
    return out;
}

// Each output pixel averages the source area it covers. When shrinking, source pixels count by
// their overlap: factor 0.4 makes a step of 2.5, so output column 0 takes columns 0, 1 and 2 with
// weights 1, 1 and 0.5. When enlarging, the touched pixels count equally. The factor must be above
// zero.
GreyImage Scaled(const GreyImage& image, double factor) {
    const int w = std::max(1, static_cast<int>(std::lround(image.width * factor)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height * factor)));
    GreyImage out(w, h);
    const double step = 1.0 / factor;  // source pixels per output pixel
    // Weight of source pixel s (covering [s, s+1)) within [a, b).
    auto overlap = [](double a, double b, int s) { return std::max(0.0, std::min(b, s + 1.0) - std::max(a, double(s))); };
    for (int y = 0; y < h; ++y) {
        // Rounding the size up can push the last row past the source, so its end is cut: 5 rows at
        // factor 0.5 become 3, and the third covers [4, 5) instead of [4, 6).
        const double y0 = y * step, y1 = std::min<double>(image.height, (y + 1) * step);
        for (int x = 0; x < w; ++x) {
            const double x0 = x * step, x1 = std::min<double>(image.width, (x + 1) * step);
            double sum = 0.0, weight = 0.0;
            for (int sy = static_cast<int>(y0); sy < std::min(image.height, static_cast<int>(std::ceil(y1))); ++sy) {
                const double wy = step >= 1.0 ? overlap(y0, y1, sy) : 1.0;
                for (int sx = static_cast<int>(x0); sx < std::min(image.width, static_cast<int>(std::ceil(x1))); ++sx) {
                    const double wx = step >= 1.0 ? overlap(x0, x1, sx) : 1.0;
                    sum += wx * wy * image.at(sx, sy);
                    weight += wx * wy;
                }
            }
            // An empty source still gives a 1 x 1 output with nothing to average; that pixel
            // becomes white.
            out.at(x, y) = weight > 0 ? Clamp(sum / weight) : 255;
        }
    }
    return out;
}

// A Gaussian blur done as two one-dimensional passes, rows into tmp and then columns of tmp. A
// sigma of zero or less returns a plain copy, which also keeps the kernel's division by sigma
// defined.
GreyImage Blurred(const GreyImage& image, double sigma) {
    if (sigma <= 0.0) return image;
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) total += kernel[i + radius] = std::exp(-0.5 * i * i / (sigma * sigma));
    // With weights that sum to 1, a flat area keeps its grey level.
    for (double& k : kernel) k /= total;
    // The first pass stays in doubles so that rounding happens once, at the end.
    std::vector<double> tmp(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double s = 0.0;
            // Positions past the border repeat the edge pixel, so no foreign grey level leaks in
            // from outside.
            for (int i = -radius; i <= radius; ++i)
                s += kernel[i + radius] * image.at(std::min(image.width - 1, std::max(0, x + i)), y);
            tmp[static_cast<size_t>(y) * image.width + x] = s;
        }
    GreyImage out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double s = 0.0;
            for (int i = -radius; i <= radius; ++i)
                s += kernel[i + radius] * tmp[static_cast<size_t>(std::min(image.height - 1, std::max(0, y + i))) * image.width + x];
            out.at(x, y) = Clamp(s);
        }
    return out;
}

// The canvas grows to hold the turned picture: 100 x 40 at 30 degrees becomes 107 x 85. Each
// output pixel is looked up in the source, which leaves no holes.
GreyImage Rotated(const GreyImage& image, double degrees, uint8_t fill) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int w = static_cast<int>(std::ceil(std::fabs(image.width * c) + std::fabs(image.height * s)));
    const int h = static_cast<int>(std::ceil(std::fabs(image.width * s) + std::fabs(image.height * c)));
    GreyImage out(w, h, fill);
    const double cx = image.width / 2.0, cy = image.height / 2.0, ox = w / 2.0, oy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Inverse map: a counter-clockwise turn on screen (y down).
            const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
            // The half pixels turn about pixel centres; taking 0.5 off again gives source index
            // coordinates for the interpolation.
            const double sx = c * dx - s * dy + cx - 0.5, sy = s * dx + c * dy + cy - 0.5;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            // Index -1 is let through because its right or lower neighbour may lie inside the
            // picture. Anything farther out keeps the fill.
            if (x0 < -1 || y0 < -1 || x0 >= image.width || y0 >= image.height) continue;
            const double fx = sx - x0, fy = sy - y0;
            // Neighbours outside the source count as fill, so the picture's border blends into the
            // background.
            auto px = [&](int xx, int yy) -> double {
                return xx < 0 || yy < 0 || xx >= image.width || yy >= image.height ? fill : image.at(xx, yy);
            };
            const double v = (1 - fy) * ((1 - fx) * px(x0, y0) + fx * px(x0 + 1, y0)) +
                             fy * ((1 - fx) * px(x0, y0 + 1) + fx * px(x0 + 1, y0 + 1));
            out.at(x, y) = Clamp(v);
        }
    return out;
}

// One seed repeats the same noise, though std::normal_distribution may give other values under
// another standard library. Sigma must be above zero.
GreyImage WithNoise(const GreyImage& image, double sigma, uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    GreyImage out = image;
    for (uint8_t& p : out.pixels) p = Clamp(p + noise(random));
    return out;
}

// The gain runs linearly from the first column to the last: with 0.5 and 1.0, the middle column
// gets 0.75 and a grey of 200 becomes 150. Gains above 1 saturate at 255.
GreyImage WithLighting(const GreyImage& image, double left, double right) {
    GreyImage out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // A picture one column wide would divide by zero here, so it takes the left gain.
            const double t = image.width > 1 ? double(x) / (image.width - 1) : 0.0;
            out.at(x, y) = Clamp(image.at(x, y) * (left + (right - left) * t));
        }
    return out;
}

// Maps 0 to black and 255 to white linearly: with 50 and 200, a grey of 100 becomes 109. A black
// above white inverts the picture.
GreyImage WithContrast(const GreyImage& image, uint8_t black, uint8_t white) {
    GreyImage out = image;
    for (uint8_t& p : out.pixels) p = Clamp(black + (white - black) * (p / 255.0));
    return out;
}

// Parts that fall outside the new canvas are cropped, so x and y may be negative.
GreyImage PlacedOn(const GreyImage& image, int width, int height, int x, int y, uint8_t fill) {
    GreyImage out(width, height, fill);
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c)
            if (x + c >= 0 && x + c < width && y + r >= 0 && y + r < height) out.at(x + c, y + r) = image.at(c, r);
    return out;
}

// The list starts and ends with a space, so its length is odd and bars sit at odd indexes, which
// WithInkSpread relies on. At 2 pixels per module, 4 white, 2 black and 6 white pixels give 2, 1,
// 3. A row that starts with a bar gets a leading 0.
std::vector<float> RowWidths(const OneBitImage& image, int y, float module) {
    std::vector<float> widths;
    bool black = false;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (image.Get(x, y) != black) {
            widths.push_back(static_cast<float>(run) / module);
            black = !black;
            run = 0;
        }
        ++run;
    }
    widths.push_back(static_cast<float>(run) / module);
    if (black) widths.push_back(0.0f);  // the row ends in a bar: an empty space after it
    return widths;
}

// Drawing at 2 pixels per module and dividing by 2 returns widths in modules. A failed rendering
// is recorded by EXPECT_GT without stopping, as ASSERT_GT cannot be used in a function that
// returns a value.
std::vector<float> ZintModuleWidths(int symbology, const std::string& data, int quiet_modules) {
    ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = 2;
    symbol.height_px = 20;
    symbol.quiet_px = 2 * quiet_modules;
    std::string error;
    const OneBitImage image = RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return RowWidths(image, image.height() / 2, 2.0f);
}

// The quiet zone scales with the module: 12 modules, or 36 pixels at 3 pixels each.
GreyImage ZintGrey(int symbology, const std::string& data, int module_px, int height_px, bool show_text) {
    ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = module_px;
    symbol.height_px = height_px;
    symbol.quiet_px = 12 * module_px;
    symbol.show_text = show_text;
    std::string error;
    const OneBitImage image = RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return ToGrey(image);
}

// Bars gain what spaces lose, and the outer two spaces stay as they are: 10, 1, 1, 2, 10 with
// spread 0.2 gives 10, 1.2, 0.8, 2.2, 10. Widths are not limited at zero, so keep the spread below
// the narrowest inner space. Writing i + 1 < size() also avoids unsigned wraparound on an empty
// list.
std::vector<float> WithInkSpread(std::vector<float> widths, float spread) {
    for (size_t i = 1; i + 1 < widths.size(); ++i) widths[i] += (i % 2 == 1) ? spread : -spread;
    return widths;
}

// Paints a white rectangle, clipped to the picture; right and bottom are exclusive.
GreyImage WithStripe(const GreyImage& image, int left, int right, int top, int bottom) {
    GreyImage out = image;
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(image.width, right); ++x) out.at(x, y) = 255;
    return out;
}

}  // namespace testsupport
