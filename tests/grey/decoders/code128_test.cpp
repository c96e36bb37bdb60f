// SPDX-License-Identifier: Apache-2.0
// The Code 128 decoder on element widths taken from zint symbols: sets A, B
// and C with every symbol character, control characters, FNC4 extended
// characters, GS1-128 with FNC1, length limits and a failing check character.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "grey_image.h"
#include "test_image.h"

namespace {

using barcode::grey::DecodeOptions;
using barcode::grey::ElementLine;
using barcode::grey::SymbolRead;

// Each test has zint draw a known text, passes the element widths to DecodeCode128 and compares
// what comes back. Decoding starts at index 1, the first bar, because element 0 is the leading
// space. The helpers below build inputs that take the character sets in pieces, and the later
// tests distort or reorder a good line to see whether it is still read or refused.
bool Decode(const std::vector<float>& widths, SymbolRead* read, const DecodeOptions& options = DecodeOptions()) {
    return barcode::grey::DecodeCode128(ElementLine{widths.data(), widths.size()}, 1, options, read);
}

// Characters lo to hi - 1 (a symbol holds at most 60 symbol characters).
std::string Characters(int lo, int hi) {
    std::string s;
    for (int c = lo; c < hi; ++c) s += static_cast<char>(c);
    return s;
}

// The result has 33 characters, with NUL as the second. It must stay a std::string throughout,
// since a C string would end after the "A".
std::string AllControls() {
    std::string s = "A";
    for (int c = 0; c < 32; ++c) s += static_cast<char>(c);
    return s;
}

std::string DigitPairs(int lo, int hi) {
    std::string s;
    // Writing tens and units separately keeps the leading zero: 7 gives "07". Fifty pairs make 100
    // digits.
    for (int v = lo; v < hi; ++v) s += std::to_string(v / 10) + std::to_string(v % 10);
    return s;
}

TEST(GreyCode128, TextsComeBackExactly) {
    // data is what zint encodes and text what must be read. They differ for GS1: the brackets
    // around the identifiers go, and the variable-length field 10 ends in \x1d, while the
    // fixed-length 01 needs no separator.
    struct Case { const char* name; int symbology; std::string data, text; bool gs1; };
    const Case cases[] = {
        {"set B, first half", BARCODE_CODE128, Characters(32, 80), Characters(32, 80), false},
        {"set B, second half", BARCODE_CODE128, Characters(80, 128), Characters(80, 128), false},
        {"set A, control characters", BARCODE_CODE128, AllControls(), AllControls(), false},
        {"set C, pairs 00-49", BARCODE_CODE128, DigitPairs(0, 50), DigitPairs(0, 50), false},
        {"set C, pairs 50-99", BARCODE_CODE128, DigitPairs(50, 100), DigitPairs(50, 100), false},
        {"sets mixed with shifts", BARCODE_CODE128, "ab\x01" "c12345678\tZ", "ab\x01" "c12345678\tZ", false},
        {"one extended character", BARCODE_CODE128, "caf\xe9", "caf\xe9", false},
        {"extended run (double FNC4)", BARCODE_CODE128, "\xc0\xc1\xc2\xc3\xc4\xc5\xe0", "\xc0\xc1\xc2\xc3\xc4\xc5\xe0", false},
        {"extended run, then ASCII", BARCODE_CODE128, "\xc0\xc1\xc2\xc3\xc4\xc5xyzw1", "\xc0\xc1\xc2\xc3\xc4\xc5xyzw1", false},
        {"GS1 with a separator", BARCODE_GS1_128, "[10]AB-123[17]140704", "10AB-123\x1d" "17140704", true},
        {"GS1 fixed fields", BARCODE_GS1_128, "[01]09501101530003[17]140704", "0109501101530003" "17140704", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> widths = testsupport::ZintModuleWidths(c.symbology, c.data, 12);
        SymbolRead read;
        DecodeOptions options;
        // The digit-pair cases return 100 characters, so the limit is raised well above that.
        options.max_length = 999;
        ASSERT_TRUE(Decode(widths, &read, options));
        EXPECT_EQ(read.type, "CODE128");
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.gs1, c.gs1);
        EXPECT_TRUE(read.checked);
        EXPECT_EQ(read.end, widths.size() - 1);
    }
}

TEST(GreyCode128, ReadsThroughInkSpread) {
    // Spread in either direction leaves a bar plus its neighbouring space unchanged, although the
    // single widths move.
    for (float spread : {-0.4f, 0.4f}) {
        const std::vector<float> widths = testsupport::WithInkSpread(testsupport::ZintModuleWidths(BARCODE_CODE128, "Grey 2026", 12), spread);
        SymbolRead read;
        ASSERT_TRUE(Decode(widths, &read)) << spread;
        EXPECT_EQ(read.text, "Grey 2026");
    }
}

TEST(GreyCode128, RefusesWrongChecksAndLengths) {
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_CODE128, "ABCD", 12);
    SymbolRead read;
    // Two data characters swapped: every pattern valid, the check fails.
    std::vector<float> swapped = clean;
    // Element 0 is the space and 1 to 6 the start character, so A fills 7 to 12 and B 13 to 18.
    // Their weighted sum changes from 33 + 2 * 34 = 101 to 34 + 2 * 33 = 100, which breaks the
    // modulo 103 check.
    std::swap_ranges(swapped.begin() + 7, swapped.begin() + 13, swapped.begin() + 13);
    EXPECT_FALSE(Decode(swapped, &read));
    // Too short or too long for the options.
    DecodeOptions options;
    options.min_length = 5;
    EXPECT_FALSE(Decode(clean, &read, options));
    // Lowered again so that only the upper limit can refuse the four characters.
    options.min_length = 1;
    options.max_length = 3;
    EXPECT_FALSE(Decode(clean, &read, options));
    // Backwards it is no symbol.
    const std::vector<float> reversed(clean.rbegin(), clean.rend());
    EXPECT_FALSE(Decode(reversed, &read));
}

}  // namespace
