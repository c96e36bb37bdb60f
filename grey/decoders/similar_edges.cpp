// SPDX-License-Identifier: Apache-2.0
// Character matching by similar edges: normalise a character's adjacent-pair
// sums by its own width, compare with every pattern, keep the nearest.
#include "similar_edges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // The floor, by truncation: std::floor is a library call on the
        // processors the build targets by default.
        int32_t below = static_cast<int32_t>(sums[k]);
        if (static_cast<float>(below) > sums[k]) --below;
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

namespace {

// The best row and the runner-up's error, as both scorings leave them.
struct Scores {
    float best = 1e30f, second = 1e30f, best_dev = 0.0f;
    int32_t value = -1;
    // Row by row in table order: the first of equal errors stays the best.
    void Add(int32_t row, float err, float dev) {
        if (err < best) {
            second = best;
            best = err;
            best_dev = dev;
            value = row;
        } else if (err < second) {
            second = err;
        }
    }
};

// Each row's squared deviation of the sums from its own, plus the bar-width
// term, row by row.
Scores ScoreRows(const float* sums, float bars, const PatternTable& table) {
    Scores scores;
    const size_t n = table.n;
    for (size_t row = 0; row < table.count; ++row) {
        const uint8_t* p = table.widths + row * n;
        float err = 0.0f, dev = 0.0f, pbars = 0.0f;
        // Every term is non-negative, so once the sum reaches the runner-up
        // the row can change neither the best nor the runner-up.
        size_t k = 0;
        for (; k + 1 < n && err < scores.second; ++k) {
            const float d = std::fabs(sums[k] - static_cast<float>(p[k] + p[k + 1]));
            err += d * d;
            if (d > dev) dev = d;
        }
        if (k + 1 < n || err >= scores.second) continue;
        for (size_t i = 0; i < n; ++i)
            if (table.bar_mask & (1u << i)) pbars += p[i];
        const float db = bars - pbars;
        err += kBarWeight * db * db;
        scores.Add(static_cast<int32_t>(row), err, dev);
    }
    return scores;
}

#if defined(__SSE2__)
// ScoreRows for characters of four elements (EAN/UPC digits), four rows in
// the lanes of one register: a row's four widths are one 32-bit word. Every
// row's error is computed whole, in the order ScoreRows adds its terms; the
// rows it leaves out on the way could change neither score, so the scores
// are the same to the bit.
Scores ScoreRowsOfFour(const float* sums, float bars, const PatternTable& table) {
    Scores scores;
    const __m128 s0 = _mm_set1_ps(sums[0]), s1 = _mm_set1_ps(sums[1]), s2 = _mm_set1_ps(sums[2]);
    const __m128 vbars = _mm_set1_ps(bars), weight = _mm_set1_ps(kBarWeight);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128i byte = _mm_set1_epi32(0xFF);
    __m128i bar_bytes = _mm_setzero_si128();  // 0xFF in the bytes of bars
    for (uint32_t i = 0; i < 4; ++i)
        if (table.bar_mask & (1u << i)) bar_bytes = _mm_or_si128(bar_bytes, _mm_set1_epi32(static_cast<int>(0xFFu << (8 * i))));
    for (size_t row = 0; row < table.count; row += 4) {
        // (The last rows copied out, so as not to read past the table.)
        alignas(16) uint8_t tail[16] = {};
        const size_t rows = std::min<size_t>(4, table.count - row);
        const uint8_t* p = table.widths + row * 4;
        if (rows < 4) {
            std::memcpy(tail, p, rows * 4);
            p = tail;
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto element = [&](int k) { return _mm_and_si128(_mm_srli_epi32(v, 8 * k), byte); };
        const __m128i e0 = element(0), e1 = element(1), e2 = element(2), e3 = element(3);
        const __m128 d0 = _mm_andnot_ps(sign, _mm_sub_ps(s0, _mm_cvtepi32_ps(_mm_add_epi32(e0, e1))));
        const __m128 d1 = _mm_andnot_ps(sign, _mm_sub_ps(s1, _mm_cvtepi32_ps(_mm_add_epi32(e1, e2))));
        const __m128 d2 = _mm_andnot_ps(sign, _mm_sub_ps(s2, _mm_cvtepi32_ps(_mm_add_epi32(e2, e3))));
        __m128 err = _mm_add_ps(_mm_add_ps(_mm_mul_ps(d0, d0), _mm_mul_ps(d1, d1)), _mm_mul_ps(d2, d2));
        const __m128 dev = _mm_max_ps(_mm_max_ps(_mm_max_ps(_mm_setzero_ps(), d0), d1), d2);
        // The bars' widths added up: the word with its spaces' bytes cleared,
        // its four bytes summed.
        const __m128i b = _mm_and_si128(v, bar_bytes);
        auto part = [&](int k) { return _mm_and_si128(_mm_srli_epi32(b, 8 * k), byte); };
        const __m128i pbars = _mm_add_epi32(_mm_add_epi32(part(0), part(1)), _mm_add_epi32(part(2), part(3)));
        const __m128 db = _mm_sub_ps(vbars, _mm_cvtepi32_ps(pbars));
        err = _mm_add_ps(err, _mm_mul_ps(_mm_mul_ps(weight, db), db));
        alignas(16) float errs[4], devs[4];
        _mm_store_ps(errs, err);
        _mm_store_ps(devs, dev);
        for (size_t j = 0; j < rows; ++j) scores.Add(static_cast<int32_t>(row + j), errs[j], devs[j]);
    }
    return scores;
}
#endif

// The match of w; lanes: four-element rows four at a time.
CharMatch Match(const float* w, const PatternTable& table, bool lanes) {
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

#if defined(__SSE2__)
    // Four-element rows are scored whole, four at a time, without the
    // rounding test first: most EAN/UPC digits pass it, and where none of
    // the rows rounds, the best row's deviation reaches the rounding limit
    // (or its error is no number, and no row is taken), which refuses the
    // match below all the same.
    const bool four = lanes && n == 4;
    if (!four && !AnyRowRounds(sums, table)) return match;
    const Scores scores = four ? ScoreRowsOfFour(sums, bars, table) : ScoreRows(sums, bars, table);
#else
    static_cast<void>(lanes);
    if (!AnyRowRounds(sums, table)) return match;
    const Scores scores = ScoreRows(sums, bars, table);
#endif
    match.value = scores.value;
    const float best = scores.best, second = scores.second, best_dev = scores.best_dev;
    if (match.value < 0 || best_dev >= kRoundLimit) return CharMatch();
    // Confidence: how far inside the rounding limit, and how clearly ahead of
    // the runner-up.
    float conf = 1.0f - best_dev / kRoundLimit;
    const float margin = (second - best) / (second + 1e-6f);
    if (margin < conf) conf = margin;
    match.confidence = conf;
    return match;
}

}  // namespace

CharMatch MatchSimilarEdges(const float* w, const PatternTable& table) { return Match(w, table, true); }

CharMatch MatchSimilarEdgesRowByRow(const float* w, const PatternTable& table) { return Match(w, table, false); }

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
