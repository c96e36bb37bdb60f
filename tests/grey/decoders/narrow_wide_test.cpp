// SPDX-License-Identifier: Apache-2.0
// Narrow/wide fits: the widths of a character, ink spread added, fit its
// pattern alike whether it is tried alone, among a few or among a whole
// table, with its narrow width, wide width and spread; widths that tie
// across narrow and wide, or are no lengths, fit nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "decoders/narrow_wide.h"

namespace {

using barcode::grey::ElementLine;
using barcode::grey::FitPattern;
using barcode::grey::PatternFit;
using barcode::grey::WideMask;

// Codabar's characters, its start letters A to D last.
const uint32_t kMasks[] = {
    WideMask("nnnnnww"), WideMask("nnnnwwn"), WideMask("nnnwnnw"), WideMask("wwnnnnn"),
    WideMask("nnwnnwn"), WideMask("wnnnnwn"), WideMask("nwnnnnw"), WideMask("nwnnwnn"),
    WideMask("nwwnnnn"), WideMask("wnnwnnn"), WideMask("nnnwwnn"), WideMask("nnwwnnn"),
    WideMask("wnnnwnw"), WideMask("wnwnnnw"), WideMask("wnwnwnn"), WideMask("nnwnwnw"),
    WideMask("nnwwnwn"), WideMask("nwnwnnw"), WideMask("nnnwnww"), WideMask("nnnwwwn"),
};
constexpr size_t kLetters = 16;

// A quiet zone, then the pattern at narrow 2 and wide 5, bars 0.4 wider and
// spaces 0.4 narrower, then a space.
std::vector<float> Character(uint32_t mask) {
    std::vector<float> w = {40.0f};
    for (size_t k = 0; k < 7; ++k) w.push_back(((mask >> k) & 1u ? 5.0f : 2.0f) + (k % 2 == 0 ? 0.4f : -0.4f));
    w.push_back(40.0f);
    return w;
}

TEST(GreyNarrowWide, OnePatternFitsAloneAmongAFewAndInTheWholeTable) {
    for (size_t letter = kLetters; letter < 20; ++letter) {
        const std::vector<float> w = Character(kMasks[letter]);
        const ElementLine line{w.data(), w.size()};
        const PatternFit alone = FitPattern(line, 1, 7, &kMasks[letter], 1);
        const PatternFit few = FitPattern(line, 1, 7, &kMasks[kLetters], 4);
        const PatternFit all = FitPattern(line, 1, 7, kMasks, 20);
        ASSERT_TRUE(alone.ok()) << letter;
        EXPECT_EQ(alone.pattern, 0);
        EXPECT_EQ(few.pattern, static_cast<int32_t>(letter - kLetters));
        EXPECT_EQ(all.pattern, static_cast<int32_t>(letter));
        EXPECT_NEAR(alone.narrow, 2.0f, 1e-4f);
        EXPECT_NEAR(alone.wide, 5.0f, 1e-4f);
        EXPECT_NEAR(alone.spread, 0.4f, 1e-4f);
        for (const PatternFit& f : {few, all}) {
            EXPECT_EQ(f.narrow, alone.narrow);
            EXPECT_EQ(f.wide, alone.wide);
            EXPECT_EQ(f.spread, alone.spread);
            EXPECT_EQ(f.confidence, alone.confidence);
        }
    }
}

TEST(GreyNarrowWide, TiesAndWidthsThatAreNoLengthsFitNothing) {
    const uint32_t a = kMasks[kLetters];  // nnwwnwn: spaces 3 and 5 wide, 1 narrow
    std::vector<float> tie = Character(a);
    tie[2] = tie[4];  // the narrow space as wide as a wide one
    std::vector<float> nan = Character(a);
    nan[3] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> negative = Character(a);
    negative[1] = -2.0f;
    for (const std::vector<float>* w : {&tie, &nan, &negative}) {
        const ElementLine line{w->data(), w->size()};
        EXPECT_FALSE(FitPattern(line, 1, 7, &a, 1).ok());
        EXPECT_FALSE(FitPattern(line, 1, 7, &kMasks[kLetters], 4).ok());
        EXPECT_FALSE(FitPattern(line, 1, 7, kMasks, 20).ok());
    }
}

// Start letters with ratios, ink spread and quiet zones near the fit's
// limits, at random: the cheap look at the widths refuses only starts whose
// fit or least quiet zone fails, and refuses some.
TEST(GreyNarrowWide, QuietZoneMayFitKeepsEveryStartTheFitKeeps) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> ratio(1.2f, 4.4f), spread(-0.6f, 0.6f), quiet(2.0f, 7.0f), noise(-0.15f, 0.15f);
    int kept = 0, refused = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const uint32_t mask = kMasks[kLetters + static_cast<size_t>(trial % 4)];
        const float r = ratio(random), s = spread(random);
        // A bar and a space before the quiet zone, so that it is measured.
        std::vector<float> w = {20.0f, 1.0f, quiet(random)};
        for (size_t k = 0; k < 7; ++k)
            w.push_back(((mask >> k) & 1u ? r : 1.0f) + (k % 2 == 0 ? s : -s) + noise(random));
        w.push_back(20.0f);
        const ElementLine line{w.data(), w.size()};
        const PatternFit fit = FitPattern(line, 3, 7, &kMasks[kLetters], 4);
        const bool fits = fit.ok() && barcode::grey::QuietZoneFits(line, 2, fit, barcode::grey::kAnyLength, true);
        const bool may = barcode::grey::QuietZoneMayFit(line, 3, 7, 3);
        ASSERT_TRUE(may || !fits) << trial;
        ++(may ? kept : refused);
    }
    EXPECT_GT(refused, 1000);
    EXPECT_GT(kept, 1000);
    // At the line's start the quiet zone may be cut: always kept.
    const std::vector<float> cut = {0.1f, 1.0f, 1.0f, 1.0f, 3.0f, 1.0f, 3.0f, 3.0f, 10.0f};
    EXPECT_TRUE(barcode::grey::QuietZoneMayFit(ElementLine{cut.data(), cut.size()}, 1, 7, 3));
}

}  // namespace
