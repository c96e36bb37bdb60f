// SPDX-License-Identifier: Apache-2.0
// Telepen rules of the symbology library: byte parity, the check character
// of symbols zint drew, and the text and form of data bytes.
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

TEST(Telepen, TextsAndForms) {
    using Form = TelepenForm;
    const struct {
        const char* name;
        std::vector<int32_t> data;
        std::string text;
        Form form;
    } cases[] = {
        {"zint's 12345, a 0 put first", {28, 50, 72}, "012345", Form::kNumeric},
        {"an odd last digit", {28, 19}, "012X", Form::kNumeric},
        {"00 and 99", {27, 126}, "0099", Form::kNumeric},
        {"a shift to ASCII", {65, 16, 28, '2'}, "38\x1c" "2", Form::kNumericThenAscii},
        {"a shift to ASCII after an odd digit", {19, 16, 'a'}, "2Xa", Form::kNumericThenAscii},
        {"a shift to ASCII, nothing after it", {28, 16}, "01", Form::kNumericThenAscii},
        {"ASCII, then a shift to digits", {1, 'A', 16, 28, 19}, "\x01" "A012X", Form::kAsciiThenNumeric},
        {"a shift first", {16, 28, '2'}, "0123", Form::kAsciiThenNumeric},
        {"printable pairs only, as ASCII text could be", {39, 61, 83}, "'=S", Form::kAscii},
        {"a single digit before the end", {19, 28}, "\x13\x1c", Form::kAscii},
        {"a byte below 17", {15, 28}, "\x0f\x1c", Form::kAscii},
        {"DEL", {28, 127}, "\x1c\x7f", Form::kAscii},
        {"a shift, then no digit pairs", {1, 16, 127}, "\x01\x10\x7f", Form::kAscii},
        {"a shift last", {1, 'A', 16}, "\x01" "A\x10", Form::kAscii},
        {"a second shift stays as it is", {28, 16, 'a', 16, 28}, "01a\x10\x1c", Form::kNumericThenAscii},
        {"nothing", {}, "", Form::kAscii},
    };
    for (const auto& c : cases) {
        std::string text = "replaced";
        EXPECT_EQ(TelepenText(c.data, &text), c.form) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

}  // namespace
