// SPDX-License-Identifier: Apache-2.0
// The blur of a line told from its slopes, and its deconvolution restoring
// the swing of narrow elements without moving wide ones.
#include "deblur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using barcode::grey::BlurOf;
using barcode::grey::Deblur;

// Bars (0) and spaces (255) of the given widths in samples, each sample the
// mean over it of the bars blurred by a gaussian of sigma samples.
std::vector<float> BlurredBars(const std::vector<int>& widths, double sigma) {
    std::vector<float> sharp;
    bool bar = false;
    for (int w : widths) {
        sharp.insert(sharp.end(), static_cast<size_t>(w), bar ? 0.0f : 255.0f);
        bar = !bar;
    }
    if (sigma <= 0.0) return sharp;
    std::vector<float> out(sharp.size());
    const int reach = static_cast<int>(std::ceil(4 * sigma));
    for (int i = 0; i < static_cast<int>(sharp.size()); ++i) {
        double sum = 0.0, weight = 0.0;
        for (int k = -reach; k <= reach; ++k) {
            const int j = std::clamp(i + k, 0, static_cast<int>(sharp.size()) - 1);
            const double g = std::exp(-0.5 * k * k / (sigma * sigma));
            sum += g * sharp[j];
            weight += g;
        }
        out[i] = static_cast<float>(sum / weight);
    }
    return out;
}

// Swing (light minus dark) over samples first..last.
float Swing(const std::vector<float>& s, size_t first, size_t last) {
    const auto [lo, hi] = std::minmax_element(s.begin() + first, s.begin() + last + 1);
    return *hi - *lo;
}

TEST(Deblur, BlurOfAStepIsItsSigma) {
    // Within 15 %: the slope over two samples falls short of the steepest at a small sigma.
    for (double sigma : {1.5, 2.5, 4.0}) {
        SCOPED_TRACE(sigma);
        const std::vector<float> s = BlurredBars({60, 40, 60}, sigma);
        EXPECT_NEAR(BlurOf(s.data(), s.size()), sigma, 0.15 * sigma);
    }
    const std::vector<float> sharp = BlurredBars({60, 40, 60}, 0.0);
    EXPECT_LT(BlurOf(sharp.data(), sharp.size()), 1.0f);
    const std::vector<float> flat(50, 128.0f);
    EXPECT_EQ(BlurOf(flat.data(), flat.size()), 0.0f);
    EXPECT_EQ(BlurOf(flat.data(), 2), 0.0f);
}

TEST(Deblur, RestoresTheSwingOfNarrowElements) {
    // A guard of one-module bars at 3 samples a module beside a wide bar,
    // blurred 0.75 module.
    const std::vector<int> widths = {40, 3, 3, 3, 3, 3, 9, 12, 40};
    const std::vector<float> blurred = BlurredBars(widths, 2.25);
    std::vector<float> sharp, scratch;
    Deblur(blurred.data(), blurred.size(), 0.8f * 2.25f, 5, &sharp, &scratch);
    ASSERT_EQ(sharp.size(), blurred.size());
    // The guard's bars: samples 40 to 54.
    EXPECT_GT(Swing(sharp, 41, 53), 2.0f * Swing(blurred, 41, 53));
    // The quiet zones stay flat and light; the wide bar's middle dark.
    EXPECT_NEAR(sharp[5], 255.0f, 1.0f);
    EXPECT_NEAR(sharp[sharp.size() - 5], 255.0f, 1.0f);
    EXPECT_LT(sharp[40 + 15 + 9 + 6], 40.0f);
}

TEST(Deblur, LeavesLinesItCannotSharpenAsTheyAre) {
    const std::vector<float> s = BlurredBars({20, 5, 20}, 2.0);
    std::vector<float> out, scratch;
    for (float sigma : {0.0f, -1.0f, NAN}) {
        Deblur(s.data(), s.size(), sigma, 5, &out, &scratch);
        EXPECT_EQ(out, s);
    }
    Deblur(s.data(), s.size(), 2.0f, 0, &out, &scratch);
    EXPECT_EQ(out, s);
    Deblur(s.data(), 1, 2.0f, 5, &out, &scratch);
    EXPECT_EQ(out, std::vector<float>(1, s[0]));
    // A blur wider than the kernel's reach is cut to it, not read past the line.
    Deblur(s.data(), s.size(), 1000.0f, 2, &out, &scratch);
    EXPECT_EQ(out.size(), s.size());
}

}  // namespace
