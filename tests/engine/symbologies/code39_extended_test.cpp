// SPDX-License-Identifier: Apache-2.0
// Full-ASCII Code 39 conversion: every shift pair against the published
// table, the characters that pass unchanged, every rejected input and the
// output buffer bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "barcode_engine.h"

namespace {

// Converts with a buffer of len bytes (plus guard bytes behind it);
// returns the result and puts the text (when non-zero) into *out.
int Convert(const std::string& input, int len, std::string* out = nullptr) {
    char buffer[64];
    std::memset(buffer, 0x5A, sizeof buffer);
    const int n = KZConvertCode39Extended(input.c_str(), buffer, len);
    for (size_t i = len > 0 ? static_cast<size_t>(len) : 0; i < sizeof buffer; i++)
        EXPECT_EQ(buffer[i], 0x5A) << "wrote past " << len << " bytes at " << i;
    if (n > 0 && out != nullptr) {
        EXPECT_EQ(buffer[n], '\0');
        out->assign(buffer, static_cast<size_t>(n));
    }
    return n;
}

// The accepted pairs of the full-ASCII table, written out from the table
// itself; %U is the one entry chosen here (DEL, like %T and %X to %Z).
std::map<std::string, int> AcceptedPairs() {
    std::map<std::string, int> pairs;
    for (char c = 'A'; c <= 'Z'; c++) {
        pairs[std::string("$") + c] = c - 'A' + 1;
        pairs[std::string("+") + c] = c - 'A' + 'a';
    }
    const char* percent = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~";  // %A to %S
    for (int i = 0; percent[i] != '\0'; i++) pairs[std::string("%") + static_cast<char>('A' + i)] = percent[i];
    for (char c : {'T', 'U', 'X', 'Y', 'Z'}) pairs[std::string("%") + c] = 127;
    pairs["%V"] = '@';
    pairs["%W"] = '`';
    const char* slash = "!\"#$%&'()*+,-./";  // /A to /O
    for (int i = 0; slash[i] != '\0'; i++) pairs[std::string("/") + static_cast<char>('A' + i)] = slash[i];
    pairs["/Z"] = ':';
    return pairs;
}

bool IsShift(int c) { return c == '$' || c == '%' || c == '/' || c == '+'; }

bool IsPlain(int c) { return c == ' ' || c == '-' || c == '.' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

TEST(Code39Extended, EveryShiftPairGivesItsTableCharacterOrFails) {
    const std::map<std::string, int> accepted = AcceptedPairs();
    ASSERT_EQ(accepted.size(), 26u + 26u + 26u + 16u);
    for (char shift : {'$', '%', '/', '+'}) {
        for (int c = 1; c < 256; c++) {
            const std::string pair = {shift, static_cast<char>(c)};
            SCOPED_TRACE("pair " + std::string(1, shift) + " + code " + std::to_string(c));
            std::string out;
            const auto it = accepted.find(pair);
            if (it == accepted.end()) {
                EXPECT_EQ(Convert(pair, 8), 0);
            } else {
                ASSERT_EQ(Convert(pair, 8, &out), 1);
                EXPECT_EQ(static_cast<unsigned char>(out[0]), it->second);
            }
        }
    }
}

TEST(Code39Extended, SingleCharacters) {
    for (int c = 1; c < 256; c++) {
        SCOPED_TRACE("code " + std::to_string(c));
        const std::string input(1, static_cast<char>(c));
        std::string out;
        if (IsPlain(c)) {
            ASSERT_EQ(Convert(input, 2, &out), 1);
            EXPECT_EQ(out, input);
        } else if (IsShift(c)) {
            EXPECT_EQ(Convert(input, 2, &out), 0);  // a lone shift is dropped: empty text
        } else {
            EXPECT_EQ(Convert(input, 2), 0);
        }
    }
}

TEST(Code39Extended, Texts) {
    const struct {
        const char* input;
        const char* output;  // nullptr = the call fails
    } cases[] = {
        {"+H+E+L+L+O %W/A", "hello `!"},
        {"$M$J", "\r\n"},
        {"AB+", "AB"},
        {"A/Z-9.", "A:-9."},
        {"%U%T", "\x7f\x7f"},
        {"/P", nullptr},
        {"AB*", nullptr},
        {"A~C", nullptr},
        {"ab", nullptr},
        {"+a", nullptr},
        {"$$A", nullptr},
        {"%5", nullptr},
        {"+ ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::string out;
        const int n = Convert(c.input, 32, &out);
        if (c.output == nullptr) {
            EXPECT_EQ(n, 0);
        } else {
            EXPECT_EQ(n, static_cast<int>(std::strlen(c.output)));
            EXPECT_EQ(out, c.output);
        }
    }
}

TEST(Code39Extended, OutputBufferBounds) {
    std::string out;
    EXPECT_EQ(Convert("ABC", 4, &out), 3);
    EXPECT_EQ(out, "ABC");
    EXPECT_EQ(Convert("ABC", 3), 0);  // no room for the terminator
    EXPECT_EQ(Convert("$M", 2, &out), 1);
    EXPECT_EQ(out, "\r");
    EXPECT_EQ(Convert("$M", 1), 0);
    EXPECT_EQ(Convert("AB+", 2), 0);  // full before the trailing shift is looked at
    EXPECT_EQ(Convert("AB+", 3, &out), 2);
    for (int len : {0, -1, -100}) {
        SCOPED_TRACE("len " + std::to_string(len));
        EXPECT_EQ(Convert("ABC", len), 0);  // Convert checks that nothing was written
    }

    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(KZConvertCode39Extended("", buffer, 4), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(KZConvertCode39Extended(nullptr, buffer, 4), 0);
    EXPECT_EQ(KZConvertCode39Extended("ABC", nullptr, 4), 0);
}
