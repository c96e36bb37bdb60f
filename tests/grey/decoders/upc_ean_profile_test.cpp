// SPDX-License-Identifier: Apache-2.0
// The check of sharpened EAN/UPC reads against blurred samples: the right
// digits fit, a 1/7 or 2/8 swapped (same similar-edge sums) does not.
#include "decoders/upc_ean_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using barcode::grey::BlurredProfileFits;
using barcode::grey::CharRead;
using barcode::grey::DigitProfileFits;
using barcode::grey::EanFrameWidths;
using barcode::grey::Family;

std::vector<CharRead> Chars(const std::vector<int>& values) {
    std::vector<CharRead> chars;
    for (int v : values) {
        CharRead c;
        c.value = v;
        chars.push_back(c);
    }
    return chars;
}

// The symbol of chars drawn from t0 at module samples a module, 40 grey
// levels dark on 220, blurred by sigma, over n samples; reversed: drawn
// right to left from its end.
std::vector<float> Drawn(Family family, const std::vector<CharRead>& chars, float t0, float module, float sigma,
                         size_t n, bool reversed) {
    std::vector<uint8_t> widths;
    EXPECT_TRUE(EanFrameWidths(family, chars, &widths));
    int modules = 0;
    for (uint8_t w : widths) modules += w;
    const float t1 = t0 + module * static_cast<float>(modules);
    std::vector<float> s(n, 220.0f);
    for (size_t i = 0; i < n; ++i) {
        double at = 0.0, dark = 0.0;
        for (size_t k = 0; k < widths.size(); ++k) {
            const double next = at + widths[k];
            if (k % 2 == 0) {
                const double a = reversed ? t1 - next * module : t0 + at * module;
                const double b = reversed ? t1 - at * module : t0 + next * module;
                dark += 0.5 * (std::erf((b - i) / (std::sqrt(2.0) * sigma)) - std::erf((a - i) / (std::sqrt(2.0) * sigma)));
            }
            at = next;
        }
        s[i] = static_cast<float>(220.0 - 180.0 * dark);
    }
    return s;
}

TEST(UpcEanProfile, TheDigitsReadFitAndTheirSwappedPartnersDoNot) {
    // EAN-8 55123457 and EAN-13 with set B digits (values 10 to 19) on the left.
    struct Case {
        Family family;
        std::vector<int> digits;
        int modules;
    };
    const Case cases[] = {
        {Family::kEan8, {5, 5, 1, 2, 3, 4, 5, 7}, 67},
        {Family::kEan13, {9, 10, 2, 18, 17, 6, 8, 8, 1, 2, 7, 0}, 95},
    };
    for (const Case& c : cases)
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.modules == 67 ? "EAN-8" : "EAN-13") + (reversed ? ", reversed" : ""));
            const std::vector<CharRead> chars = Chars(c.digits);
            const float t0 = 40.0f, module = 3.0f, sigma = 2.4f;
            const float t1 = t0 + module * static_cast<float>(c.modules);
            const size_t n = static_cast<size_t>(t1 + 40.0f);
            const std::vector<float> s = Drawn(c.family, chars, t0, module, sigma, n, reversed);
            EXPECT_TRUE(BlurredProfileFits(c.family, chars, reversed, s.data(), n, t0, t1, sigma));
            for (size_t k = 0; k < chars.size(); ++k) {
                const int d = c.digits[k] % 10;
                if (d != 1 && d != 2 && d != 7 && d != 8) continue;
                std::vector<CharRead> wrong = chars;
                wrong[k].value += (d == 1 ? 6 : d == 7 ? -6 : d == 2 ? 6 : -6);
                SCOPED_TRACE("digit " + std::to_string(k));
                EXPECT_FALSE(BlurredProfileFits(c.family, wrong, reversed, s.data(), n, t0, t1, sigma));
            }
        }
}

TEST(UpcEanProfile, ReadsThatCannotBeDrawnDoNotFit) {
    const std::vector<float> s(200, 200.0f);
    const std::vector<CharRead> eight = Chars({5, 5, 1, 2, 3, 4, 5, 7});
    EXPECT_FALSE(BlurredProfileFits(Family::kEan8, Chars({5, 5, 1}), false, s.data(), s.size(), 10, 170, 2.0f));
    EXPECT_FALSE(BlurredProfileFits(Family::kEan8, Chars({5, 5, 1, 2, 3, 4, 5, 17}), false, s.data(), s.size(), 10, 170, 2.0f));
    EXPECT_FALSE(BlurredProfileFits(Family::kEan8, eight, false, s.data(), s.size(), 170, 10, 2.0f));
    EXPECT_FALSE(BlurredProfileFits(Family::kEan8, eight, false, s.data(), s.size(), 10, 170, 0.0f));
    EXPECT_FALSE(BlurredProfileFits(Family::kEan8, eight, false, s.data(), 0, 10, 170, 2.0f));
}

// A frame's digits one at a time, as the plain lines' frames are checked:
// the line's edges as measured (here drawn, the bars beside the digit
// narrowed by shrink modules at each edge, as blur measures thin bars), the
// digit's own drawn between its ends. Every true digit fits; a 1/7 or 2/8
// swapped does not, so a frame voting it drops that digit.
TEST(UpcEanProfile, EachSwappedDigitOfAFrameFitsWorseThanTheTrueOne) {
    struct Case {
        const char* name;
        Family family;
        std::vector<int> digits;
        float sigma;   // in modules
        float shrink;  // of each bar edge, in modules
    };
    const Case cases[] = {
        {"EAN-13 3173778962393", Family::kEan13, {1, 17, 3, 17, 7, 8, 9, 6, 2, 3, 9, 3}, 0.65f, 0.0f},
        {"EAN-13 3173778962393, bars narrowed", Family::kEan13, {1, 17, 3, 17, 7, 8, 9, 6, 2, 3, 9, 3}, 0.65f,
         0.1f},
        {"EAN-13, set B", Family::kEan13, {9, 10, 2, 18, 17, 6, 8, 8, 1, 2, 7, 0}, 0.8f, 0.0f},
        {"EAN-8 12781287", Family::kEan8, {1, 2, 7, 8, 1, 2, 8, 7}, 0.7f, 0.1f},
    };
    const float t0 = 40.0f, module = 3.0f;
    for (const Case& c : cases)
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
            const std::vector<CharRead> truth = Chars(c.digits);
            std::vector<uint8_t> widths;
            ASSERT_TRUE(EanFrameWidths(c.family, truth, &widths));
            int modules = 0;
            for (uint8_t w : widths) modules += w;
            const float t1 = t0 + module * static_cast<float>(modules);
            const size_t n = static_cast<size_t>(t1 + 40.0f);
            const std::vector<float> s = Drawn(c.family, truth, t0, module, c.sigma * module, n, reversed);
            // Element j's first edge along the reading, its bars narrowed.
            std::vector<float> edges;
            int at = 0;
            for (size_t j = 0; j <= widths.size(); ++j) {
                const float shift = (j % 2 == 0 ? -1.0f : 1.0f) * c.shrink * module;
                const float x = static_cast<float>(at) * module + (j == 0 || j == widths.size() ? 0.0f : -shift);
                edges.push_back(reversed ? t1 - x : t0 + x);
                if (j < widths.size()) at += widths[j];
            }
            // The digits' first elements: after the start guard, and the middle guard.
            std::vector<CharRead> chars = truth;
            const size_t left = chars.size() / 2;
            for (size_t k = 0; k < chars.size(); ++k) chars[k].element = 3 + 4 * k + (k >= left ? 5 : 0);
            for (size_t k = 0; k < chars.size(); ++k) {
                SCOPED_TRACE("digit " + std::to_string(k));
                EXPECT_TRUE(DigitProfileFits(c.family, chars, k, 0, edges, s.data(), n, c.sigma * module));
                const int d = c.digits[k] % 10;
                if (d != 1 && d != 2 && d != 7 && d != 8) continue;
                std::vector<CharRead> wrong = chars;
                wrong[k].value += (d == 1 || d == 2) ? 6 : -6;
                EXPECT_FALSE(DigitProfileFits(c.family, wrong, k, 0, edges, s.data(), n, c.sigma * module));
            }
        }
}

}  // namespace
