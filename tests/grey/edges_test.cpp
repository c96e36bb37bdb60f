// SPDX-License-Identifier: Apache-2.0
// The edge finder on synthetic lines with known edge positions: sharp and
// blurred ramps placed between samples, lighting that falls along the line,
// and lines that must give no edges at all; the vector edge passes against
// the scalar one.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edges.h"

namespace {

using barcode::grey::EdgeFinder;
using barcode::grey::EdgeKernel;
using barcode::grey::Elements;

// Samples of a line of bars (dark between edges[0] and edges[1], [2] and [3],
// ...) as a camera sees it: each sample averages one pixel of a scene blurred
// by a Gaussian of sigma, with light level white * gain(x) and black level black.
std::vector<float> Render(const std::vector<double>& edges, int n, double sigma, double black = 30.0,
                          double white = 220.0, double gain_end = 1.0) {
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        // Darkness at pixel i: integral of the bars over the pixel, blurred.
        double dark = 0.0;
        const int steps = 16;
        for (int k = 0; k < steps; ++k) {
            const double x = i + (k + 0.5) / steps - 0.5;
            double d = 0.0;
            for (size_t e = 0; e + 1 < edges.size(); e += 2) {
                auto phi = [&](double t) { return sigma > 0 ? 0.5 * std::erfc(-(x - t) / (sigma * std::sqrt(2.0))) : (x >= t ? 1.0 : 0.0); };
                d += phi(edges[e]) - phi(edges[e + 1]);
            }
            dark += d / steps;
        }
        const double gain = 1.0 + (gain_end - 1.0) * i / (n - 1);
        s[i] = static_cast<float>(gain * (white - (white - black) * dark));
    }
    return s;
}

TEST(GreyEdges, PositionsAreFoundToAFractionOfASample) {
    // Bars and spaces of 2 to 8 pixels, edges at arbitrary fractions.
    const std::vector<double> edges = {20.3, 24.8, 27.1, 35.6, 38.2, 40.7, 48.45, 51.0, 60.9, 63.35};
    struct Case { double sigma, gain_end, tolerance; };
    const Case cases[] = {
        {0.0, 1.0, 0.2},   // sharp edges, only pixel averaging
        {0.7, 1.0, 0.2},   // a light blur
        {1.0, 0.6, 0.5},   // blurred as far as 2.5-pixel elements bear, the light falling by 40%
    };
    EdgeFinder finder;
    Elements elements;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        const std::vector<float> s = Render(edges, 90, c.sigma, 30.0, 220.0, c.gain_end);
        ASSERT_EQ(finder.Find(s.data(), s.size(), &elements), edges.size());
        ASSERT_EQ(elements.widths.size(), edges.size() + 1);
        // Samples are pixel centres: pixel i covers [i - 0.5, i + 0.5).
        for (size_t k = 0; k < edges.size(); ++k)
            EXPECT_NEAR(elements.starts[k + 1], edges[k], c.tolerance) << "edge " << k;
        float total = 0.0f;
        for (float w : elements.widths) total += w;
        EXPECT_NEAR(total, 90.0f, 1e-3f);  // the pixels' whole extent
        EXPECT_NEAR(elements.starts.front(), 0.0f, 1e-6f);
    }
}

TEST(GreyEdges, LayoutStartsAndEndsWithSpaces) {
    // The line starts and ends inside bars: those partial bars are no elements.
    const std::vector<double> edges = {-5.0, 6.2, 12.5, 16.5, 30.0, 70.0};
    EdgeFinder finder;
    Elements elements;
    const std::vector<float> s = Render(edges, 50, 0.5);
    ASSERT_EQ(finder.Find(s.data(), s.size(), &elements), 2u);
    ASSERT_EQ(elements.widths.size(), 3u);
    EXPECT_NEAR(elements.starts[1], 12.5f, 0.2f);
    EXPECT_NEAR(elements.widths[1], 4.0f, 0.3f);
}

TEST(GreyEdges, FlatAndNoisyLinesGiveNoEdges) {
    EdgeFinder finder;
    Elements elements;
    const std::vector<float> flat(200, 180.0f);
    EXPECT_EQ(finder.Find(flat.data(), flat.size(), &elements), 0u);
    // Paper grain: a couple of grey levels of noise.
    std::vector<float> grain(200);
    uint32_t state = 7;
    for (float& v : grain) {
        state = state * 1664525u + 1013904223u;
        v = 180.0f + static_cast<float>((state >> 24) % 5) - 2.0f;
    }
    EXPECT_EQ(finder.Find(grain.data(), grain.size(), &elements), 0u);
    // Too short for a difference.
    EXPECT_EQ(finder.Find(flat.data(), 2, &elements), 0u);
}

// Every kernel the processor runs gives the scalar pass's differences,
// block maxima, candidates and edges to the bit, on lines of lengths around
// the block and vector widths (the tails) and longer: bars with noise,
// plateaus of equal differences (ties of the peak test), integer levels, and
// elements of 1 to 8 samples, most of them narrow, under heavy noise (edges
// placed four and eight at a time, their crossings often out of bounds).
TEST(GreyEdges, VectorPassesEqualTheScalarOne) {
    std::vector<EdgeKernel> kernels;
#if defined(__SSE2__)
    kernels.push_back(EdgeKernel::kSse2);
    if (barcode::grey::BestEdgeKernel() == EdgeKernel::kAvx2) kernels.push_back(EdgeKernel::kAvx2);
#endif
    if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this processor";
    const int lengths[] = {2, 3, 4, 5, 7, 8, 9, 10, 11, 15, 16, 17, 18, 23, 24, 25, 31, 32, 33, 41, 100, 257};
    uint32_t state = 11;
    auto noise = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 24) / 255.0f;
    };
    for (const int n : lengths) {
        for (int pattern = 0; pattern < 5; ++pattern) {
            std::vector<float> s(static_cast<size_t>(n));
            bool dark = false;
            for (int i = 0, next = 0; i < n; ++i) {
                if (pattern == 4 && i == next) {
                    dark = !dark;
                    next += 1 + static_cast<int>(7.99f * noise() * noise());
                }
                const float bar = (i / (2 + i % 3)) % 2 == 0 ? 200.0f : 40.0f;
                if (pattern == 0) s[i] = bar + 30.0f * noise();              // blurred-looking bars
                if (pattern == 1) s[i] = static_cast<float>((i / 3) * 7 % 256);  // equal steps: ties
                if (pattern == 2) s[i] = std::round(bar * (0.5f + noise()));  // integer levels
                if (pattern == 3) s[i] = 10.0f * static_cast<float>(std::abs(i % 14 - 7));  // ramps: ties both ways
                // Mostly narrow elements: mid-level crossings beyond the
                // neighbouring edges and the shift allowed, placed in lanes.
                if (pattern == 4) s[i] = (dark ? 60.0f : 190.0f) + 120.0f * noise();
            }
            const size_t m = static_cast<size_t>(n) - 1, blocks = (m + EdgeFinder::kBlock - 1) / EdgeFinder::kBlock;
            const size_t padding = barcode::grey::EdgePadding(static_cast<size_t>(n));
            std::vector<float> want_p(padding, -1.0f), want_max(blocks), envelope(blocks);
            const size_t want_steep = barcode::grey::Differences(s.data(), s.size(), 5.0f, want_p.data(),
                                                                 want_max.data(), EdgeKernel::kScalar);
            for (size_t b = 0; b < blocks; ++b) envelope[b] = want_max[b] * (b % 2 == 0 ? 1.0f : 2.5f);
            std::vector<uint32_t> want_peaks, peaks;
            barcode::grey::PeakCandidates(want_p.data(), m, envelope.data(), 5.0f, 0.2f, EdgeKernel::kScalar,
                                          &want_peaks);
            EdgeFinder scalar;
            scalar.set_kernel(EdgeKernel::kScalar);
            Elements want_elements, elements;
            const size_t want_edges = scalar.Find(s.data(), s.size(), &want_elements);
            for (const EdgeKernel kernel : kernels) {
                SCOPED_TRACE(testing::Message() << "n " << n << " pattern " << pattern << " kernel "
                                                << static_cast<int>(kernel));
                std::vector<float> p(padding, -1.0f), block_max(blocks);
                EXPECT_EQ(barcode::grey::Differences(s.data(), s.size(), 5.0f, p.data(), block_max.data(), kernel),
                          want_steep);
                EXPECT_EQ(p, want_p);
                EXPECT_EQ(block_max, want_max);
                barcode::grey::PeakCandidates(p.data(), m, envelope.data(), 5.0f, 0.2f, kernel, &peaks);
                EXPECT_EQ(peaks, want_peaks);
                EdgeFinder finder;
                finder.set_kernel(kernel);
                EXPECT_EQ(finder.Find(s.data(), s.size(), &elements), want_edges);
                EXPECT_EQ(elements.widths, want_elements.widths);
                EXPECT_EQ(elements.starts, want_elements.starts);
            }
        }
    }
}

}  // namespace
