// SPDX-License-Identifier: Apache-2.0
// The EAN/UPC decoders on element widths taken from zint symbols: every
// family, both UPC-E number systems, the text forms under the options, ink
// spread and scale drift, and what they must refuse.
#include <gtest/gtest.h>
#include <zint.h>

#include <random>
#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "decoders/similar_edges.h"
#include "decoders/symbol_frames.h"
#include "grey_image.h"
#include "test_image.h"

namespace {

using barcode::grey::DecodeOptions;
using barcode::grey::ElementLine;
using barcode::grey::SymbolRead;

using Decoder = bool (*)(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*);

bool DecodeAt1(Decoder decode, const std::vector<float>& widths, const DecodeOptions& options, SymbolRead* read) {
    return decode(ElementLine{widths.data(), widths.size()}, 1, options, read);
}

struct TextCase {
    const char* name;
    int symbology;
    const char* data;
    Decoder decode;
    bool show_check, upce_as_ean13, upca, ean13;
    const char* type;  // nullptr: no read
    const char* text;
};

// The text forms are those the engine reports under the same options.
const TextCase kTextCases[] = {
    {"ean13", BARCODE_EANX, "590123412345", barcode::grey::DecodeEan13, false, true, false, true, "EAN13", "590123412345"},
    {"ean13 check", BARCODE_EANX, "590123412345", barcode::grey::DecodeEan13, true, true, false, true, "EAN13", "5901234123457"},
    {"ean13 not upca", BARCODE_EANX, "590123412345", barcode::grey::DecodeEan13, true, true, true, true, "EAN13", "5901234123457"},
    {"ean13 only upca", BARCODE_EANX, "590123412345", barcode::grey::DecodeEan13, true, true, true, false, nullptr, ""},
    {"upca as ean13", BARCODE_UPCA, "03600029145", barcode::grey::DecodeEan13, false, true, false, true, "EAN13", "003600029145"},
    {"upca", BARCODE_UPCA, "03600029145", barcode::grey::DecodeEan13, true, true, true, true, "UPCA", "036000291452"},
    {"upca no check", BARCODE_UPCA, "03600029145", barcode::grey::DecodeEan13, false, true, true, false, "UPCA", "03600029145"},
    {"ean8", BARCODE_EANX, "5512345", barcode::grey::DecodeEan8, false, true, false, true, "EAN8", "55123457"},
    {"upce expanded", BARCODE_UPCE, "0123456", barcode::grey::DecodeUpce, true, true, false, true, "UPCE", "012345000065"},
    {"upce expanded no check", BARCODE_UPCE, "0123456", barcode::grey::DecodeUpce, false, true, false, true, "UPCE", "01234500006"},
    {"upce eight digits", BARCODE_UPCE, "0123456", barcode::grey::DecodeUpce, false, false, false, true, "UPCE", "01234565"},
    {"upce ending 3", BARCODE_UPCE, "0123453", barcode::grey::DecodeUpce, true, true, false, true, "UPCE", "012300000451"},
    {"upce ending 4", BARCODE_UPCE, "0123444", barcode::grey::DecodeUpce, true, false, false, true, "UPCE", "01234446"},
    {"upce system 1", BARCODE_UPCE, "1123456", barcode::grey::DecodeUpce, true, true, false, true, "UPCE", "112345000062"},
    {"upce system 1 eight", BARCODE_UPCE, "1654320", barcode::grey::DecodeUpce, false, false, false, true, "UPCE", "16543205"},
};

TEST(GreyUpcEan, TextFormsFollowTheOptions) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.show_check_digit = c.show_check;
        options.upce_as_ean13 = c.upce_as_ean13;
        options.upca = c.upca;
        options.ean13 = c.ean13;
        const std::vector<float> widths = testsupport::ZintModuleWidths(c.symbology, c.data, 10);
        SymbolRead read;
        const bool ok = DecodeAt1(c.decode, widths, options, &read);
        if (c.type == nullptr) {
            EXPECT_FALSE(ok) << read.text;
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.text, c.text);
        EXPECT_TRUE(read.checked);
        EXPECT_EQ(read.first, 1u);
        EXPECT_EQ(read.end, widths.size() - 1);
    }
}

// Ink spread shifts every edge of a bar outwards; perspective scales the
// symbol from one end to the other. Similar edges and per-digit scaling read
// through both.
TEST(GreyUpcEan, ReadsThroughInkSpreadAndScaleDrift) {
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_EANX, "978020137962", 10);
    struct Case { float spread, scale, drift; };
    const Case cases[] = {{0.35f, 1.0f, 0.0f}, {-0.35f, 1.0f, 0.0f}, {0.0f, 1.7f, 0.25f}, {0.3f, 2.3f, -0.2f}};
    for (const Case& c : cases) {
        std::vector<float> widths = testsupport::WithInkSpread(clean, c.spread);
        // Scale grows linearly along the line by drift (a fraction) over the symbol.
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] *= c.scale * (1.0f + c.drift * static_cast<float>(i) / static_cast<float>(widths.size()));
        SymbolRead read;
        ASSERT_TRUE(DecodeAt1(barcode::grey::DecodeEan13, widths, DecodeOptions(), &read))
            << "spread " << c.spread << " scale " << c.scale << " drift " << c.drift;
        EXPECT_EQ(read.text, "978020137962");
    }
}

TEST(GreyUpcEan, RefusesBrokenSymbols) {
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_EANX, "590123412345", 10);
    SymbolRead read;
    // A digit swapped for another of its set: the check digit fails. Digit 2
    // (set A "2": 2 1 2 2) becomes "1" (2 2 2 1) at elements 8..11.
    std::vector<float> wrong = clean;
    wrong[9] = 2.0f;
    wrong[11] = 1.0f;
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeEan13, wrong, DecodeOptions(), &read));
    // A bar two modules before the start guard: no quiet zone. (At the
    // line's start, where the picture may be cut, one module does.)
    std::vector<float> crowded = {10.0f, 1.0f};
    crowded.insert(crowded.end(), clean.begin(), clean.end());
    crowded[2] = 2.0f;
    EXPECT_FALSE(barcode::grey::DecodeEan13(ElementLine{crowded.data(), crowded.size()}, 3, DecodeOptions(), &read));
    crowded[2] = 10.0f;
    EXPECT_TRUE(barcode::grey::DecodeEan13(ElementLine{crowded.data(), crowded.size()}, 3, DecodeOptions(), &read));
    std::vector<float> cropped = clean;
    cropped[0] = 1.0f;
    EXPECT_TRUE(DecodeAt1(barcode::grey::DecodeEan13, cropped, DecodeOptions(), &read));
    cropped[0] = 0.5f;
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeEan13, cropped, DecodeOptions(), &read));
    // Cut short: the end guard is missing.
    std::vector<float> cut(clean.begin(), clean.end() - 4);
    cut.push_back(20.0f);
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeEan13, cut, DecodeOptions(), &read));
    // The other families do not read it, and it is not read backwards.
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeEan8, clean, DecodeOptions(), &read));
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeUpce, clean, DecodeOptions(), &read));
    const std::vector<float> reversed(clean.rbegin(), clean.rend());
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeEan13, reversed, DecodeOptions(), &read));
}

TEST(GreyUpcEan, GuardBarCutByThePicturesEdge) {
    // The picture's edge cuts into the start (or end) guard's outer bar: the
    // line starts (ends) inside it, and what is left of the bar joins the
    // space beside it in one element that reaches the line's end. EAN-13
    // and UPC-A read so; a sliver of the bar, or none, is no guard; the check
    // digit still decides, and the shorter families do not read so.
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_EANX, "590123412345", 10);
    std::vector<float> wrong = clean;  // the "2" at elements 8..11 read as "1"
    wrong[9] = 2.0f;
    wrong[11] = 1.0f;
    // widths[1 .. 59] are the symbol's, widths[0] and widths[60] the quiet zones.
    auto cut = [](std::vector<float> w, float before, float after) {
        if (after > 0.0f) {
            w[58] += w[59] - after;  // the end guard's last space and what is left of its bar
            w.resize(59);
        }
        if (before > 0.0f) {
            w[2] += w[1] - before;
            w.erase(w.begin(), w.begin() + 2);
        }
        return w;
    };
    // Where it is read, the line's elements: the first digit's, and one past
    // the symbol's (the line's end where a joined element ends it).
    const struct {
        const char* name;
        std::vector<float> widths;
        bool read;
        size_t first_digit, end;
    } cases[] = {
        {"half the first bar cut off", cut(clean, 0.5f, 0.0f), true, 2, 58},
        {"half the last bar cut off", cut(clean, 0.0f, 0.5f), true, 4, 59},
        {"both", cut(clean, 0.4f, 0.6f), true, 2, 57},
        {"a sliver of the first bar left", cut(clean, 0.85f, 0.0f), false, 0, 0},
        {"no first bar at all", cut(clean, 1.0f, 0.0f), false, 0, 0},
        {"a wrong digit", cut(wrong, 0.5f, 0.0f), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolRead read;
        ASSERT_EQ(DecodeAt1(barcode::grey::DecodeEan13, c.widths, DecodeOptions(), &read), c.read);
        if (!c.read) continue;
        EXPECT_EQ(read.text, "590123412345");
        EXPECT_EQ(read.chars.front().element, c.first_digit);
        EXPECT_EQ(read.end, c.end);
    }
    const std::vector<float> ean8 = testsupport::ZintModuleWidths(BARCODE_EANX, "5512345", 10);
    std::vector<float> ean8_cut(ean8.begin() + 2, ean8.end());
    ean8_cut[0] += 0.5f;
    SymbolRead read;
    EXPECT_TRUE(DecodeAt1(barcode::grey::DecodeEan8, ean8, DecodeOptions(), &read));
    EXPECT_FALSE(DecodeAt1(barcode::grey::DecodeEan8, ean8_cut, DecodeOptions(), &read));
}

// The guards' and quiet zones' widths near their limits, at random: a frame
// is found exactly where the plain tests (quiet zones in modules of the
// symbol's mean, each guard's similar-edge sums) pass, so the rejections
// made before the symbol's sum drop no start those tests keep.
TEST(GreyUpcEan, GuardsAndQuietZonesNearTheirLimitsFrameAsThePlainTestsSay) {
    const uint8_t ones[] = {1, 1, 1, 1, 1, 1};
    const struct {
        const char* name;
        int symbology;
        const char* data;
        barcode::grey::Family family;
        size_t elements, left;  // left: digits before the middle guard, 0 for none
        int32_t modules;
        size_t end_guard;       // elements of the end guard
        float trail;            // quiet modules after it
    } families[] = {
        {"ean13", BARCODE_EANX, "590123412345", barcode::grey::Family::kEan13, 59, 6, 95, 3, 3.0f},
        {"ean8", BARCODE_EANX, "5512345", barcode::grey::Family::kEan8, 43, 4, 67, 3, 3.0f},
        {"upce", BARCODE_UPCE, "0123456", barcode::grey::Family::kUpce, 33, 0, 51, 6, 5.0f},
    };
    std::mt19937 random(7);
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        const std::vector<float> exact = testsupport::ZintModuleWidths(f.symbology, f.data, 10);
        ASSERT_EQ(exact.size(), f.elements + 2);
        std::uniform_real_distribution<float> shift(-0.45f, 0.45f), quiet(2.0f, 6.0f);
        int framed = 0, refused = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            // A bar and a space before the symbol, so that the leading quiet
            // zone is measured.
            std::vector<float> w = {20.0f, 1.0f};
            w.insert(w.end(), exact.begin(), exact.end());
            w.push_back(20.0f);
            const size_t start = 3, after = start + f.elements;
            std::vector<size_t> guards = {start, start + 1, start + 2};
            for (size_t k = 0; k < f.end_guard; ++k) guards.push_back(after - f.end_guard + k);
            if (f.left != 0)
                for (size_t k = 0; k < 5; ++k) guards.push_back(start + 3 + 4 * f.left + k);
            for (size_t g : guards) w[g] += shift(random);
            w[start - 1] = quiet(random) - 1.0f;
            w[after] = quiet(random);
            const ElementLine line{w.data(), w.size()};
            const float module = line.Sum(start, f.elements) / static_cast<float>(f.modules);
            bool expected = w[start - 1] >= 3.0f * module && w[after] >= f.trail * module &&
                            barcode::grey::FitsPattern(&w[start], ones, 3, module, 0.7f) &&
                            barcode::grey::FitsPattern(&w[after - f.end_guard], ones, f.end_guard, module, 0.7f);
            if (f.left != 0) expected = expected && barcode::grey::FitsPattern(&w[start + 3 + 4 * f.left], ones, 5, module, 0.7f);
            SymbolRead frame;
            ASSERT_EQ(barcode::grey::FindEanFrame(f.family, line, start, &frame), expected) << trial;
            ++(expected ? framed : refused);
        }
        // Both sides of the limits are reached.
        EXPECT_GT(framed, 100);
        EXPECT_GT(refused, 100);
    }
}

}  // namespace
