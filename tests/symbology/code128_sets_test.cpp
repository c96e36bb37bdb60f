// SPDX-License-Identifier: Apache-2.0
// Code 128 rules of the symbology library: the corner values of sets A, B
// and C, and the mod-103 check on known symbols, on a wrong value and on a
// symbol long enough for the weighted sum to wrap many times.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "symbology/code128_sets.h"

namespace {

using namespace barcode::symbology::code128;

TEST(Code128Sets, CornerValuesOfSetsAAndB) {
    struct Case {
        Set set;
        int value;
        int ascii;  // -1: no character
    };
    const Case kCases[] = {
        {Set::kA, 0, ' '},  {Set::kA, 33, 'A'},  {Set::kA, 63, '_'}, {Set::kA, 64, 0x00},  // NUL
        {Set::kA, 77, 0x0d}, {Set::kA, 95, 0x1f},  // CR, US
        {Set::kB, 0, ' '},  {Set::kB, 63, '_'},  {Set::kB, 64, '`'}, {Set::kB, 65, 'a'},
        {Set::kB, 94, '~'}, {Set::kB, 95, 0x7f},  // DEL
        {Set::kA, kFnc3, -1}, {Set::kB, kFnc3, -1}, {Set::kA, kFnc1, -1}, {Set::kB, kStop, -1},
        {Set::kA, -1, -1},    {Set::kB, 107, -1},   {Set::kC, 0, -1},     {Set::kC, 50, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CharOf(c.set, c.value), c.ascii) << "set " << static_cast<int>(c.set) << " value " << c.value;
}

TEST(Code128Sets, SetCDigitPairs) {
    const struct {
        int value;
        const char* pair;  // nullptr: no pair
    } kCases[] = {{0, "00"}, {7, "07"}, {10, "10"}, {99, "99"}, {kCodeB, nullptr}, {kFnc1, nullptr}, {-1, nullptr}};
    for (const auto& c : kCases) {
        char pair[2] = {'x', 'x'};
        EXPECT_EQ(DigitsOf(c.value, pair), c.pair != nullptr) << c.value;
        if (c.pair != nullptr) {
            EXPECT_EQ(std::string(pair, 2), c.pair);
        } else {
            EXPECT_EQ(std::string(pair, 2), "xx") << "wrote for " << c.value;
        }
    }
}

TEST(Code128Sets, StartValuesOpenTheirSets) {
    EXPECT_EQ(SetOfStart(kStartA), Set::kA);
    EXPECT_EQ(SetOfStart(kStartB), Set::kB);
    EXPECT_EQ(SetOfStart(kStartC), Set::kC);
}

bool Fits(int start, const std::vector<int>& values) {
    Check check(start);
    for (int v : values) check.Add(v);
    return check.Fits();
}

TEST(Code128Check, KnownSymbols) {
    // Start B, 'A' (33), check 34 = (104 + 33) mod 103.
    EXPECT_TRUE(Fits(kStartB, {33, 34}));
    // Start C, 12, 34, check 82 = (105 + 12 + 2 * 34) mod 103.
    EXPECT_TRUE(Fits(kStartC, {12, 34, 82}));
    // Start A (103 is 0 mod 103) with FNC1 as data: 102 * 1, check 102.
    EXPECT_TRUE(Fits(kStartA, {kFnc1, kFnc1}));
    EXPECT_TRUE(Fits(kStartA, {0, 0}));
}

TEST(Code128Check, AnyChangedValueOrOrderFails) {
    const std::vector<int> good = {12, 34, 82};
    for (size_t i = 0; i < good.size(); ++i)
        for (int delta : {1, 102}) {
            std::vector<int> wrong = good;
            wrong[i] = (wrong[i] + delta) % 103;
            EXPECT_FALSE(Fits(kStartC, wrong)) << "value " << i << " changed by " << delta;
        }
    EXPECT_FALSE(Fits(kStartC, {34, 12, 82}));
    EXPECT_FALSE(Fits(kStartB, {12, 34, 82}));
}

TEST(Code128Check, NeedsACheckCharacter) {
    // Start A is 0 mod 103, yet a symbol with no value after it has no check character.
    EXPECT_FALSE(Fits(kStartA, {}));
    EXPECT_FALSE(Fits(kStartA, {kStartA}));  // 103 is never a check value
}

TEST(Code128Check, LongSymbolsWrapTheSum) {
    // n values of 102, then the check: 103 + 102 * n(n + 1) / 2 mod 103.
    for (uint64_t n : {1u, 102u, 103u, 5000u}) {
        const int check = static_cast<int>((103 + 102 * (n * (n + 1) / 2)) % 103);
        std::vector<int> values(n, 102);
        values.push_back(check);
        EXPECT_TRUE(Fits(kStartA, values)) << n;
        values.back() = (check + 1) % 103;
        EXPECT_FALSE(Fits(kStartA, values)) << n;
    }
}

}  // namespace
