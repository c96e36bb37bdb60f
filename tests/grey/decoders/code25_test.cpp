// SPDX-License-Identifier: Apache-2.0
// The grey-level 2 of 5 decoders, interleaved on zint symbols and plain on
// hand-drawn ones: print distortions, digit counts, ratio and quiet-zone
// limits, no partial reads, and silence on clutter.
#include <gtest/gtest.h>

#include <zint.h>

#include <limits>
#include <string>
#include <vector>

#include "draw_symbols.h"
#include "grey_reads.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeCode25Interleaved;
using barcode::grey::DecodeCode25NonInterleaved;
using greytest::DecodeFirst;
using greytest::Widths;

Widths Plain(const std::string& digits, int wide = 25, float quiet = 120.0f) {
    return greytest::FromDrawn(testsupport::Code25PlainWidths(digits, 10, wide), quiet);
}

Widths Interleaved(const std::string& digits, int wide = 30, float quiet = 120.0f) {
    return greytest::FromDrawn(testsupport::Code25InterleavedWidths(digits, 10, wide), quiet);
}

TEST(GreyCode25, ReadsSymbolsUnderPrintDistortions) {
    const struct {
        const char* type;
        const char* digits;
        Widths exact;  // narrow 10
    } cases[] = {
        {"CODE25", "12345678", greytest::ZintWidths(BARCODE_C25INTER, "12345678")},  // zint: wide 30
        {"CODE25", "0123456789", greytest::ZintWidths(BARCODE_C25INTER, "0123456789")},
        {"CODE25", "9876543210", Interleaved("9876543210", 20)},
        {"CODE25NI", "0123456789", Plain("0123456789", 20)},
        {"CODE25NI", "98765432", Plain("98765432", 30)},
    };
    for (const auto& c : cases) {
        const bool interleaved = std::string(c.type) == "CODE25";
        for (const greytest::Distorted& d : greytest::PrintDistortions(c.exact, 10.0f)) {
            SCOPED_TRACE(std::string(c.type) + " " + c.digits + ", " + d.name);
            barcode::grey::SymbolRead read;
            EXPECT_EQ(DecodeFirst(interleaved ? DecodeCode25Interleaved : DecodeCode25NonInterleaved, d.widths,
                                  barcode::grey::DecodeOptions(), &read),
                      c.digits);
            EXPECT_EQ(read.type, c.type);
            EXPECT_EQ(read.first, 1u);
            EXPECT_EQ(read.end, d.widths.size() - 1);
            EXPECT_FALSE(read.checked);
            ASSERT_EQ(read.chars.size(), std::string(c.digits).size());
            EXPECT_EQ(read.chars[1].element, interleaved ? 6u : 11u);
            // The other layout reads nothing.
            EXPECT_EQ(DecodeFirst(interleaved ? DecodeCode25NonInterleaved : DecodeCode25Interleaved, d.widths), "");
        }
    }
}

TEST(GreyCode25, DigitCountsAndLengthRules) {
    const struct {
        const char* digits;
        bool interleaved;
        int min_length;
        const char* text;
    } cases[] = {
        {"12", true, 1, ""},  // four digits at least
        {"1234", true, 4, "1234"},
        {"123456", true, 8, ""},
        {"12345", false, 1, ""},  // an even count, as the engine reads the plain layout
        {"123456", false, 4, "123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        barcode::grey::DecodeOptions options;
        options.min_length = c.min_length;
        EXPECT_EQ(c.interleaved ? DecodeFirst(DecodeCode25Interleaved, Interleaved(c.digits), options)
                                : DecodeFirst(DecodeCode25NonInterleaved, Plain(c.digits), options),
                  c.text);
    }
}

TEST(GreyCode25, RatioAndQuietZoneLimits) {
    const struct {
        const char* name;
        int wide;           // narrow 10; at 30 the symbol is 63 narrow widths long: six needed
        float lead, trail;  // pixels
        bool framed;        // false: the quiet zones reach the ends of the line
        bool read;
    } cases[] = {
        {"ratio 2", 20, 120, 120, true, true},
        {"ratio 3.5", 35, 120, 120, true, true},
        {"ratio 1.4", 14, 120, 120, true, false},
        {"ratio 4.5", 45, 120, 120, true, false},
        {"six narrow each side", 30, 60, 60, true, true},
        {"leading five", 30, 50, 60, true, false},
        {"trailing five", 30, 60, 50, true, false},
        // A start pattern occurs among digits too: the line's end is no quiet zone.
        {"cut at the line's start", 30, 0, 60, false, false},
        {"cut at the line's end", 30, 60, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = Interleaved("123456", c.wide);
        const size_t start = greytest::WithQuietZones(&w, c.lead, c.trail, c.framed);
        EXPECT_EQ(greytest::DecodeAt(DecodeCode25Interleaved, w, start), c.read ? "123456" : "");
    }
}

TEST(GreyCode25, OnlyWholeSymbolsAreRead) {
    const Widths w = greytest::ZintWidths(BARCODE_C25INTER, "12345678901234");
    EXPECT_EQ(greytest::DecodeAnywhere(DecodeCode25Interleaved, w), std::vector<std::string>{"12345678901234"});
    for (size_t n = 1; n < w.size(); ++n) {
        const Widths cut(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode25Interleaved, cut).empty()) << n;
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode25NonInterleaved, cut).empty()) << n;
    }
}

TEST(GreyCode25, SilentOnClutterAndOtherSymbologies) {
    EXPECT_EQ(greytest::ClutterReads(16390, {BARCODE_CODE128, BARCODE_EANX, BARCODE_CODE39, BARCODE_CODABAR},
                                     {DecodeCode25Interleaved, DecodeCode25NonInterleaved}),
              0u);
}

TEST(GreyCode25, WidthsThatAreNoLengthsReadNothing) {
    const Widths good = Interleaved("123456");
    ASSERT_EQ(DecodeFirst(DecodeCode25Interleaved, good), "123456");
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
        Widths w = good;
        w[13] = bad;
        EXPECT_EQ(DecodeFirst(DecodeCode25Interleaved, w), "") << bad;
        w = good;
        w.front() = bad;  // the quiet zone
        EXPECT_EQ(DecodeFirst(DecodeCode25Interleaved, w), "") << bad;
    }
}

// ---- Whole reads through grey::Read ----------------------------------------

TEST(GreyCode25Read, PhotoConditions) {
    // At 2:1 the edges of 1.3-pixel modules are placed too roughly to tell
    // narrow from wide; such symbols are read from 1.5-pixel modules on.
    for (int wide : {2, 3}) {
      const std::vector<int> modules = greytest::ZintModules(BARCODE_C25INTER, "0123456789", wide);
      for (const greytest::Picture& p : greytest::PhotoConditions(modules, wide == 2 ? 1.5 : 1.3)) {
        SCOPED_TRACE(std::to_string(wide) + ":1, " + p.name);
        const auto results = greytest::ReadGrey(p.image);
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].type, "CODE25");
        EXPECT_EQ(results[0].text, "0123456789");
        EXPECT_GE(results[0].lines, 2);
      }
    }
}

TEST(GreyCode25Read, PlainLayoutOnlyWhenAsked) {
    const testsupport::GreyImage image = testsupport::Blurred(
        testsupport::ToGrey(testsupport::DrawCode25Plain("87654321", 3, 8, 80, 40)), 1.0);
    EXPECT_TRUE(greytest::ReadGrey(image).empty());
    barcode::grey::Options options;
    options.code25ni = true;
    const auto results = greytest::ReadGrey(image, options);
    ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
    EXPECT_EQ(results[0].type, "CODE25NI");
    EXPECT_EQ(results[0].text, "87654321");
}

TEST(GreyCode25Read, SilentOnPicturesWithoutABarcode) {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.codabar = false;
    options.code25ni = true;
    for (uint32_t seed : {1u, 2u, 3u})
        for (const greytest::Picture& p : greytest::ClutterPictures(seed)) {
            const auto results = greytest::ReadGrey(p.image, options);
            EXPECT_TRUE(results.empty()) << p.name << ", seed " << seed << ": " << greytest::Describe(results);
        }
}

}  // namespace
