// SPDX-License-Identifier: Apache-2.0
// Code 93 rules of the symbology library: the check characters C and K on
// symbols zint drew, a wrong C or K, and the full-ASCII text of shift pairs
// with the texts that are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "symbology/code93.h"

namespace {

using namespace barcode::symbology::code93;

TEST(Code93, CheckCharactersOfKnownSymbols) {
    // "HELLO93" as zint draws it: data, then C and K.
    const std::vector<int32_t> hello{17, 14, 21, 21, 24, 9, 3, 15, 45};
    EXPECT_EQ(CheckValue(hello, 7, 20), 15);
    EXPECT_EQ(CheckValue(hello, 8, 15), 45);
    EXPECT_TRUE(ChecksFit(hello));
    // 30 data characters: the weights wrap past 20 and 15.
    std::vector<int32_t> long_symbol{29, 14, 28, 29, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11,
                                     12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 9, 32};
    EXPECT_TRUE(ChecksFit(long_symbol));
    struct Case { const char* name; size_t at; int32_t value; };
    for (const Case& c : {Case{"wrong C", 7, 16}, Case{"wrong K", 8, 44}, Case{"wrong data", 0, 18},
                          Case{"start/stop as data", 2, kStartStop}, Case{"no value", 3, -1}}) {
        std::vector<int32_t> bad = hello;
        bad[c.at] = c.value;
        EXPECT_FALSE(ChecksFit(bad)) << c.name;
    }
    EXPECT_FALSE(ChecksFit({15, 45}));  // no data
}

TEST(Code93, FullAsciiText) {
    const int32_t kDollar = 43, kPercent = 44, kSlash = 45, kPlus = 46;
    struct Case { const char* name; std::vector<int32_t> values; std::string text; };
    const Case cases[] = {
        {"plain characters", {0, 9, 10, 35, 36, 37, 38, 39, 40, 41, 42}, "09AZ-. $/+%"},
        {"lower case", {kPlus, 10, kPlus, 35}, "az"},
        {"controls", {kDollar, 10, kDollar, 35, kPercent, 10, kPercent, 14}, "\x01\x1a\x1b\x1f"},
        {"NUL and DEL", {kPercent, 30, kPercent, 29}, std::string("\0\x7f", 2)},
        {"punctuation", {kSlash, 10, kSlash, 24, kSlash, 35, kPercent, 31, kPercent, 32}, "!/:@`"},
        {"brackets and braces", {kPercent, 20, kPercent, 24, kPercent, 25, kPercent, 28}, "[_{~"},
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_TRUE(TextOf(c.values, &text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    const Case refused[] = {
        {"shift at the end", {10, kPlus}, ""},
        {"shift and a digit", {kPlus, 1}, ""},
        {"two shifts", {kDollar, kPercent, 10}, ""},
        {"slash pair outside its table", {kSlash, 25}, ""},
        {"start/stop", {10, kStartStop}, ""},
    };
    for (const Case& c : refused) {
        std::string text = "kept";
        EXPECT_FALSE(TextOf(c.values, &text)) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
    }
}

}  // namespace
