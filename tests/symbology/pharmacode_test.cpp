// SPDX-License-Identifier: Apache-2.0
// The one-track pharmacode value rule: the limits of 2 and 16 bars, the
// smallest and largest values, and bars and value as each other's inverse.
#include <gtest/gtest.h>

#include <vector>

#include "symbology/pharmacode.h"

namespace {

namespace ph = barcode::symbology::pharmacode;

int32_t ValueOf(const std::vector<bool>& bars) {
    bool wide[ph::kMaxBars + 1] = {};
    for (size_t k = 0; k < bars.size() && k <= ph::kMaxBars; ++k) wide[k] = bars[k];
    return ph::Value(wide, bars.size());
}

TEST(Pharmacode, ValuesAtTheLimits) {
    const struct {
        std::vector<bool> bars;  // first bar first, true: wide
        int32_t value;
    } cases[] = {
        {{false, false}, 3},  // the smallest
        {{false, true}, 4},
        {{true, false}, 5},
        {{true, true}, 6},
        {{false, false, false}, 7},
        {{false, false, true, true, false, true, false, false, true, true}, 1234},  // as zint draws it
        {std::vector<bool>(16, true), 131070},  // the largest
        {std::vector<bool>(16, false), 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueOf(c.bars), c.value);
        EXPECT_EQ(ph::Bars(c.value), c.bars) << c.value;
    }
    EXPECT_EQ(ValueOf({true}), -1) << "one bar";
    EXPECT_EQ(ValueOf({}), -1);
    EXPECT_EQ(ValueOf(std::vector<bool>(17, false)), -1) << "seventeen bars";
    EXPECT_EQ(ph::Value(nullptr, 3), -1);
    for (int32_t outside : {-1, 0, 1, 2, 131071, 262142})
        EXPECT_TRUE(ph::Bars(outside).empty()) << outside;
}

TEST(Pharmacode, EveryValueHasOneSetOfBars) {
    for (int32_t v = ph::kMinValue; v <= ph::kMaxValue; ++v) {
        const std::vector<bool> bars = ph::Bars(v);
        ASSERT_GE(bars.size(), ph::kMinBars) << v;
        ASSERT_LE(bars.size(), ph::kMaxBars) << v;
        ASSERT_EQ(ValueOf(bars), v);
    }
}

}  // namespace
