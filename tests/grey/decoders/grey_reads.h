// SPDX-License-Identifier: Apache-2.0
// Test helper of the grey-level decoder tests: whole reads through
// grey::Read of zint symbols under the degradations of photographs.
#ifndef TESTS_GREY_DECODERS_GREY_READS_H
#define TESTS_GREY_DECODERS_GREY_READS_H

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <random>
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

// The grey-level reader's options with every kind it reads by default off.
inline barcode::grey::Options NoDefaultKinds() {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.code25 = options.codabar = options.code93 = false;
    options.databar = options.databar_expanded = false;
    return options;
}

inline std::string Describe(const std::vector<barcode::grey::Result>& results) {
    std::string s;
    for (const auto& r : results) s += r.type + " '" + r.text + "' lines " + std::to_string(r.lines) + "; ";
    return s.empty() ? "nothing" : s;
}

// A zint symbol's elements in modules: zint drawn at 10 pixels per module,
// every wide element (2 or 3 modules as zint draws it) made wide modules.
inline std::vector<int> ZintModules(int symbology, const std::string& data, int wide, int option_2 = 0) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = 10;
    symbol.height_px = 10;
    symbol.quiet_px = 0;
    symbol.option_2 = option_2;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    std::vector<int> modules;
    bool black = true;
    int run = 0;
    for (int x = 0; x <= image.width(); ++x) {
        if (x == image.width() || image.Get(x, 0) != black) {
            const int m = (run + 5) / 10;
            modules.push_back(m > 1 ? wide : 1);
            run = 0;
            black = !black;
        }
        ++run;
    }
    return modules;
}

// A zint symbol at module_px, 30 modules tall, with quiet zones of
// quiet_modules, turned by rotate degrees (0, 90, 180, 270), as grey.
inline testsupport::GreyImage RenderGrey(int symbology, const std::string& data, int module_px, int quiet_modules,
                                         int rotate = 0) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = module_px;
    symbol.height_px = 30 * module_px;
    symbol.quiet_px = quiet_modules * module_px;
    symbol.rotate = rotate;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return testsupport::ToGrey(image);
}

struct Picture {
    std::string name;
    testsupport::GreyImage image;
};

// The symbol (element widths in modules, bar first) drawn at module_px with
// quiet zones of 12 modules, as grey.
inline testsupport::GreyImage DrawGrey(const std::vector<int>& modules, int module_px, int height_px) {
    std::vector<int> px;
    for (int m : modules) px.push_back(m * module_px);
    return testsupport::ToGrey(testsupport::DrawBars(px, height_px, 12 * module_px));
}

// The symbol as photographs show it: blurred at 4-pixel modules; shrunk to
// small_px modules; turned by 30 degrees; grey on uneven light with noise.
inline std::vector<Picture> PhotoConditions(const std::vector<int>& modules, double small_px) {
    using namespace testsupport;
    return {
        {"blurred", Blurred(DrawGrey(modules, 4, 120), 1.5)},
        {std::to_string(small_px).substr(0, 3) + "-pixel modules",
         Blurred(Scaled(DrawGrey(modules, 10, 400), small_px / 10.0), 0.3)},
        {"turned 30 degrees", Blurred(Rotated(DrawGrey(modules, 4, 300), 30.0), 0.7)},
        {"lighting and noise",
         WithNoise(WithLighting(WithContrast(DrawGrey(modules, 3, 100), 40, 220), 1.0, 0.5), 8.0)},
    };
}

// Pictures full of bar-like patterns that hold no barcode: printed text
// (lines of words of one- to three-stroke letters in several pen widths),
// line art (table rules and hatching at two spacings), and a photo-like
// texture of blurred blotches under uneven light.
inline std::vector<Picture> ClutterPictures(uint32_t seed) {
    using namespace testsupport;
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    OneBitImage text(900, 600);
    for (int y = 10, pen = 1; y + 40 < text.height(); y += 45, pen = pen % 4 + 1) {
        const int h = 8 * pen + 8;
        for (int x = 10; x < text.width() - 40;) {
            const int letters = uniform(2, 9);
            for (int l = 0; l < letters && x < text.width() - 40; ++l) {
                const int strokes = uniform(1, 3);
                const int gap = uniform(2, 5) * pen;
                for (int k = 0; k < strokes; ++k) text.FillRect(x + k * gap, y, pen, h, true);
                if (uniform(0, 2) == 0) text.FillRect(x, y + uniform(0, h - pen), (strokes - 1) * gap + pen, pen, true);
                x += (strokes - 1) * gap + pen + uniform(1, 3) * pen;
            }
            x += uniform(4, 8) * pen;
        }
    }

    OneBitImage art(800, 500);
    for (int x = 20; x < 780; x += uniform(8, 40)) art.FillRect(x, 20, uniform(1, 2), 200, true);
    for (int x = 20, step = 6; x < 780; x += step, step = step == 6 ? 14 : 6) art.FillRect(x, 260, 2, 200, true);

    GreyImage photo(700, 500, 128);
    std::normal_distribution<double> noise(0.0, 80.0);
    for (uint8_t& p : photo.pixels) p = static_cast<uint8_t>(std::min(255.0, std::max(0.0, 128.0 + noise(rng))));
    photo = Blurred(photo, 2.5);
    for (uint8_t& p : photo.pixels) p = static_cast<uint8_t>(std::min(255, std::max(0, 128 + (p - 128) * 8)));
    photo = WithLighting(Blurred(photo, 0.8), 1.0, 0.6);

    return {{"printed text", Blurred(ToGrey(text), 0.7)},
            {"printed text, small", Scaled(ToGrey(text), 0.5)},
            {"line art", Blurred(ToGrey(art), 0.6)},
            {"line art, turned", Rotated(Blurred(ToGrey(art), 0.6), 30.0)},
            {"photo texture", photo}};
}

// Pictures that hold none of the symbologies a test reads: the clutter of
// three seeds, a blank page, noise, and zint symbols of the given
// symbologies (zint numbers) at 3-pixel modules, slightly blurred.
inline std::vector<Picture> PicturesWithout(const std::vector<int>& other_symbologies) {
    std::vector<Picture> pictures;
    for (uint32_t seed : {1u, 2u, 3u})
        for (Picture& p : ClutterPictures(seed)) pictures.push_back(std::move(p));
    pictures.push_back({"blank", testsupport::GreyImage(600, 400)});
    pictures.push_back({"noise", testsupport::WithNoise(testsupport::GreyImage(600, 400, 128), 60.0)});
    for (int symbology : other_symbologies) {
        testsupport::ZintSymbol symbol;
        symbol.symbology = symbology;
        symbol.data = symbology == BARCODE_CODABAR    ? "A123456B"
                      : symbology == BARCODE_DBAR_OMN ? "0950110153000"
                                                      : "123456789012";
        symbol.module_px = 3;
        pictures.push_back({"symbology " + std::to_string(symbology),
                            testsupport::Blurred(testsupport::ToGrey(testsupport::RenderZint(symbol)), 0.8)});
    }
    return pictures;
}

}  // namespace greytest

#endif  // TESTS_GREY_DECODERS_GREY_READS_H
