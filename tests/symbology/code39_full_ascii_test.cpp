// SPDX-License-Identifier: Apache-2.0
// Code 39 full ASCII in the symbology library: pairs at the edges of each
// shift's range and the rejected ones, every ASCII character reachable, and
// the grey-level reader's rule of keeping a text not in full ASCII as read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "symbology/code39_full_ascii.h"

namespace {

using namespace barcode::symbology;

TEST(FullAsciiChar, PairsAtTheEdgesAndTheRejectedOnes) {
    const struct {
        char shift, letter;
        char expected;  // 0: not accepted
    } kCases[] = {
        {'$', 'A', 0x01}, {'$', 'M', 0x0d}, {'$', 'Z', 0x1a},  // control codes
        {'%', 'A', 0x1b}, {'%', 'E', 0x1f}, {'%', 'F', ';'},  {'%', 'J', '?'},  {'%', 'K', '['},
        {'%', 'O', '_'},  {'%', 'P', '{'},  {'%', 'S', '~'},  {'%', 'T', 0x7f}, {'%', 'U', 0x7f},
        {'%', 'V', '@'},  {'%', 'W', '`'},  {'%', 'X', 0x7f}, {'%', 'Z', 0x7f},
        {'/', 'A', '!'},  {'/', 'O', '/'},  {'/', 'P', 0},    {'/', 'Y', 0},    {'/', 'Z', ':'},
        {'+', 'A', 'a'},  {'+', 'Z', 'z'},
        // Not a letter after the shift, or not a shift.
        {'+', 'a', 0},    {'$', '0', 0},    {'%', ' ', 0},    {'/', '/', 0},    {'+', '[', 0},
        {'+', '@', 0},    {'-', 'A', 0},    {'A', 'A', 0},    {'*', 'A', 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FullAsciiChar(c.shift, c.letter), c.expected) << c.shift << c.letter;
}

TEST(FullAsciiChar, WithThePlainCharactersEveryAsciiCodeButNulIsReachable) {
    std::set<int> reached;
    for (char c : std::string(" -.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) reached.insert(c);
    for (char shift : std::string("$%/+"))
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (const char c = FullAsciiChar(shift, letter)) reached.insert(static_cast<unsigned char>(c));
    for (int code = 1; code < 128; ++code) EXPECT_EQ(reached.count(code), 1u) << code;
    EXPECT_EQ(reached.size(), 127u);
}

TEST(ConvertFullAscii, TextsAndBufferBounds) {
    char out[8];
    EXPECT_EQ(ConvertFullAscii("+A+B", out, sizeof out), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(ConvertFullAscii("AB+", out, sizeof out), 2);  // a shift at the end is dropped
    EXPECT_STREQ(out, "AB");
    EXPECT_EQ(ConvertFullAscii("ABC", out, 4), 3);
    EXPECT_EQ(ConvertFullAscii("ABC", out, 3), 0);  // no room for the terminator
    EXPECT_EQ(ConvertFullAscii("A/PB", out, sizeof out), 0);
    EXPECT_EQ(ConvertFullAscii("A*B", out, sizeof out), 0);
    EXPECT_EQ(ConvertFullAscii("", out, sizeof out), 0);
}

TEST(FullAsciiOrSame, ConvertsFullAsciiAndKeepsAnyOtherTextAsRead) {
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {
        {"+H+E+L+L+O", "hello"}, {"CODE/A39", "CODE!39"}, {"%U", "\x7f"}, {"AB+", "AB"}, {"ABC-12", "ABC-12"},
        // Not full ASCII: unaccepted pairs, characters outside Code 39, nothing converted.
        {"/P12", "/P12"},        {"+1", "+1"},            {"*AB*", "*AB*"}, {"A~B", "A~B"}, {"ab", "ab"},
        {"", ""},                {"+", "+"},
    };
    for (const auto& c : kCases) EXPECT_EQ(FullAsciiOrSame(c.in), c.out) << c.in;
}

}  // namespace
