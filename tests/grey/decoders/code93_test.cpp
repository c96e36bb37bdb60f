// SPDX-License-Identifier: Apache-2.0
// The Code 93 decoder on element widths of zint symbols (every character,
// full ASCII, ink spread, bad check characters, texts not in full ASCII,
// lines cut at the picture's edge), and whole reads through grey::Read under
// the conditions of photographs and on pictures without a Code 93 symbol.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "grey_reads.h"
#include "symbology/code93.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeCode93;
using barcode::grey::DecodeOptions;
using greytest::DecodeFirst;
using greytest::Widths;
namespace code93 = barcode::symbology::code93;

constexpr int kPx = 10;  // pixels per module of the drawn symbols

// zint's widths of one character value, in pixels: the first data character
// of a symbol whose first character zint writes with that value.
std::vector<int> CharWidths(int32_t value) {
    static const char kPlain[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    static const char* const kShifted[] = {"\x01", "\x1b", "!", "a"};  // ($) (%) (/) (+)
    const std::string data = value >= code93::kStartStop  ? std::string("0")
                             : value < code93::kShiftDollar ? std::string(1, kPlain[value])
                                                            : kShifted[value - code93::kShiftDollar];
    const Widths w = greytest::ZintWidths(BARCODE_CODE93, data, kPx);
    std::vector<int> out;
    for (size_t i = value == code93::kStartStop ? 1 : 7, n = 0; n < 6; ++i, ++n) out.push_back(static_cast<int>(w[i]));
    return out;
}

// A symbol of the data values drawn from zint's character widths, with the
// check characters given (or computed when -1).
Widths Drawn(const std::vector<int32_t>& data, int32_t c = -1, int32_t k = -1) {
    std::vector<int32_t> values = data;
    values.push_back(c >= 0 ? c : code93::CheckValue(values, values.size(), 20));
    values.push_back(k >= 0 ? k : code93::CheckValue(values, values.size(), 15));
    std::vector<int> px = CharWidths(code93::kStartStop);
    for (int32_t v : values)
        for (int x : CharWidths(v)) px.push_back(x);
    for (int x : CharWidths(code93::kStartStop)) px.push_back(x);
    px.push_back(kPx);  // the termination bar
    return greytest::FromDrawn(px, 12.0f * kPx);
}

std::string Ascii(int lo, int hi) {
    std::string s;
    for (int c = lo; c < hi; ++c) s += static_cast<char>(c);
    return s;
}

TEST(GreyCode93, TextsComeBackExactly) {
    DecodeOptions options;
    options.min_length = 1;
    options.max_length = 999;
    // Long symbols as drawn and with ink spread; short ones also at 1.3-pixel
    // modules with noisy edges, where one line misreads a long one now and then.
    const struct {
        std::string data;
        bool small;
    } cases[] = {
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", false}, {Ascii(1, 32), false},
        {Ascii(32, 80), false}, {Ascii(80, 128), false},
        {"HELLO93", true}, {"Z", true}, {std::string("A\0B", 3), true}, {"a+b/c", true},
    };
    for (const auto& c : cases) {
        const std::string& data = c.data;
        SCOPED_TRACE(data);
        const Widths exact = greytest::ZintWidths(BARCODE_CODE93, data, kPx);
        std::vector<greytest::Distorted> lines = greytest::PrintDistortions(exact, kPx);
        if (!c.small) lines.resize(3);
        for (const greytest::Distorted& d : lines) {
            SCOPED_TRACE(d.name);
            barcode::grey::SymbolRead read;
            ASSERT_EQ(DecodeFirst(DecodeCode93, d.widths, options, &read), data);
            EXPECT_EQ(read.type, "CODE93");
            EXPECT_TRUE(read.checked);
            EXPECT_EQ(read.end, exact.size() - 1);
        }
    }
}

TEST(GreyCode93, BothCheckCharactersAreVerified) {
    const std::vector<int32_t> data{17, 14, 21, 21, 24, 9, 3};  // HELLO93: C 15, K 45
    ASSERT_EQ(DecodeFirst(DecodeCode93, Drawn(data)), "HELLO93");
    ASSERT_EQ(DecodeFirst(DecodeCode93, Drawn(data, 15, 45)), "HELLO93");
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn(data, 16, 45)), "") << "wrong C";
    // K of the wrong C: every check but C's holds.
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn(data, 16)), "") << "wrong C, K to match";
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn(data, 15, 44)), "") << "wrong K";
    // Two characters swapped: the weights tell them apart.
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn({14, 17, 21, 21, 24, 9, 3}, 15, 45)), "") << "swapped";
}

TEST(GreyCode93, TextsNotInFullAsciiAreRefused) {
    DecodeOptions options;
    options.min_length = 1;
    ASSERT_EQ(DecodeFirst(DecodeCode93, Drawn({46, 10, 46, 11}), options), "ab");
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn({10, 11, 46}), options), "") << "shift at the end";
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn({45, 25, 10}), options), "") << "(/)P";
    EXPECT_EQ(DecodeFirst(DecodeCode93, Drawn({43, 1, 10}), options), "") << "($)1";
}

TEST(GreyCode93, LengthLimitsAndDirection) {
    const Widths w = greytest::ZintWidths(BARCODE_CODE93, "ab1", kPx);
    DecodeOptions options;
    EXPECT_EQ(DecodeFirst(DecodeCode93, w, options), "") << "three characters, four at least";
    options.min_length = 3;
    EXPECT_EQ(DecodeFirst(DecodeCode93, w, options), "ab1") << "limits count the converted text";
    options.max_length = 2;
    options.min_length = 1;
    EXPECT_EQ(DecodeFirst(DecodeCode93, w, options), "");
    const Widths hello = greytest::ZintWidths(BARCODE_CODE93, "HELLO93", kPx);
    EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode93, Widths(hello.rbegin(), hello.rend())).empty());
}

TEST(GreyCode93, QuietZonesAndThePicturesEdge) {
    const Widths w = greytest::ZintWidths(BARCODE_CODE93, "HELLO93", kPx);
    for (bool framed : {false, true}) {
        Widths q = w;
        const size_t start = greytest::WithQuietZones(&q, 4.0f * kPx, 4.0f * kPx, framed);
        EXPECT_EQ(greytest::DecodeAt(DecodeCode93, q, start), "HELLO93") << framed;
        q = w;
        greytest::WithQuietZones(&q, 2.5f * kPx, 12.0f * kPx, true);
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode93, q).empty()) << "short quiet zone before";
        q = w;
        greytest::WithQuietZones(&q, 12.0f * kPx, 2.5f * kPx, true);
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode93, q).empty()) << "short quiet zone after";
    }
    // A line that begins inside the start's first bar and ends inside the
    // termination bar, as on a picture drawn without quiet zones: the edge
    // finder merges each cut bar into the space beside it.
    Widths cut(w.begin() + 2, w.end() - 2);
    cut.front() = w[1] + w[2];
    cut.back() = w[w.size() - 3] + w[w.size() - 2];
    EXPECT_EQ(DecodeFirst(DecodeCode93, cut), "HELLO93");
    // Cut any further, no symbol is left.
    for (size_t drop = 1; drop < 4; ++drop) {
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode93, Widths(cut.begin() + 2 * drop, cut.end())).empty()) << drop;
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode93, Widths(cut.begin(), cut.end() - 2 * drop)).empty()) << drop;
    }
}

TEST(GreyCode93, SilentOnClutterAndOtherSymbologies) {
    std::vector<Widths> lines = greytest::ClutterLines(93, 400);
    for (int symbology : {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER}) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        const Widths w = greytest::ZintWidths(symbology, data, 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(greytest::Spread(w, spread));
    }
    DecodeOptions options;
    options.min_length = 1;
    size_t reads = 0;
    for (const Widths& w : lines) reads += greytest::DecodeAnywhere(DecodeCode93, w, options).size();
    EXPECT_EQ(reads, 0u);
}

TEST(GreyCode93, WidthsThatAreNoLengthsReadNothing) {
    const Widths good = greytest::ZintWidths(BARCODE_CODE93, "HELLO93", kPx);
    const std::vector<size_t> at{size_t{3}, size_t{13}, good.size() - 3, good.size() - 2};
    for (const greytest::Distorted& d : greytest::WidthsThatAreNoLengths(good, at))
        EXPECT_EQ(DecodeFirst(DecodeCode93, d.widths), "") << d.name;
}

// ---- Whole reads through grey::Read ----------------------------------------

barcode::grey::Options Code93Only() {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.code25 = options.codabar = false;
    return options;
}

testsupport::GreyImage Render(const std::string& data, int module_px, int quiet_modules, int rotate = 0) {
    return greytest::RenderGrey(BARCODE_CODE93, data, module_px, quiet_modules, rotate);
}

TEST(GreyCode93Read, PhotoConditions) {
    using namespace testsupport;
    const std::string data = "Code 93\tab";
    const struct {
        const char* name;
        GreyImage image;
    } pictures[] = {
        {"4-pixel modules, blurred", Blurred(Render(data, 4, 10), 1.5)},
        {"2-pixel modules, blurred", Blurred(Render(data, 2, 10), 0.8)},
        {"1.5-pixel modules", Blurred(Scaled(Render(data, 10, 10), 0.15), 0.3)},
        {"noisy, low contrast", WithNoise(WithContrast(Render(data, 3, 10), 60, 200), 10.0)},
        {"turned 90 degrees", Blurred(Render(data, 3, 10, 90), 0.6)},
        {"turned 180 degrees", Blurred(Render(data, 3, 10, 180), 0.6)},
        {"turned 10 degrees", Rotated(Blurred(Render(data, 3, 10), 0.6), 10.0)},
        {"no quiet zones (the picture's edge)", Render(data, 2, 0)},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto results = greytest::ReadGrey(p.image, Code93Only());
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].type, "CODE93");
        EXPECT_EQ(results[0].text, data);
        EXPECT_GE(results[0].lines, 2);
    }
}

TEST(GreyCode93Read, SilentOnPicturesWithoutACode93Symbol) {
    for (const greytest::Picture& p : greytest::PicturesWithout({BARCODE_CODE128, BARCODE_CODE39, BARCODE_EXCODE39,
                                                                 BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER})) {
        const auto results = greytest::ReadGrey(p.image, Code93Only());
        EXPECT_TRUE(results.empty()) << p.name << ": " << greytest::Describe(results);
    }
}

}  // namespace
