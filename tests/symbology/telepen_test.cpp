// SPDX-License-Identifier: Apache-2.0
// Telepen rules of the symbology library: byte parity, the check character
// of symbols zint drew, and which data bytes spell a Numeric text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "symbology/telepen.h"

namespace {

using namespace barcode::symbology;

TEST(Telepen, EvenParityOfEveryByte) {
    EXPECT_EQ(TelepenByte(0x5F), '_');         // six ones: parity bit clear
    EXPECT_EQ(TelepenByte(0x7A | 0x80), 'z');  // five ones: parity bit set
    EXPECT_EQ(TelepenByte(0x00), 0);
    EXPECT_EQ(TelepenByte(0xFF), 127);
    EXPECT_EQ(TelepenByte(0x7A), -1) << "odd";
    EXPECT_EQ(TelepenByte(0x5F | 0x80), -1) << "odd";
    EXPECT_EQ(TelepenByte(0x100), -1) << "more than eight bits";
}

TEST(Telepen, CheckCharactersOfKnownSymbols) {
    // As zint draws them: "A" 62, "Hello 12" 4, Numeric "99" (byte 126) 1.
    EXPECT_EQ(TelepenCheck({'A'}), 62);
    EXPECT_EQ(TelepenCheck({'H', 'e', 'l', 'l', 'o', ' ', '1', '2'}), 4);
    EXPECT_EQ(TelepenCheck({126}), 1);
    // A sum that is a multiple of 127 gives 0, not 127.
    EXPECT_EQ(TelepenCheck({100, 27}), 0);
    EXPECT_EQ(TelepenCheck({}), 0);
}

TEST(Telepen, NumericForm) {
    const struct {
        const char* name;
        std::vector<int32_t> data;
        std::string text;
    } read[] = {
        {"zint's 12345, a 0 put first", {28, 50, 72}, "012345"},
        {"an odd last digit", {28, 19}, "012X"},
        {"00 and 99", {27, 126}, "0099"},
        {"a shift to ASCII", {65, 16, 28, '2'}, "38\x1c" "2"},
        {"a shift to ASCII after an odd digit", {19, 16, 'a'}, "2Xa"},
    };
    for (const auto& c : read) {
        std::string text;
        ASSERT_TRUE(TelepenNumeric(c.data, &text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    const struct {
        const char* name;
        std::vector<int32_t> data;
    } refused[] = {
        {"printable pairs only, as ASCII text could be", {39, 61, 83}},
        {"a single digit before the end", {19, 28}},
        {"a byte below 17", {15, 28}},
        {"DEL", {28, 127}},
        {"a shift first", {16, 28, '2'}},
        {"nothing", {}},
    };
    for (const auto& c : refused) {
        std::string text = "kept";
        EXPECT_FALSE(TelepenNumeric(c.data, &text)) << c.name;
        EXPECT_EQ(text, "kept");
    }
}

}  // namespace
