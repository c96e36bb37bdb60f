// SPDX-License-Identifier: Apache-2.0
// The grey-level 2 of 5 decoders, interleaved on zint symbols and plain on
// hand-drawn ones: print distortions, digit counts, ratio and quiet-zone
// limits, no partial reads, and silence on clutter.
#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <vector>

#include "draw_symbols.h"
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
        int wide;           // narrow 10
        float lead, trail;  // pixels
        bool read;
    } cases[] = {
        {"ratio 2", 20, 120, 120, true},         {"ratio 3.5", 35, 120, 120, true},
        {"ratio 1.5", 15, 120, 120, false},      {"ratio 4.5", 45, 120, 120, false},
        {"ten narrow each side", 30, 100, 100, true}, {"leading eight", 30, 80, 100, false},
        {"trailing eight", 30, 100, 80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = Interleaved("123456", c.wide);
        w.front() = c.lead;
        w.back() = c.trail;
        EXPECT_EQ(DecodeFirst(DecodeCode25Interleaved, w), c.read ? "123456" : "");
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
    std::vector<Widths> lines = greytest::ClutterLines(16390, 400);
    for (int symbology : {BARCODE_CODE128, BARCODE_EANX, BARCODE_CODE39, BARCODE_CODABAR}) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        const Widths w = greytest::ZintWidths(symbology, data, 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(greytest::Spread(w, spread));
    }
    barcode::grey::DecodeOptions options;
    options.min_length = 1;
    size_t reads = 0;
    for (const Widths& w : lines)
        reads += greytest::DecodeAnywhere(DecodeCode25Interleaved, w, options).size() +
                 greytest::DecodeAnywhere(DecodeCode25NonInterleaved, w, options).size();
    EXPECT_EQ(reads, 0u);
}

}  // namespace
