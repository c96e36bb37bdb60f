// SPDX-License-Identifier: Apache-2.0
// The grey-level Code 39 decoder on element widths from zint and hand-drawn
// symbols: print distortions, ratio and quiet-zone limits, the start/stop,
// check-character and full-ASCII options, and silence on clutter.
#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <vector>

#include "code39_draw.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeCode39;
using greytest::DecodeFirst;
using greytest::Widths;

// Hand-drawn characters (stars included as given) at narrow 10 behind quiet
// zones of quiet narrow widths.
Widths Drawn(const std::string& chars, int wide = 25, float quiet = 12.0f) {
    return greytest::FromDrawn(testsupport::Code39Widths(chars, 10, wide), quiet * 10.0f);
}

TEST(GreyCode39, ReadsZintSymbolsUnderPrintDistortions) {
    const char* const texts[] = {"CODE39", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "-. $/+%", "A1"};
    for (const char* text : texts) {
        const Widths exact = greytest::ZintWidths(BARCODE_CODE39, text);  // narrow 10, wide 20
        for (const greytest::Distorted& c : greytest::PrintDistortions(exact, 10.0f)) {
            SCOPED_TRACE(std::string(text) + ", " + c.name);
            barcode::grey::DecodeOptions options;
            options.min_length = 1;
            barcode::grey::SymbolRead read;
            EXPECT_EQ(DecodeFirst(DecodeCode39, c.widths, options, &read), text);
            EXPECT_EQ(read.type, "CODE39");
            EXPECT_EQ(read.first, 1u);
            EXPECT_EQ(read.end, c.widths.size() - 1);
            EXPECT_FALSE(read.checked);
            ASSERT_EQ(read.chars.size(), std::string(text).size());
            EXPECT_EQ(read.chars[0].element, 11u);  // behind the start character and its gap
            for (const auto& ch : read.chars) EXPECT_GT(ch.confidence, 0.2f);
        }
    }
}

TEST(GreyCode39, WideToNarrowRatioLimits) {
    const struct {
        int wide;  // narrow is 10
        bool read;
    } cases[] = {{15, false}, {20, true}, {30, true}, {35, true}, {45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("wide " + std::to_string(c.wide));
        EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("*AB12*", c.wide)), c.read ? "AB12" : "");
    }
}

TEST(GreyCode39, QuietZonesInNarrowWidths) {
    const std::string long_text(20, 'K');
    const struct {
        const char* name;
        std::string chars;
        float lead, trail;  // in narrow widths
        bool read;
    } cases[] = {
        {"short, ten each side", "*AB12*", 10.0f, 10.0f, true},
        {"short, leading nine", "*AB12*", 9.0f, 10.0f, false},
        {"short, trailing nine", "*AB12*", 10.0f, 9.0f, false},
        {"long, six each side", "*" + long_text + "*", 6.0f, 6.0f, true},
        {"long, leading four", "*" + long_text + "*", 4.0f, 6.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = Drawn(c.chars);
        w.front() = c.lead * 10.0f;
        w.back() = c.trail * 10.0f;
        barcode::grey::DecodeOptions options;
        options.max_length = 30;
        EXPECT_EQ(DecodeFirst(DecodeCode39, w, options), c.read ? c.chars.substr(1, c.chars.size() - 2) : "");
    }
}

TEST(GreyCode39, StartStopOptionAndLengthRules) {
    const struct {
        const char* chars;
        bool need_start_stop;
        int min_length;
        const char* text;  // "" = refused
    } cases[] = {
        {"*ABCD*", true, 4, "ABCD"},
        {"*ABC*", true, 4, ""},
        {"*A*", true, 1, ""},  // one character between the stars is too little
        {"*AB*", true, 1, "AB"},
        {"*ABCD", true, 4, ""},     // no stop
        {"ABCDEFG", true, 4, ""},   // no start
        {"*ABCD*EF*", true, 4, ""},  // the first star ends the symbol, and no quiet zone follows it
        {"ABCDEFG", false, 4, "ABCDEFG"},
        {"ABCDEF", false, 4, ""},  // seven characters at least without start/stop
        {"*ABCDE*", false, 4, "*ABCDE*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chars);
        barcode::grey::DecodeOptions options;
        options.code39_need_start_stop = c.need_start_stop;
        options.min_length = c.min_length;
        EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn(c.chars), options), c.text);
    }
    barcode::grey::DecodeOptions options;
    options.max_length = 5;
    EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("*ABCDE*"), options), "ABCDE");
    EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("*ABCDEF*"), options), "");
}

TEST(GreyCode39, CheckCharacterRequiredVerifiedAndRemoved) {
    // zint appends the mod-43 check character: 'W' for CODE39.
    const Widths with_check = greytest::ZintWidths(BARCODE_CODE39, "CODE39", 10, 1);
    barcode::grey::DecodeOptions check;
    check.code39_check_character = true;
    barcode::grey::SymbolRead read;
    EXPECT_EQ(DecodeFirst(DecodeCode39, with_check, check, &read), "CODE39");
    EXPECT_TRUE(read.checked);
    ASSERT_EQ(read.chars.size(), 7u);  // the check character is among the characters
    EXPECT_EQ(read.chars.back().value, 32);
    EXPECT_EQ(DecodeFirst(DecodeCode39, with_check), "CODE39W");

    const struct {
        const char* chars;
        const char* text;
    } cases[] = {{"*CODE39W*", "CODE39"}, {"*CODE39V*", ""}, {"*CODE39*", ""}, {"*W*", ""}, {"*CODE3/9W*", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chars);
        barcode::grey::DecodeOptions options = check;
        options.min_length = 1;
        EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn(c.chars), options), c.text);
    }
}

TEST(GreyCode39, FullAsciiConversion) {
    const Widths w = greytest::ZintWidths(BARCODE_EXCODE39, "Ab+c!");
    barcode::grey::DecodeOptions options;
    EXPECT_EQ(DecodeFirst(DecodeCode39, w, options), "A+B/K+C/A");
    options.code39_full_ascii = true;
    EXPECT_EQ(DecodeFirst(DecodeCode39, w, options), "Ab+c!");
    // A text that is not in full-ASCII form stays as read.
    EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("*AB+1*"), options), "AB+1");
}

TEST(GreyCode39, SilentOnClutterAndOtherSymbologies) {
    std::vector<Widths> lines = greytest::ClutterLines(39, 400);
    for (int symbology : {BARCODE_CODE128, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER}) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        const Widths w = greytest::ZintWidths(symbology, data, 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(greytest::Spread(w, spread));
    }
    for (bool start_stop : {true, false}) {
        barcode::grey::DecodeOptions options;
        options.code39_need_start_stop = start_stop;
        size_t reads = 0;
        for (const Widths& w : lines) reads += greytest::DecodeAnywhere(DecodeCode39, w, options).size();
        EXPECT_EQ(reads, 0u) << (start_stop ? "with" : "without") << " start/stop";
    }
}

TEST(GreyCode39, NoReadStartsInsideASymbol) {
    const Widths w = Drawn("*CODE39*");
    EXPECT_EQ(greytest::DecodeAnywhere(DecodeCode39, w), std::vector<std::string>{"CODE39"});
    // Cut lines: the decoder keeps to the elements it is given.
    for (size_t n = 1; n < w.size(); ++n) {
        const Widths cut(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCode39, cut).empty()) << n;
    }
}

}  // namespace
