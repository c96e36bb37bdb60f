// SPDX-License-Identifier: Apache-2.0
// False positives: generated images that hold no barcode at all (text-like
// blobs, noise, halftone dots, grids, dithered gradients, line art, a page of
// rectangles), read with every symbology on in all four directions, on
// straight and on slanted lines. Any read but the few that the decoders make
// by design (listed below, and printed) fails, naming the image and the read.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

using testsupport::Found;
using testsupport::OneBitImage;

namespace {

const int kWidth = 480;
const int kHeight = 320;
const double kPi = 3.14159265358979323846;

// A grey picture, 0 black to 255 white, for the images that start as tones.
struct Grey {
    int width, height;
    std::vector<uint8_t> v;
    uint8_t at(int x, int y) const { return v[static_cast<size_t>(y) * width + x]; }
};

// Text-like blobs: lines of words of random 5 x 7 glyphs from a fixed
// 26-glyph font, letter and word gaps as in print, at `scale` pixels a dot.
OneBitImage TextPage(int scale, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint64_t> font(26);
    for (uint64_t& g : font) {
        g = 0;
        for (int bit = 0; bit < 35; bit++)
            if (rng() % 100 < 45) g |= uint64_t{1} << bit;
        g |= 0x1F;  // a baseline stroke, as most letters have a foot or a bowl
    }
    OneBitImage img(kWidth, kHeight);
    const int glyph_w = 5 * scale, glyph_h = 7 * scale;
    for (int y = 10; y + glyph_h < kHeight - 10; y += glyph_h + 4 * scale) {
        int x = 10 + static_cast<int>(rng() % 30);
        while (true) {
            const int letters = 2 + static_cast<int>(rng() % 8);
            if (x + letters * (glyph_w + scale) > kWidth - 10) break;
            for (int l = 0; l < letters; l++) {
                const uint64_t g = font[rng() % font.size()];
                for (int bit = 0; bit < 35; bit++)
                    if (g & (uint64_t{1} << bit))
                        img.FillRect(x + (bit % 5) * scale, y + (6 - bit / 5) * scale, scale, scale, true);
                x += glyph_w + scale;
            }
            x += 3 * scale + static_cast<int>(rng() % (2 * scale + 1));
        }
    }
    return img;
}

OneBitImage Noise(int percent, uint32_t seed) {
    std::mt19937 rng(seed);
    OneBitImage img(kWidth, kHeight);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if (static_cast<int>(rng() % 1000) < percent * 10) img.Set(x, y, true);
    return img;
}

// Round dots on a square grid of `cell` pixels, growing along a diagonal ramp.
OneBitImage Halftone(int cell) {
    OneBitImage img(kWidth, kHeight);
    for (int cy = 0; cy < kHeight; cy += cell) {
        for (int cx = 0; cx < kWidth; cx += cell) {
            const double tone = (static_cast<double>(cx) / kWidth + static_cast<double>(cy) / kHeight) / 2.0;
            const double r = tone * cell * 0.7;
            for (int y = cy; y < cy + cell; y++)
                for (int x = cx; x < cx + cell; x++) {
                    const double dx = x - cx - cell / 2.0, dy = y - cy - cell / 2.0;
                    if (dx * dx + dy * dy <= r * r) img.Set(x, y, true);
                }
        }
    }
    return img;
}

// Lines every `spacing` pixels, `thick` wide: across rows, down columns, or both.
OneBitImage Grid(int spacing, int thick, bool rows, bool columns) {
    OneBitImage img(kWidth, kHeight);
    if (columns)
        for (int x = spacing / 2; x < kWidth; x += spacing) img.FillRect(x, 0, thick, kHeight, true);
    if (rows)
        for (int y = spacing / 2; y < kHeight; y += spacing) img.FillRect(0, y, kWidth, thick, true);
    return img;
}

// A smooth photo-like tone field: ramps, ripples and a soft blob.
Grey PhotoTones(uint32_t seed) {
    std::mt19937 rng(seed);
    const double fx = 12.0 + rng() % 20, fy = 10.0 + rng() % 20, bx = rng() % kWidth, by = rng() % kHeight;
    Grey g{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight)};
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const double d2 = ((x - bx) * (x - bx) + (y - by) * (y - by)) / 6000.0;
            double v = 128.0 + 70.0 * std::sin(x / fx) * std::cos(y / fy) +
                       60.0 * (static_cast<double>(x) / kWidth - 0.5) - 90.0 * std::exp(-d2);
            g.v[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    return g;
}

OneBitImage Threshold(const Grey& g) {
    OneBitImage img(g.width, g.height);
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++) img.Set(x, y, g.at(x, y) < 128);
    return img;
}

OneBitImage FloydSteinberg(const Grey& g) {
    std::vector<double> e(g.v.begin(), g.v.end());
    OneBitImage img(g.width, g.height);
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++) {
            const size_t i = static_cast<size_t>(y) * g.width + x;
            const bool black = e[i] < 128.0;
            img.Set(x, y, black);
            const double err = e[i] - (black ? 0.0 : 255.0);
            if (x + 1 < g.width) e[i + 1] += err * 7 / 16;
            if (y + 1 < g.height) {
                if (x > 0) e[i + g.width - 1] += err * 3 / 16;
                e[i + g.width] += err * 5 / 16;
                if (x + 1 < g.width) e[i + g.width + 1] += err * 1 / 16;
            }
        }
    return img;
}

OneBitImage Bayer(const Grey& g) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    OneBitImage img(g.width, g.height);
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++) img.Set(x, y, g.at(x, y) < (kBayer[y % 4][x % 4] * 16 + 8));
    return img;
}

// Thin strokes: random straight lines and circle outlines, one or two pixels wide.
OneBitImage LineArt(uint32_t seed) {
    std::mt19937 rng(seed);
    OneBitImage img(kWidth, kHeight);
    for (int k = 0; k < 40; k++) {
        const int x0 = rng() % kWidth, y0 = rng() % kHeight, x1 = rng() % kWidth, y1 = rng() % kHeight;
        const int thick = 1 + static_cast<int>(rng() % 2);
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int s = 0; s <= steps; s++)
            img.FillRect(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps, thick, thick, true);
    }
    for (int k = 0; k < 15; k++) {
        const double cx = rng() % kWidth, cy = rng() % kHeight, r = 5 + rng() % 60;
        for (int a = 0; a < 720; a++)
            img.Set(static_cast<int>(cx + r * std::cos(a * kPi / 360)),
                    static_cast<int>(cy + r * std::sin(a * kPi / 360)), true);
    }
    return img;
}

// A page layout: filled blocks and framed boxes of every size.
OneBitImage Rectangles(uint32_t seed) {
    std::mt19937 rng(seed);
    OneBitImage img(kWidth, kHeight);
    for (int k = 0; k < 60; k++) {
        const int w = 2 + rng() % 120, h = 2 + rng() % 80, x = rng() % kWidth, y = rng() % kHeight;
        if (rng() % 2) {
            img.FillRect(x, y, w, h, true);
        } else {
            const int t = 1 + rng() % 3;
            img.FillRect(x, y, w, t, true);
            img.FillRect(x, y + h - t, w, t, true);
            img.FillRect(x, y, t, h, true);
            img.FillRect(x + w - t, y, t, h, true);
        }
    }
    return img;
}

// Reads a grey picture as an 8-bit bitmap, so that the engine's own
// threshold does the reduction.
std::vector<Found> ReadGrey(void* session, const Grey& g) {
    const int stride = (g.width + 3) / 4 * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * g.height, 255);
    for (int y = 0; y < g.height; y++)
        std::copy_n(&g.v[static_cast<size_t>(y) * g.width], g.width, &pixels[static_cast<size_t>(y) * stride]);
    tagBITMAP bmp = {0, g.width, g.height, stride, 1, 8, pixels.data()};
    return testsupport::ReadBitmap(session, &bmp);
}

struct Picture {
    std::string name;
    std::function<std::vector<Found>(void* session)> read;
};

std::vector<Picture> Pictures() {
    std::vector<Picture> out;
    auto add = [&out](const std::string& name, std::function<OneBitImage()> make) {
        out.push_back({name, [make](void* s) { return testsupport::ReadImage(s, make(), 300.0f); }});
    };
    for (int scale = 1; scale <= 3; scale++)
        add("text, " + std::to_string(scale) + " px a dot", [scale] { return TextPage(scale, 100 + scale); });
    for (int percent : {1, 5, 20, 50, 80})
        add("noise " + std::to_string(percent) + "%", [percent] { return Noise(percent, 200 + percent); });
    for (int cell : {4, 6, 9}) add("halftone, cell " + std::to_string(cell), [cell] { return Halftone(cell); });
    add("grid 10 px", [] { return Grid(10, 1, true, true); });
    add("grid 24 px, 2 thick", [] { return Grid(24, 2, true, true); });
    add("ruled rows 16 px", [] { return Grid(16, 1, true, false); });
    add("ruled columns 6 px, 2 thick", [] { return Grid(6, 2, false, true); });
    for (uint32_t seed : {1u, 2u}) {
        const std::string tag = " (tones " + std::to_string(seed) + ")";
        add("threshold" + tag, [seed] { return Threshold(PhotoTones(seed)); });
        add("error diffusion" + tag, [seed] { return FloydSteinberg(PhotoTones(seed)); });
        add("ordered dither" + tag, [seed] { return Bayer(PhotoTones(seed)); });
        out.push_back({"8-bit grey" + tag, [seed](void* s) { return ReadGrey(s, PhotoTones(seed)); }});
    }
    add("line art", [] { return LineArt(7); });
    add("page of rectangles", [] { return Rectangles(8); });
    return out;
}

// Reads that the decoders make by design on some of these images; they are
// printed, not failed, and every other read fails. A patch code has seven
// elements and no check character, and the first bar of a line needs no
// quiet zone before it: a column of coarse tone stripes that starts and ends
// black is a valid patch code. An interleaved 2 of 5 of four digits has no
// check either, and a slanted line across halftone dots can frame one.
struct Known {
    bool slanted_only;
    const char* picture;
    const char* type;
};
const Known kKnown[] = {
    {false, "threshold (tones 2)", "PATCH"}, {false, "8-bit grey (tones 2)", "PATCH"},
    {true, "threshold (tones 1)", "PATCH"},  {true, "8-bit grey (tones 1)", "PATCH"},
    {true, "halftone, cell 6", "CODE25"},
};

bool IsKnown(bool slanted, const std::string& picture, const std::string& type) {
    for (const Known& k : kKnown)
        if ((slanted || !k.slanted_only) && picture == k.picture && type == k.type) return true;
    return false;
}

// Reads every picture with every symbology on, in all four directions,
// on every line; fails naming each picture that read something unexpected.
void ExpectNoReads(uint16_t skew_tolerance) {
    testsupport::Session session;
    static const uint16_t kEvery[] = {KZ_READ_CODE39,      KZ_READ_EAN13,   KZ_READ_EAN8,   KZ_READ_UPCA,
                                      KZ_READ_UPCE,        KZ_READ_CODE128, KZ_READ_CODE25, KZ_READ_CODE25_NI,
                                      KZ_READ_PATCH_CODES, KZ_READ_CODABAR};
    for (uint16_t p : kEvery) session.Set16(p, 1);
    session.Set16(KZ_SCAN_DIRECTION, 15);
    session.Set16(KZ_MULTIPLE_READ, 1);
    session.Set32(KZ_LINE_JUMP, 1);
    session.Set16(KZ_SKEW_TOLERANCE, skew_tolerance);
    const bool slanted = skew_tolerance != 0;

    // The same session reads a real symbol, so an empty read means something.
    testsupport::ZintSymbol control;
    control.symbology = BARCODE_CODE128;
    control.data = "CONTROL-128";
    ASSERT_FALSE(testsupport::ReadImage(session.handle(), testsupport::RenderZint(control), 300.0f).empty());

    std::string unexpected;
    for (const Picture& p : Pictures()) {
        const std::vector<Found> found = p.read(session.handle());
        bool all_known = true;
        for (const Found& f : found) {
            if (IsKnown(slanted, p.name, f.type)) continue;
            unexpected += "\n" + p.name + ": " + f.type + " '" + f.text + "'";
            all_known = false;
        }
        if (!found.empty() && all_known)
            std::printf("known false positive on %s: %s\n", p.name.c_str(), testsupport::Describe(found).c_str());
    }
    EXPECT_EQ("", unexpected) << "images without a barcode read something";
}

}  // namespace

TEST(FalsePositives, StraightLinesReadNothing) { ExpectNoReads(0); }

TEST(FalsePositives, SlantedLinesReadNothing) { ExpectNoReads(5); }
