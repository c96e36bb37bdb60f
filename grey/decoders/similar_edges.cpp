// SPDX-License-Identifier: Apache-2.0
// Character matching by similar edges: normalise a character's adjacent-pair
// sums by its own width, compare with every pattern, keep the nearest.
#include "similar_edges.h"

#include <cmath>

namespace barcode {
namespace grey {

namespace {

// A sum further than this from the pattern's rounds to another whole module.
constexpr float kRoundLimit = 0.5f;
// Weight of the bar-width term: small, so that it only decides between
// patterns whose similar-edge sums are equal.
constexpr float kBarWeight = 0.25f;
constexpr size_t kMaxElements = 8;

// Whether some row's similar-edge sums are each the whole number within
// the rounding limit of the measured sums: the best row is a match only
// then, and about half the characters tried on photographs have none.
// Integer compares, before the rows' squared errors.
bool AnyRowRounds(const float* sums, const PatternTable& table) {
    const size_t n = table.n;
    int32_t nearest[kMaxElements];
    for (size_t k = 0; k + 1 < n; ++k) {
        // Too far for any pattern, whose sums of two widths of a byte stay
        // below 511 (or no number at all).
        if (!(sums[k] > -1.0f && sums[k] < 512.0f)) return false;
        const int32_t below = static_cast<int32_t>(std::floor(sums[k]));
        // The deviation as the match measures it; at most one of the two
        // whole numbers around a sum lies within the limit.
        if (std::fabs(sums[k] - static_cast<float>(below)) < kRoundLimit)
            nearest[k] = below;
        else if (std::fabs(sums[k] - static_cast<float>(below + 1)) < kRoundLimit)
            nearest[k] = below + 1;
        else
            return false;
    }
    for (size_t row = 0; row < table.count; ++row) {
        const uint8_t* p = table.widths + row * n;
        size_t k = 0;
        while (k + 1 < n && p[k] + p[k + 1] == nearest[k]) ++k;
        if (k + 1 == n) return true;
    }
    return false;
}

}  // namespace

CharMatch MatchSimilarEdges(const float* w, const PatternTable& table) {
    CharMatch match;
    const size_t n = table.n;
    if (n < 2 || n > kMaxElements) return match;
    float total = 0.0f, bars = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        total += w[i];
        if (table.bar_mask & (1u << i)) bars += w[i];
    }
    if (!(total > 0.0f)) return match;
    const float unit = static_cast<float>(table.modules) / total;
    float sums[kMaxElements];
    for (size_t i = 0; i + 1 < n; ++i) sums[i] = (w[i] + w[i + 1]) * unit;
    bars *= unit;
    if (!AnyRowRounds(sums, table)) return match;

    float best = 1e30f, second = 1e30f, best_dev = 0.0f;
    for (size_t row = 0; row < table.count; ++row) {
        const uint8_t* p = table.widths + row * n;
        float err = 0.0f, dev = 0.0f, pbars = 0.0f;
        // Every term is non-negative, so once the sum reaches the runner-up
        // the row can change neither the best nor the runner-up.
        size_t k = 0;
        for (; k + 1 < n && err < second; ++k) {
            const float d = std::fabs(sums[k] - static_cast<float>(p[k] + p[k + 1]));
            err += d * d;
            if (d > dev) dev = d;
        }
        if (k + 1 < n || err >= second) continue;
        for (size_t i = 0; i < n; ++i)
            if (table.bar_mask & (1u << i)) pbars += p[i];
        const float db = bars - pbars;
        err += kBarWeight * db * db;
        if (err < best) {
            second = best;
            best = err;
            best_dev = dev;
            match.value = static_cast<int32_t>(row);
        } else if (err < second) {
            second = err;
        }
    }
    if (match.value < 0 || best_dev >= kRoundLimit) return CharMatch();
    // Confidence: how far inside the rounding limit, and how clearly ahead of
    // the runner-up.
    float conf = 1.0f - best_dev / kRoundLimit;
    const float margin = (second - best) / (second + 1e-6f);
    if (margin < conf) conf = margin;
    match.confidence = conf;
    return match;
}

bool FitsPattern(const float* w, const uint8_t* pattern, size_t n, float module, float tolerance) {
    if (!(module > 0.0f)) return false;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float s = (w[i] + w[i + 1]) / module;
        if (std::fabs(s - static_cast<float>(pattern[i] + pattern[i + 1])) > tolerance) return false;
    }
    return true;
}

}  // namespace grey
}  // namespace barcode
