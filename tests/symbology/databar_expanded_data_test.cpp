// SPDX-License-Identifier: Apache-2.0
// DataBar Expanded data of bit strings written out by hand: the general-purpose
// modes and their latches, FNC1 as the separator, the stray numeric latch some
// encoders write after FNC1, padding, and methods or characters that do not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbology/databar_expanded_data.h"

namespace {

using barcode::symbology::databar::ExpandedElementString;

// Bits written as '0' and '1' (spaces ignored) packed into 12-bit
// characters, the last padded as encoders pad numeric data: a latch to
// alphanumeric, then the ISO 646 latch pattern over and over.
std::vector<int32_t> Characters(const std::string& written) {
    std::string bits;
    for (char c : written)
        if (c == '0' || c == '1') bits += c;
    const std::string pad = "0000" "00100" "00100" "00100";
    bits += pad.substr(0, (12 - bits.size() % 12) % 12);
    std::vector<int32_t> values;
    for (size_t i = 0; i < bits.size(); i += 12) values.push_back(std::stoi(bits.substr(i, 12), nullptr, 2));
    return values;
}

std::string Read(const std::string& written) {
    std::string text;
    return ExpandedElementString(Characters(written), &text) ? text : "(refused)";
}

// Numeric pairs: 7 bits of 11 * first + second + 8, 10 standing for FNC1.
std::string Pair(int first, int second) {
    const int v = 11 * first + second + 8;
    std::string s;
    for (int b = 6; b >= 0; --b) s += (v >> b & 1) ? '1' : '0';
    return s;
}

TEST(DataBarExpandedData, GeneralPurposeModesAndSeparators) {
    // Linkage 0, method 00, two bits of symbol length, then the field.
    const std::string head = "0 00 00 ";
    struct Case { const char* what; std::string bits; const char* text; };
    const Case cases[] = {
        {"numeric pairs", head + Pair(1, 0) + Pair(1, 2) + Pair(3, 4), "101234"},
        {"numeric, then alphanumeric", head + Pair(1, 0) + "0000" + "100000" + "01010" + "111110", "10A5/"},
        // FNC1 in alphanumeric latches back to numeric.
        {"FNC1 in alphanumeric", head + Pair(1, 0) + "0000" + "100000" + "01111" + Pair(2, 1) + Pair(9, 9),
         "10A\x1d" "2199"},
        // An encoder's needless numeric latch after it is passed over.
        {"stray latch after FNC1", head + Pair(1, 0) + "0000" + "100000" + "01111" + "000" + Pair(2, 1) + Pair(9, 9),
         "10A\x1d" "2199"},
        {"ISO 646", head + Pair(1, 0) + "0000" + "00100" + "1011010" + "11101000" + "11111100", "10a! "},
        {"FNC1 in numeric", head + Pair(1, 0) + Pair(1, 10) + Pair(2, 1) + Pair(5, 5), "101\x1d" "2155"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bits), c.text) << c.what;
}

TEST(DataBarExpandedData, WhatNoEncoderWritesIsRefused) {
    const std::string head = "0 00 00 ";
    EXPECT_EQ(Read(head + Pair(1, 0) + "0000" + "111111"), "(refused)");  // alphanumeric 63 is none
    EXPECT_EQ(Read("0 0111" + std::string(40, '1')), "(refused)");        // weight method cut short
    std::string text;
    EXPECT_FALSE(ExpandedElementString({}, &text));
}

}  // namespace
