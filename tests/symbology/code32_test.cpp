// SPDX-License-Identifier: Apache-2.0
// Code 32 texts of the symbology library: Code 39 texts zint drew for known
// pharmacy codes, and the texts that are no Code 32 (length, alphabet,
// range, check digit).
#include <gtest/gtest.h>

#include <string>

#include "symbology/code32.h"

namespace {

using barcode::symbology::Code32CheckDigit;
using barcode::symbology::Code32FromCode39;

TEST(Code32, PharmacyCodesOfCode39Texts) {
    const struct {
        const char* code39;
        const char* code32;
    } cases[] = {
        {"3PRM8N", "A123456788"},  // zint -b CODE32 -d 12345678
        {"000000", "A000000000"},
        {"000D1U", "A000012346"},
        {"XTPLHS", "A999999992"},  // the largest valid code
    };
    for (const auto& c : cases) EXPECT_EQ(Code32FromCode39(c.code39).value_or("none"), c.code32) << c.code39;
}

TEST(Code32, CheckDigitWeightsOneAndTwo) {
    EXPECT_EQ(Code32CheckDigit("12345678"), '8');  // 1+4+3+8+5+(1+2)+7+(1+6) = 38
    EXPECT_EQ(Code32CheckDigit("00000000"), '0');
    EXPECT_EQ(Code32CheckDigit("99999999"), '2');  // 4 * 9 + 4 * (1+8) = 72
}

TEST(Code32, OtherTextsAreNoCode32) {
    for (const char* text : {
             "3PRM8P",     // 123456789: a wrong check digit
             "XTPLHZ",     // 999999999: a wrong check digit
             "XTPLJ0",     // 1000000000: more than nine digits
             "3PRM8",      // five characters
             "3PRM8N0",    // seven
             "3PRA8N",     // a vowel
             "3PRE8N", "3PRI8N", "3PRO8N",
             "3prm8n",     // lower case
             "3PR-8N",
             "",
         }) {
        EXPECT_FALSE(Code32FromCode39(text).has_value()) << text;
    }
    EXPECT_FALSE(Code32FromCode39(std::string("3PR\0" "8N", 6)).has_value());
}

}  // namespace
