// SPDX-License-Identifier: Apache-2.0
// DataBar rounding shared by the decoders: the reach check that skips
// rounding Limited's check character never skips one the rounding reads,
// on seeded widths near the check patterns and far from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "decoders/databar_common.h"

namespace {

namespace databar = barcode::symbology::databar;
using barcode::grey::ElementLine;

TEST(GreyDataBarRounding, ReachRefusesOnlyWhatRoundingFindsNot) {
    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> pick(0, databar::kLimitedChecks - 1);
    std::uniform_real_distribution<float> spread(-0.9f, 0.9f), noise(-0.8f, 0.8f), module(1.0f, 9.0f),
        any(0.3f, 5.0f);
    for (int round = 0; round < 40000; ++round) {
        // Widths from index first, bars at odd indexes: a check pattern
        // under ink spread and noise, or widths of no pattern.
        const size_t first = round % 2 == 0 ? 0 : 1;
        std::vector<float> w(first + 14);
        const uint8_t* pattern = databar::kLimitedCheck[pick(random)];
        const float m = module(random), s = spread(random);
        const bool near = round % 3 != 0;
        for (size_t j = 0; j < 14; ++j) {
            const float bar = (first + j) % 2 == 1 ? 1.0f : -1.0f;
            const float x = near ? pattern[j] + bar * s + noise(random) * (round % 5 == 0 ? 0.3f : 1.0f) : any(random);
            w[first + j] = std::max(0.05f, x) * m;
        }
        const ElementLine line{w.data(), w.size()};
        const barcode::grey::CharMatch read = barcode::grey::RoundDataBarWidths(line, first, 14, 18, false, databar::LimitedCheckValue);
        const bool reach = barcode::grey::AnyPatternInReach(line, first, 14, 18, databar::kLimitedCheck[0],
                                                            databar::kLimitedChecks);
        if (!reach) {
            ASSERT_LT(read.value, 0) << "round " << round;
        }
    }
}

TEST(GreyDataBarRounding, ExactPatternsAreInReach) {
    for (int32_t v = 0; v < databar::kLimitedChecks; ++v)
        for (size_t first : {0, 1}) {
            std::vector<float> w(first + 14);
            for (size_t j = 0; j < 14; ++j) w[first + j] = 3.0f * databar::kLimitedCheck[v][j];
            const ElementLine line{w.data(), w.size()};
            EXPECT_TRUE(barcode::grey::AnyPatternInReach(line, first, 14, 18, databar::kLimitedCheck[0],
                                                         databar::kLimitedChecks));
            EXPECT_EQ(barcode::grey::RoundDataBarWidths(line, first, 14, 18, false, databar::LimitedCheckValue).value, v);
        }
}

}  // namespace
