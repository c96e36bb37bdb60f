// SPDX-License-Identifier: Apache-2.0
// Character matching by similar edges: a character matches the pattern
// whose sums its widths round to, at any scale, with less confidence the
// nearer a sum lies to the rounding limit, and matches nothing past it or
// without a length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "decoders/similar_edges.h"
#include "decoders/symbol_frames.h"

namespace {

using barcode::grey::CharMatch;
using barcode::grey::MatchSimilarEdges;

TEST(GreySimilarEdges, WidthsMatchThePatternTheirSumsRoundTo) {
    // EAN set A digit 0 is 3, 2, 1, 1 modules (sums 5, 3, 2); moving
    // modules between its first and last element moves two sums at once.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> modules;
        float scale;
        int32_t value;
        bool exact;
    };
    const Case cases[] = {
        {"exact", {3.0f, 2.0f, 1.0f, 1.0f}, 2.7f, 0, true},
        {"exact, another digit", {1.0f, 1.0f, 3.0f, 2.0f}, 5.0f, 4, true},
        {"sums 0.4 off", {3.4f, 2.0f, 1.0f, 0.6f}, 3.0f, 0, false},
        {"sums 0.6 off", {3.6f, 2.0f, 1.0f, 0.4f}, 3.0f, -1, false},
        {"no length", {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, -1, false},
        {"not a number", {3.0f, nan, 1.0f, 1.0f}, 1.0f, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<float> widths;
        for (float m : c.modules) widths.push_back(m * c.scale);
        const CharMatch match = MatchSimilarEdges(widths.data(), barcode::grey::EanLeftDigits());
        EXPECT_EQ(match.value, c.value) << c.what;
        if (c.value < 0) {
            EXPECT_EQ(match.confidence, 0.0f) << c.what;
        } else if (c.exact) {
            EXPECT_NEAR(match.confidence, 1.0f, 1e-4f) << c.what;
        } else {
            EXPECT_GT(match.confidence, 0.0f) << c.what;
            EXPECT_LT(match.confidence, 0.5f) << c.what;
        }
    }
}

// Four-element characters are scored four rows at a time: on digits with
// noise up to and past the rounding limit, for tables of every row count
// modulo four and both bar masks, the match and its confidence are those of
// the rows scored one by one.
TEST(GreySimilarEdges, FourRowsAtATimeScoreAsRowByRow) {
    const barcode::grey::PatternTable& digits = barcode::grey::EanLeftDigits();
    std::vector<barcode::grey::PatternTable> tables;
    for (size_t count : {size_t{20}, size_t{10}, size_t{7}, size_t{5}, size_t{1}})
        for (uint32_t bars : {0xAu, 0x5u}) tables.push_back({digits.widths, count, 4, 7, bars});
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.6f, 0.6f), scale(0.7f, 6.0f);
    int matched = 0, refused = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const barcode::grey::PatternTable& table = tables[static_cast<size_t>(trial) % tables.size()];
        const uint8_t* row = digits.widths + 4 * (static_cast<size_t>(trial / 7) % digits.count);
        const float module = scale(random);
        float w[4];
        for (size_t i = 0; i < 4; ++i) w[i] = (static_cast<float>(row[i]) + noise(random)) * module;
        const CharMatch fast = MatchSimilarEdges(w, table);
        const CharMatch plain = barcode::grey::MatchSimilarEdgesRowByRow(w, table);
        ASSERT_EQ(fast.value, plain.value) << trial;
        ASSERT_EQ(fast.confidence, plain.confidence) << trial;
        ++(fast.value >= 0 ? matched : refused);
    }
    EXPECT_GT(matched, 2000);
    EXPECT_GT(refused, 2000);
}

// Four-element rows are scored without the rounding test first: widths
// far from any digit, or no numbers at all, are refused as one by one.
TEST(GreySimilarEdges, FourRowsAtATimeRefuseWhatNoRowRounds) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][4] = {
        {1.0f, 1.0f, 1.0f, 1e30f}, {0.0f, 0.0f, 0.0f, 5.0f}, {inf, 1.0f, 1.0f, 1.0f}, {1.0f, nan, 2.0f, 3.0f},
        {1e-30f, 1e-30f, 1e-30f, 1e-30f}, {-1.0f, 3.0f, 2.0f, 3.0f}, {2.5f, 1.5f, 1.5f, 1.5f}, {1.0f, 1.0f, 4.0f, 1.0f},
    };
    const barcode::grey::PatternTable& digits = barcode::grey::EanLeftDigits();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const CharMatch fast = MatchSimilarEdges(cases[i], digits);
        const CharMatch plain = barcode::grey::MatchSimilarEdgesRowByRow(cases[i], digits);
        EXPECT_EQ(fast.value, plain.value) << i;
        EXPECT_EQ(fast.confidence, plain.confidence) << i;
    }
}

}  // namespace
