// SPDX-License-Identifier: Apache-2.0
// The grey-level Code 39 decoder on element widths from zint and hand-drawn
// symbols: print distortions, ratio and quiet-zone limits, the start/stop,
// check-character and full-ASCII options, and silence on clutter.
#include <gtest/gtest.h>

#include <zint.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "code39_draw.h"
#include "grey_reads.h"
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
    } cases[] = {{14, false}, {16, true}, {20, true}, {35, true}, {45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("wide " + std::to_string(c.wide));
        EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("*AB12*", c.wide)), c.read ? "AB12" : "");
    }
}

TEST(GreyCode39, QuietZonesInNarrowWidths) {
    const std::string short_text = "*AB*";  // 52 narrow widths at ratio 2: about seven needed
    const std::string long_text = "*" + std::string(20, 'K') + "*";  // five needed
    const struct {
        const char* name;
        std::string chars;
        float lead, trail;  // in narrow widths
        bool framed;        // false: the quiet zones reach the ends of the line
        bool need_start_stop;
        bool read;
    } cases[] = {
        {"short, seven each side", short_text, 7.0f, 7.0f, true, true, true},
        {"short, leading six", short_text, 6.0f, 7.0f, true, true, false},
        {"short, trailing six", short_text, 7.0f, 6.0f, true, true, false},
        {"long, five each side", long_text, 5.0f, 5.0f, true, true, true},
        {"long, leading four", long_text, 4.0f, 5.0f, true, true, false},
        {"long, trailing four", long_text, 5.0f, 4.0f, true, true, false},
        {"cut at the line's ends", short_text, 0.0f, 0.0f, false, true, true},
        {"cut, as text without start/stop", long_text, 0.0f, 10.0f, false, false, false},
        {"framed, as text without start/stop", long_text, 10.0f, 10.0f, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = Drawn(c.chars, 20);
        const size_t start = greytest::WithQuietZones(&w, c.lead * 10.0f, c.trail * 10.0f, c.framed);
        barcode::grey::DecodeOptions options;
        options.min_length = 2;
        options.max_length = 30;
        options.code39_need_start_stop = c.need_start_stop;
        const std::string text = c.need_start_stop ? c.chars.substr(1, c.chars.size() - 2) : c.chars;
        EXPECT_EQ(greytest::DecodeAt(DecodeCode39, w, start, options), c.read ? text : "");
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
    // Read from its end a symbol decodes as other characters ('*' backwards
    // is 'P'): without start/stop characters that reading is refused.
    barcode::grey::DecodeOptions plain;
    plain.code39_need_start_stop = false;
    Widths backwards = Drawn("*CODE39*");
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(DecodeFirst(DecodeCode39, backwards, plain), "");
    EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("PCODE39P"), plain), "");
    EXPECT_EQ(DecodeFirst(DecodeCode39, Drawn("PCODE39"), plain), "PCODE39");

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

TEST(GreyCode39, WidthsThatAreNoLengthsReadNothing) {
    const Widths good = Drawn("*CODE39*");
    ASSERT_EQ(DecodeFirst(DecodeCode39, good), "CODE39");
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
        Widths w = good;
        w[13] = bad;
        EXPECT_EQ(DecodeFirst(DecodeCode39, w), "") << bad;
        w = good;
        w.front() = bad;  // the quiet zone
        EXPECT_EQ(DecodeFirst(DecodeCode39, w), "") << bad;
    }
}

// ---- Whole reads through grey::Read ----------------------------------------

TEST(GreyCode39Read, PhotoConditions) {
    // At 2:1 the edges of 1.3-pixel modules are placed too roughly to tell
    // narrow from wide; such symbols are read from 1.5-pixel modules on.
    const struct {
        int symbology;
        const char* data;
        int wide;
        bool full_ascii, check;
        const char* text;
    } symbols[] = {
        {BARCODE_CODE39, "CODE 39-GREY", 2, false, false, "CODE 39-GREY"},
        {BARCODE_CODE39, "CODE 39-GREY", 3, false, false, "CODE 39-GREY"},
        {BARCODE_EXCODE39, "Grey+39", 3, true, false, "Grey+39"},
        {BARCODE_CODE39, "A1B2C3", 3, false, true, "A1B2C3"},
    };
    for (const auto& s : symbols) {
        const std::vector<int> modules = greytest::ZintModules(s.symbology, s.data, s.wide, s.check ? 1 : 0);
        for (const greytest::Picture& p : greytest::PhotoConditions(modules, s.wide == 2 ? 1.5 : 1.3)) {
            SCOPED_TRACE(std::string(s.data) + " at " + std::to_string(s.wide) + ":1, " + p.name);
            barcode::grey::Options options;
            options.code39_full_ascii = s.full_ascii;
            options.code39_check_character = s.check;
            const auto results = greytest::ReadGrey(p.image, options);
            ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
            EXPECT_EQ(results[0].type, "CODE39");
            EXPECT_EQ(results[0].text, s.text);
            EXPECT_GE(results[0].lines, 2);
        }
    }
}

TEST(GreyCode39Read, SilentOnPicturesWithoutABarcode) {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code25 = options.codabar = false;
    options.code39_need_start_stop = false;  // the most permissive Code 39 reading
    for (uint32_t seed : {1u, 2u, 3u})
        for (const greytest::Picture& p : greytest::ClutterPictures(seed)) {
            const auto results = greytest::ReadGrey(p.image, options);
            EXPECT_TRUE(results.empty()) << p.name << ", seed " << seed << ": " << greytest::Describe(results);
        }
}

}  // namespace
