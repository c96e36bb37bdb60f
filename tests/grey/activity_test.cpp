// SPDX-License-Identifier: Apache-2.0
// The activity map: every difference an edge could start from lies in the
// stretch it gives a line, on planes built to fool it (edges on tile
// borders, thin lines, lone dots, noise just below the least slope); a
// stretch samples what the whole line does there; and reads of symbols on a
// page clipped to their stretch keep their places.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "activity.h"
#include "grey_image.h"
#include "grey_reader.h"
#include "scan_lines.h"
#include "test_image.h"

namespace {

using barcode::grey::ActivityMap;
using barcode::grey::ScanLine;
using barcode::grey::Stretch;
using testsupport::GreyImage;

constexpr float kSlope = 8.0f;

struct PlaneCase {
    const char* name;
    GreyImage (*make)();
};

const PlaneCase kPlanes[] = {
    {"flat", [] { return GreyImage(150, 130, 200); }},
    {"step on a tile border", [] {
         GreyImage g(150, 130, 255);
         for (int y = 0; y < g.height; ++y)
             for (int x = 64; x < g.width; ++x) g.at(x, y) = 240;
         return g;
     }},
    {"one-pixel diagonal", [] {
         GreyImage g(150, 130, 255);
         for (int k = 0; k < 120; ++k) g.at(10 + k, 5 + k) = 0;
         return g;
     }},
    {"dot in a tile corner", [] {
         GreyImage g(150, 130, 255);
         g.at(47, 48) = 0;
         return g;
     }},
    {"dot at the last pixel", [] {
         GreyImage g(150, 130, 255);
         g.at(149, 129) = 100;
         return g;
     }},
    {"noise below the slope, one block above", [] {
         GreyImage g(150, 130, 128);
         std::mt19937 random(7);
         for (uint8_t& p : g.pixels) p = static_cast<uint8_t>(126 + random() % 4);
         for (int y = 90; y < 96; ++y)
             for (int x = 100; x < 104; ++x) g.at(x, y) = 150;
         return g;
     }},
};

TEST(GreyActivity, StretchHoldsEverySteepDifference) {
    for (const PlaneCase& c : kPlanes) {
        SCOPED_TRACE(c.name);
        const GreyImage image = c.make();
        const barcode::grey::Plane plane = image.Plane();
        const ActivityMap map(plane, kSlope);
        std::vector<ScanLine> lines;
        barcode::grey::PlanLines(image.width, image.height, true, &lines);
        // Lines at odd angles and offsets besides the planned ones.
        for (float angle = 3.0f; angle < 180.0f; angle += 17.0f)
            for (float offset = -60.0f; offset <= 60.0f; offset += 7.3f)
                lines.push_back(barcode::grey::LineAt(image.width, image.height, angle, offset));
        bool any_steep = false;
        for (const ScanLine& line : lines) {
            if (line.length < 2) continue;
            std::vector<float> s(line.length);
            barcode::grey::SampleLine(plane, line, s.data());
            const Stretch stretch = map.Active(line);
            for (int32_t i = 0; i + 1 < line.length; ++i) {
                if (std::fabs(s[i + 1] - s[i]) < kSlope) continue;
                any_steep = true;
                // The difference and its neighbours on both sides.
                ASSERT_LE(stretch.first, std::max(0, i - 1)) << "angle " << line.angle << " offset " << line.offset;
                ASSERT_GE(stretch.last, std::min(line.length - 1, i + 2)) << "angle " << line.angle << " offset " << line.offset;
            }
        }
        if (std::string(c.name) == "flat") {
            EXPECT_FALSE(any_steep);
            for (const ScanLine& line : lines) EXPECT_TRUE(map.Active(line).empty());
        }
    }
}

TEST(GreyActivity, OneBitPlanesGiveTheMapOfTheirBytes) {
    // The map made from a one-bit picture's words is the one its 0/255 bytes
    // give: widths that end inside a tile and inside a word, padding bits set
    // behind each row (they are not pixels), sparse and dense black.
    struct Size {
        int width, height;
        unsigned black_in_100;
    };
    const Size sizes[] = {{1, 1, 100}, {33, 17, 1}, {150, 130, 0}, {150, 130, 1}, {161, 97, 50}, {64, 48, 100}};
    std::mt19937 random(11);
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << size.black_in_100
                                        << "% black");
        const ptrdiff_t stride = (size.width + 31) / 32 + 1;  // a spare word as well
        std::vector<uint32_t> words(static_cast<size_t>(stride) * size.height, 0xFFFFFFFFu);
        GreyImage bytes(size.width, size.height, 255);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                uint32_t& word = words[static_cast<size_t>(y) * stride + x / 32];
                const uint32_t bit = 0x80000000u >> (x % 32);
                if (random() % 100 < size.black_in_100) {
                    bytes.at(x, y) = 0;
                } else {
                    word &= ~bit;
                }
            }
        // A lone black pixel on a white page, apart from the noise: one tile.
        if (size.black_in_100 == 0) {
            bytes.at(100, 70) = 0;
            words[static_cast<size_t>(70) * stride + 100 / 32] |= 0x80000000u >> (100 % 32);
        }
        barcode::grey::Plane plane = bytes.Plane();
        const ActivityMap from_bytes(plane, kSlope);
        plane.bits = words.data();
        plane.bits_stride = stride;
        const ActivityMap from_bits(plane, kSlope);
        ASSERT_EQ(from_bits.tiles_x(), from_bytes.tiles_x());
        ASSERT_EQ(from_bits.tiles_y(), from_bytes.tiles_y());
        for (int ty = 0; ty < from_bytes.tiles_y(); ++ty)
            for (int tx = 0; tx < from_bytes.tiles_x(); ++tx)
                ASSERT_EQ(from_bits.active(tx, ty), from_bytes.active(tx, ty)) << "tile " << tx << ", " << ty;
    }
}

TEST(GreyActivity, OneBitPlanesGiveTheOrientationsOfTheirBytes) {
    // The tiles' orientations, as lines across them and at their slant see
    // them, are those of the same picture's 0/255 bytes: whole tiles (summed
    // in vector lanes from bytes) and the cut ones at the right and bottom.
    // Stripes at a few slants, some pixels flipped, to give orientations.
    for (const float slant : {0.0f, 8.0f, 31.0f, 90.0f, 163.0f}) {
        SCOPED_TRACE(testing::Message() << "stripes at " << slant << " degrees");
        const int width = 203, height = 117;
        const ptrdiff_t stride = (width + 31) / 32;
        std::vector<uint32_t> words(static_cast<size_t>(stride) * height, 0u);
        GreyImage bytes(width, height, 255);
        const double a = slant * 3.14159265358979323846 / 180.0;
        std::mt19937 random(5);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double across = x * std::cos(a) + y * std::sin(a);
                const bool black = (static_cast<int>(std::floor(across / 4.0)) % 2 == 0) != (random() % 100 < 3);
                if (!black) continue;
                bytes.at(x, y) = 0;
                words[static_cast<size_t>(y) * stride + x / 32] |= 0x80000000u >> (x % 32);
            }
        barcode::grey::Plane plane = bytes.Plane();
        const ActivityMap from_bytes(plane, kSlope);
        plane.pixels = nullptr;
        plane.bits = words.data();
        plane.bits_stride = stride;
        const ActivityMap from_bits(plane, kSlope);
        int across = 0;
        for (float angle = 0.0f; angle < 180.0f; angle += 7.5f)
            for (float offset = -60.0f; offset <= 60.0f; offset += 20.0f) {
                const ScanLine line = barcode::grey::LineAt(width, height, angle, offset);
                if (line.length < 16) continue;
                const bool bytes_across = from_bytes.Across(line, 7.5f);
                ASSERT_EQ(from_bits.Across(line, 7.5f), bytes_across) << "angle " << angle << " offset " << offset;
                across += bytes_across ? 1 : 0;
                float d0 = 0, x0 = 0, y0 = 0, d1 = 0, x1 = 0, y1 = 0;
                const bool slanted = from_bytes.SlantAlong(line, 7.5f, &d0, &x0, &y0);
                ASSERT_EQ(from_bits.SlantAlong(line, 7.5f, &d1, &x1, &y1), slanted);
                if (!slanted) continue;
                EXPECT_EQ(d1, d0);
                EXPECT_EQ(x1, x0);
                EXPECT_EQ(y1, y0);
            }
        EXPECT_GT(across, 0);
    }
}

TEST(GreyActivity, PartOfALineSamplesWhatTheWholeLineDoes) {
    // A stretch's samples are the whole line's there: copies on rows and
    // columns; at angles the same places but for the rounding the whole line
    // sums up step by step (a sample off by one differs by about 85 levels
    // on this noise, a hundredth of a pixel by at most a few).
    GreyImage g(301, 203, 0);
    std::mt19937 random(3);
    for (uint8_t& p : g.pixels) p = static_cast<uint8_t>(random() % 256);
    const barcode::grey::Plane plane = g.Plane();
    for (float angle : {0.0f, 90.0f, 7.0f, 45.0f, 133.0f, 171.5f}) {
        const ScanLine line = barcode::grey::LineAt(g.width, g.height, angle, 11.3f);
        ASSERT_GT(line.length, 100);
        const float tolerance = angle == 0.0f || angle == 90.0f ? 0.0f : 4.0f;
        std::vector<float> whole(line.length);
        barcode::grey::SampleLine(plane, line, whole.data());
        for (int32_t first : {0, 1, 37, line.length - 9}) {
            const int32_t count = std::min(50, line.length - first);
            std::vector<float> part(count);
            barcode::grey::SampleLine(plane, line, first, count, part.data());
            for (int32_t k = 0; k < count; ++k)
                ASSERT_NEAR(part[k], whole[first + k], tolerance) << "angle " << angle << " first " << first << " k " << k;
        }
    }
}

TEST(GreyActivity, FlatPartsOfAPageAreLeftOut) {
    // One dark block: rows and columns that miss it (and its neighbouring
    // tiles) are flat, and those that cross it stop short of the page's ends.
    GreyImage g(640, 480, 255);
    for (int y = 200; y < 240; ++y)
        for (int x = 300; x < 340; ++x) g.at(x, y) = 0;
    const ActivityMap map(g.Plane(), kSlope);
    EXPECT_TRUE(map.Active(barcode::grey::LineAt(640, 480, 0.0f, -150.0f)).empty());
    EXPECT_TRUE(map.Active(barcode::grey::LineAt(640, 480, 90.0f, 200.0f)).empty());
    const Stretch row = map.Active(barcode::grey::LineAt(640, 480, 0.0f, -20.0f));
    ASSERT_FALSE(row.empty());
    EXPECT_LE(row.first, 298);
    EXPECT_GE(row.last, 341);
    EXPECT_GT(row.first, 150);
    EXPECT_LT(row.last, 490);
}

TEST(GreyActivity, SymbolsOnAPageKeepTheirPlaces) {
    // Symbols far from the page's edges (lines clipped to them) and touching
    // its left edge with no quiet zone (kept whole there): the same texts,
    // and boxes where the symbols were put.
    struct Case {
        int symbology;
        const char* data;
        const char* text;
        int x, y;
        double turn;
    };
    const Case cases[] = {
        {BARCODE_CODE128, "Page-77", "Page-77", 700, 900, 0.0},
        {BARCODE_EANX, "590123412345", "590123412345", 300, 1400, 90.0},
        {BARCODE_CODE39, "CLIP39", "CLIP39", 500, 300, 30.0},
        {BARCODE_CODE128, "Edge-1", "Edge-1", 0, 600, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        testsupport::ZintSymbol symbol;
        symbol.symbology = c.symbology;
        symbol.data = c.data;
        symbol.module_px = 2;
        symbol.height_px = 60;
        symbol.quiet_px = c.x == 0 ? 4 : 24;
        std::string error;
        const testsupport::OneBitImage bits = testsupport::RenderZint(symbol, &error);
        ASSERT_GT(bits.width(), 0) << error;
        GreyImage one = testsupport::ToGrey(bits);
        if (c.turn != 0.0) one = testsupport::Rotated(one, c.turn);
        const GreyImage page = testsupport::Blurred(testsupport::PlacedOn(one, 1700, 2200, c.x, c.y), 0.7);
        std::vector<barcode::grey::Result> results;
        barcode::grey::Read(page.Plane(), barcode::grey::Options(), &results);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].text, c.text);
        const barcode::grey::Rect& r = results[0].rect;
        EXPECT_GE(r.left, c.x - 4);
        EXPECT_LE(r.right, c.x + one.width + 4);
        EXPECT_GE(r.top, c.y - 4);
        EXPECT_LE(r.bottom, c.y + one.height + 4);
        EXPECT_GT(r.right - r.left, 10);
        EXPECT_GT(r.bottom - r.top, 10);
    }
}

TEST(GreyActivity, LinesOnTheMapCountTheTilesOfTheirLongerSelves) {
    // A line that starts off the map, in a white margin, is probed all the
    // way; the same line from where it enters the map may be ruled out by
    // the tiles near it alone, and must answer the same. Steps and starts of
    // few bits keep both lines' probes on exactly the same points.
    const int width = 240, height = 200;
    GreyImage g(width, height, 255);
    std::mt19937 random(7);
    for (int y = 48; y < 152; ++y)
        for (int x = 48; x < 192; ++x) {
            // Stripes across the direction (3, 2) on the left, upright on the right.
            const double across = x < 120 ? (3.0 * x + 2.0 * y) / std::sqrt(13.0) : x;
            if ((static_cast<int>(std::floor(across / 4.0)) % 2 == 0) != (random() % 100 < 3)) g.at(x, y) = 0;
        }
    const ActivityMap map(g.Plane(), kSlope);
    constexpr int32_t kBack = 64;  // samples before the map's edge: eight probes in the white margin
    int across = 0, apart = 0, slanted = 0;
    for (const auto& d : {std::make_pair(0.75f, 0.5f), std::make_pair(-0.75f, -0.5f), std::make_pair(0.5f, -0.75f),
                          std::make_pair(1.0f, 0.0f), std::make_pair(0.0f, 1.0f), std::make_pair(0.75f, -0.25f)}) {
        const float dx = d.first, dy = d.second;
        for (float along = 0.0f; along < 240.0f; along += 1.25f) {
            // Starts on the edge the line enters by: the left or right one, or the top or bottom.
            ScanLine on;
            on.dx = dx;
            on.dy = dy;
            on.angle = static_cast<float>(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846);
            const bool side = along < height && dx != 0.0f;
            on.x0 = side ? (dx > 0.0f ? 0.0f : width - 1.0f) : along - static_cast<float>(height);
            on.y0 = side ? along : (dy > 0.0f ? 0.0f : height - 1.0f);
            if (!side && (dy == 0.0f || on.x0 < 0.0f)) continue;
            on.length = 0;
            while (true) {
                const float x = on.x0 + static_cast<float>(on.length) * dx, y = on.y0 + static_cast<float>(on.length) * dy;
                if (x < 0.0f || x > width - 1.0f || y < 0.0f || y > height - 1.0f) break;
                ++on.length;
            }
            if (on.length < 16) continue;
            ScanLine longer = on;
            longer.x0 -= kBack * dx;
            longer.y0 -= kBack * dy;
            longer.length += kBack;
            SCOPED_TRACE(testing::Message() << "from " << on.x0 << ", " << on.y0 << " by " << dx << ", " << dy);
            for (const float tolerance : {7.5f, 15.0f}) {
                const bool is = map.Across(on, tolerance);
                ASSERT_EQ(map.Across(longer, tolerance), is);
                (is ? across : apart) += 1;
                float d0 = 0, x0 = 0, y0 = 0, d1 = 0, x1 = 0, y1 = 0;
                const bool slant = map.SlantAlong(on, tolerance, &d0, &x0, &y0);
                ASSERT_EQ(map.SlantAlong(longer, tolerance, &d1, &x1, &y1), slant);
                if (!slant) continue;
                ++slanted;
                EXPECT_EQ(d1, d0);
                EXPECT_EQ(x1, x0);
                EXPECT_EQ(y1, y0);
            }
        }
    }
    EXPECT_GT(across, 20);
    EXPECT_GT(apart, 20);
    EXPECT_GT(slanted, 10);
}

TEST(GreyActivity, LinesAcrossBarsUntilTheirTilesAreSkipped) {
    // A row crosses the bars of an upright symbol, a column and a line at 45
    // degrees do not; once the symbol's tiles are skipped no row does, and
    // the answers for rows change with it.
    const GreyImage one = testsupport::ZintGrey(BARCODE_CODE128, "ACROSS-128", 3, 90);
    const GreyImage page = testsupport::PlacedOn(one, one.width + 80, one.height + 80, 40, 40);
    ActivityMap map(page.Plane(), kSlope);
    const ScanLine row = barcode::grey::LineAt(page.width, page.height, 0.0f, 0.0f);
    const ScanLine column = barcode::grey::LineAt(page.width, page.height, 90.0f, 0.0f);
    const ScanLine diagonal = barcode::grey::LineAt(page.width, page.height, 45.0f, 0.0f);
    EXPECT_TRUE(map.Across(row, 15.0f));
    EXPECT_FALSE(map.Across(column, 15.0f));
    EXPECT_FALSE(map.Across(diagonal, 15.0f));
    EXPECT_TRUE(map.Across(row, 15.0f));
    map.Skip(barcode::grey::Rect{0, 0, page.width, page.height});
    EXPECT_FALSE(map.Across(row, 15.0f));
}

}  // namespace
