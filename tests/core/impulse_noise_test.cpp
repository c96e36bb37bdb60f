// SPDX-License-Identifier: Apache-2.0
// Tests of salt-and-pepper pages: zint symbols of five symbologies read
// through noise of 1 % to 20 % of the pixels, the noise told apart from
// sensor noise, dithering and halftone screens, and the cleaned copy itself;
// the same pages saved as JPEG.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "grey_image.h"
#include "grey_view.h"
#include "impulse_noise.h"
#include "scanner.h"
#include "zint.h"

namespace {

using barcode::Result;
using barcode::grey::ImpulseNoise;
using barcode::grey::MeasureImpulseNoise;
using barcode::grey::Plane;
using barcode::grey::WithoutImpulseNoise;
using testsupport::GreyImage;

// An A4 page at 200 dpi.
constexpr int kPageWidth = 1654;
constexpr int kPageHeight = 2339;

// Salt and pepper: a share of the pixels, half black and half white.
GreyImage WithImpulses(GreyImage image, double share, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (uint8_t& p : image.pixels) {
        const double u = uniform(random);
        if (u < share / 2) p = 0;
        else if (u < share) p = 255;
    }
    return image;
}

// A zint symbol as a scanner gives it, on a page of off-white paper.
GreyImage ScannedPage(int symbology, const std::string& data, int module_px) {
    GreyImage symbol = testsupport::ZintGrey(symbology, data, module_px, 60 * module_px);
    symbol = testsupport::Blurred(testsupport::WithContrast(symbol, 10, 250), module_px > 1 ? 1.0 : 0.5);
    return testsupport::PlacedOn(symbol, kPageWidth, kPageHeight, 300, 500, 250);
}

// The image saved as a grey JPEG of the given quality and read back.
GreyImage AsJpeg(const GreyImage& image, int quality) {
    PIX* pix = pixCreate(image.width, image.height, 8);
    for (int y = 0; y < image.height; ++y) {
        l_uint32* line = pixGetData(pix) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix);
        for (int x = 0; x < image.width; ++x) SET_DATA_BYTE(line, x, image.at(x, y));
    }
    l_uint8* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(pixWriteMemJpeg(&data, &size, pix, quality, 0), 0);
    pixDestroy(&pix);
    pix = pixReadMemJpeg(data, size, 0, 1, nullptr, 0);
    lept_free(data);
    GreyImage out(image.width, image.height);
    EXPECT_NE(pix, nullptr);
    if (pix == nullptr) return out;
    for (int y = 0; y < out.height; ++y) {
        const l_uint32* line = pixGetData(pix) + static_cast<ptrdiff_t>(y) * pixGetWpl(pix);
        for (int x = 0; x < out.width; ++x) out.at(x, y) = static_cast<uint8_t>(GET_DATA_BYTE(line, x));
    }
    pixDestroy(&pix);
    return out;
}

std::vector<Result> Scan(const GreyImage& image) {
    barcode::core::Scanner scanner{barcode::Options()};
    return scanner.ScanView(testsupport::GreyView(image, 200)).barcodes;
}

// A symbol on a page with a share of impulses, saved as JPEG of a quality
// where one is given.
struct SaltCase {
    int symbology;
    const char* data;
    const char* text;  // as reported
    int module_px;
    double share;
    int quality = 0;  // 0: not saved as JPEG
};

// The case's page is found noisy and reads the symbol's text, nothing else.
void ExpectRead(const SaltCase& c, uint32_t seed) {
    GreyImage page = WithImpulses(ScannedPage(c.symbology, c.data, c.module_px), c.share, seed);
    if (c.quality > 0) page = AsJpeg(page, c.quality);
    EXPECT_NE(MeasureImpulseNoise(page.Plane()), ImpulseNoise::kNone) << c.data << " at " << c.share;
    const std::vector<Result> read = Scan(page);
    ASSERT_EQ(read.size(), 1u) << c.data << " at " << c.share << ", quality " << c.quality;
    EXPECT_EQ(read[0].raw, c.text) << c.share;
}

TEST(ImpulseNoise, SymbolsAreReadThroughSaltAndPepper) {
    const SaltCase cases[] = {
        {BARCODE_EANX, "400638133393", "4006381333931", 2, 0.01},
        {BARCODE_CODE128, "INVOICE-0001", "INVOICE-0001", 1, 0.01},  // one-pixel bars keep
        {BARCODE_CODE128, "INVOICE-0001", "INVOICE-0001", 2, 0.05},
        {BARCODE_CODE39, "SHIPMENT-77", "SHIPMENT-77", 3, 0.04},
        {BARCODE_C25INTER, "00123456789012", "00123456789012", 3, 0.10},
        {BARCODE_CODABAR, "A123456789B", "A123456789B", 3, 0.15},
        {BARCODE_EANX, "590123412345", "5901234123457", 4, 0.20},
    };
    for (const SaltCase& c : cases) ExpectRead(c, 7);
}

// Saved as JPEG, each impulse is smeared into a speck with ringing around
// it: the ringing, near the paper's level, must not make the speck a line
// that the cleaning keeps.
TEST(ImpulseNoise, SymbolsAreReadThroughSaltAndPepperSavedAsJpeg) {
    const SaltCase cases[] = {
        {BARCODE_EANX, "400638133393", "4006381333931", 2, 0.04, 90},
        {BARCODE_CODE128, "INVOICE-0001", "INVOICE-0001", 4, 0.02, 50},
        {BARCODE_CODE128, "INVOICE-0001", "INVOICE-0001", 2, 0.06, 70},
        {BARCODE_CODE39, "SHIPMENT-77", "SHIPMENT-77", 4, 0.08, 50},
        {BARCODE_C25INTER, "00123456789012", "00123456789012", 3, 0.07, 50},
        {BARCODE_CODABAR, "A123456789B", "A123456789B", 3, 0.10, 60},
    };
    for (const SaltCase& c : cases) ExpectRead(c, 11);
}

// JPEG's own ringing around bars and grain, and sensor noise, are no
// impulse noise; nothing but the symbol is read.
TEST(ImpulseNoise, JpegPagesWithoutImpulsesAreNotTakenForNoise) {
    struct Case {
        const char* name;
        double sigma;  // of sensor noise over the page
        int quality;
    };
    const Case cases[] = {
        {"clean", 0, 50}, {"clean", 0, 90}, {"sensor noise", 12, 50}, {"sensor noise", 30, 75}, {"sensor noise", 45, 90},
    };
    const GreyImage symbol = ScannedPage(BARCODE_CODE128, "INVOICE-0001", 2);
    for (const Case& c : cases) {
        const GreyImage page = AsJpeg(c.sigma > 0 ? testsupport::WithNoise(symbol, c.sigma) : symbol, c.quality);
        EXPECT_EQ(MeasureImpulseNoise(page.Plane()), ImpulseNoise::kNone) << c.name << ", quality " << c.quality;
        for (const Result& r : Scan(page)) EXPECT_EQ(r.raw, "INVOICE-0001") << c.name << ", quality " << c.quality;
    }
}

TEST(ImpulseNoise, PagesWithoutABarcodeStayWithoutOne) {
    for (double share : {0.01, 0.05, 0.2}) {
        const GreyImage page = WithImpulses(GreyImage(kPageWidth, kPageHeight, 250), share, 3);
        ASSERT_EQ(MeasureImpulseNoise(page.Plane()), share < 0.1 ? ImpulseNoise::kLight : ImpulseNoise::kHeavy);
        for (const Result& r : Scan(page)) ADD_FAILURE() << share << ": " << r.type << " " << r.raw;
    }
}

// A smooth picture of light and shade, as a photograph's.
GreyImage Shading(int width, int height) {
    GreyImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = static_cast<uint8_t>(128 + 60 * std::sin(x / 37.0) + 60 * std::cos(y / 53.0 + x / 91.0));
    return image;
}

// The picture in black and white by error diffusion (Floyd and Steinberg).
GreyImage Dithered(const GreyImage& image) {
    std::vector<double> level(image.pixels.begin(), image.pixels.end());
    GreyImage out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * image.width + x;
            const double v = level[i] < 128 ? 0 : 255, error = level[i] - v;
            out.at(x, y) = static_cast<uint8_t>(v);
            if (x + 1 < image.width) level[i + 1] += error * 7 / 16;
            if (y + 1 < image.height) {
                if (x > 0) level[i + image.width - 1] += error * 3 / 16;
                level[i + image.width] += error * 5 / 16;
                if (x + 1 < image.width) level[i + image.width + 1] += error / 16;
            }
        }
    return out;
}

// The picture through a clustered-dot screen of 45 degrees, cell pixels wide.
GreyImage Halftone(const GreyImage& image, int cell) {
    GreyImage out(image.width, image.height);
    const double pi = std::acos(-1.0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double u = double((x + y) % cell) / cell, v = double((x - y + 4 * cell * image.height) % cell) / cell;
            const double screen = (std::cos(2 * pi * u) + std::cos(2 * pi * v) + 2) / 4 * 255;
            out.at(x, y) = image.at(x, y) > screen ? 255 : 0;
        }
    return out;
}

std::vector<std::string> GreyTexts(const Plane& plane) {
    std::vector<barcode::grey::Result> found;
    EXPECT_GE(barcode::grey::Read(plane, barcode::grey::Options(), &found), 0);
    std::vector<std::string> texts;
    for (const auto& r : found) texts.push_back(r.type + ":" + r.text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Sensor noise and photographs are left as they are; dithered and screened
// pictures, taken for noise, read the same when cleaned.
TEST(ImpulseNoise, OtherTexturesAreLeftOrReadTheSame) {
    const GreyImage symbol = testsupport::ZintGrey(BARCODE_CODE128, "TEXTURE-42", 3, 120);
    const GreyImage shading = Shading(900, 700);
    struct Case {
        const char* name;
        GreyImage background;
        double sigma;  // of sensor noise over the page
        bool left;     // not cleaned at all
    };
    const Case cases[] = {
        {"clean", GreyImage(900, 700, 250), 0, true},
        {"sensor noise", GreyImage(900, 700, 250), 25, true},
        {"photograph", shading, 12, true},
        {"dithered", Dithered(shading), 0, false},
        {"halftone", Halftone(shading, 5), 0, false},
    };
    for (const Case& c : cases) {
        GreyImage page = c.background;
        for (int y = 0; y < symbol.height; ++y)
            for (int x = 0; x < symbol.width; ++x) page.at(100 + x, 100 + y) = symbol.at(x, y);
        if (c.sigma > 0) page = testsupport::WithNoise(page, c.sigma);
        std::vector<uint8_t> storage;
        const Plane plane = page.Plane();
        const Plane clean = WithoutImpulseNoise(plane, &storage);
        if (c.left) {
            EXPECT_EQ(clean.pixels, plane.pixels) << c.name;
        } else {
            EXPECT_NE(clean.pixels, plane.pixels) << c.name << " is taken for noise";
            EXPECT_EQ(GreyTexts(plane), std::vector<std::string>{"CODE128:TEXTURE-42"}) << c.name;
            EXPECT_EQ(GreyTexts(clean), GreyTexts(plane)) << c.name;
        }
    }
}

// The 3 x 3 median of pixel (x, y), for comparison.
uint8_t Median(const GreyImage& image, int x, int y) {
    std::vector<uint8_t> window;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) window.push_back(image.at(x + dx, y + dy));
    std::nth_element(window.begin(), window.begin() + 4, window.end());
    return window[4];
}

// Planes of every small size, rows padded: under heavy noise each inner
// pixel gets its median and the border stays; planes too small are left.
TEST(ImpulseNoise, CleanedCopiesOfSmallPlanes) {
    int heavy = 0;
    for (int width = 1; width <= 40; width += 3) {
        for (int height = 1; height <= 40; height += 13) {
            const GreyImage image = WithImpulses(GreyImage(width, height, 220), 0.5, width * 41 + height);
            const int stride = width + 5;
            std::vector<uint8_t> padded(static_cast<size_t>(stride) * (height - 1) + width, 77);
            for (int y = 0; y < height; ++y)
                std::copy_n(&image.pixels[size_t(y) * width], width, &padded[size_t(y) * stride]);
            Plane plane = image.Plane();
            plane.pixels = padded.data();
            plane.stride = stride;
            std::vector<uint8_t> storage;
            const ImpulseNoise noise = MeasureImpulseNoise(plane);
            const Plane clean = WithoutImpulseNoise(plane, &storage);
            if (width < 3 || height < 3) {
                EXPECT_EQ(noise, ImpulseNoise::kNone) << width << " x " << height;
            }
            if (noise == ImpulseNoise::kNone) {
                EXPECT_EQ(clean.pixels, plane.pixels) << width << " x " << height;
                continue;
            }
            ASSERT_EQ(clean.pixels, storage.data()) << width << " x " << height;
            if (noise != ImpulseNoise::kHeavy) continue;
            ++heavy;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool border = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
                    ASSERT_EQ(clean.pixels[y * clean.stride + x], border ? image.at(x, y) : Median(image, x, y))
                        << width << " x " << height << " at " << x << ", " << y;
                }
        }
    }
    EXPECT_GT(heavy, 20);
}

// Under light noise a one-pixel bar stays, the impulses beside it go.
TEST(ImpulseNoise, LightNoiseKeepsOnePixelBars) {
    GreyImage page = WithImpulses(GreyImage(64, 48, 220), 0.05, 5);
    for (int y = 0; y < page.height; ++y) page.at(20, y) = 30;
    for (int y = 6; y < 35; ++y)
        for (int x = 36; x < 46; ++x) page.at(x, y) = 220;
    page.at(40, 10) = 0;
    page.at(40, 30) = 255;  // near the paper's level: smoothed with it
    page.at(41, 30) = 0;
    std::vector<uint8_t> storage;
    const Plane plane = page.Plane();
    ASSERT_EQ(MeasureImpulseNoise(plane), ImpulseNoise::kLight);
    const Plane clean = WithoutImpulseNoise(plane, &storage);
    for (int y = 1; y + 1 < page.height; ++y) EXPECT_EQ(clean.pixels[y * clean.stride + 20], 30) << y;
    EXPECT_EQ(clean.pixels[10 * clean.stride + 40], 220);
    EXPECT_EQ(clean.pixels[30 * clean.stride + 40], 220);
    EXPECT_EQ(clean.pixels[30 * clean.stride + 41], 220);
}

// Under light noise a mid-grey line stays, while a mid-grey speck whose
// ringing lies near the paper's level (an impulse saved as JPEG) goes; in
// the middle of the row and among its last pixels alike.
TEST(ImpulseNoise, LightNoiseRemovesSpecksWithRinging) {
    GreyImage page = WithImpulses(GreyImage(64, 48, 220), 0.05, 5);
    for (int y = 6; y < 35; ++y)
        for (int x = 30; x < 63; ++x) page.at(x, y) = 220;
    const int columns[] = {40, 56};
    for (int x : columns) {
        for (int y = 6; y < 35; ++y) page.at(x - 6, y) = 160;  // a faint one-pixel bar
        page.at(x, 20) = 7;  // the impulse, smeared to its right and rung above and below
        page.at(x + 1, 20) = 156;
        page.at(x + 1, 19) = 190;
        page.at(x + 1, 21) = 200;
    }
    std::vector<uint8_t> storage;
    const Plane plane = page.Plane();
    ASSERT_EQ(MeasureImpulseNoise(plane), ImpulseNoise::kLight);
    const Plane clean = WithoutImpulseNoise(plane, &storage);
    for (int column : columns) {
        for (int y = 7; y < 34; ++y) EXPECT_EQ(clean.pixels[y * clean.stride + column - 6], 160) << column << ", " << y;
        for (int y = 19; y <= 21; ++y)
            for (int x = column; x <= column + 1; ++x)
                EXPECT_EQ(clean.pixels[y * clean.stride + x], 220) << x << ", " << y;
    }
}

// The cleaned copy does not depend on where a pixel falls in the row: the
// same picture placed 1 to 17 columns further right cleans the same.
TEST(ImpulseNoise, CleaningDoesNotDependOnThePlaceInTheRow) {
    GreyImage bars(70, 24, 220);
    for (int x = 6; x <= 66; x += 4)  // up to the row's last, unvectored, pixels
        for (int y = 0; y < bars.height; ++y) bars.at(x, y) = 30;
    const GreyImage picture = WithImpulses(bars, 0.05, 9);
    std::vector<uint8_t> storage;
    ASSERT_EQ(MeasureImpulseNoise(picture.Plane()), ImpulseNoise::kLight);
    const Plane base = WithoutImpulseNoise(picture.Plane(), &storage);
    const std::vector<uint8_t> expected(base.pixels, base.pixels + storage.size());
    for (int shift = 1; shift <= 17; ++shift) {
        const GreyImage moved = testsupport::PlacedOn(picture, picture.width + shift, picture.height, shift, 0, 220);
        std::vector<uint8_t> movedStorage;
        const Plane clean = WithoutImpulseNoise(moved.Plane(), &movedStorage);
        ASSERT_EQ(MeasureImpulseNoise(moved.Plane()), ImpulseNoise::kLight) << shift;
        for (int y = 1; y + 1 < picture.height; ++y)
            for (int x = 3; x + 3 < picture.width; ++x)
                ASSERT_EQ(clean.pixels[y * clean.stride + x + shift], expected[size_t(y) * picture.width + x])
                    << "shift " << shift << " at " << x << ", " << y;
    }
}

TEST(ImpulseNoise, PlanesOfBitsAreLeft) {
    const std::vector<uint32_t> bits(64 * 2, 0x55555555u);
    Plane plane;
    plane.width = 64;
    plane.height = 64;
    plane.bits = bits.data();
    plane.bits_stride = 2;
    std::vector<uint8_t> storage;
    EXPECT_EQ(MeasureImpulseNoise(plane), ImpulseNoise::kNone);
    EXPECT_EQ(WithoutImpulseNoise(plane, &storage).bits, bits.data());
    EXPECT_TRUE(storage.empty());
}

}  // namespace
