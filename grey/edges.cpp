// SPDX-License-Identifier: Apache-2.0
// The edge finder: first difference, a local contrast envelope that decays
// along the line both ways (so it follows the lighting), peaks above a
// fraction of it, alternation of signs, parabolic sub-sample placement, then
// each edge at its mid-level crossing. The first pass (differences, block
// maxima, candidate peaks) and the crossings in vector lanes.
#include "edges.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace barcode {
namespace grey {

namespace {

// The envelope halves in about 30 samples: long enough to span a wide
// element or a quiet zone, short enough to follow a shadow.
constexpr float kDecay = 0.977f;
// An edge's slope must reach this fraction of the local contrast: narrow
// elements under blur keep about a third of the full swing.
constexpr float kRelative = 0.2f;
// How far the mid-level crossing may lie from the derivative peak, in samples.
constexpr float kMaxShift = 1.5f;
// Elements on each side of an edge whose extremes set its black and white.
constexpr size_t kLevelSpan = 4;

constexpr size_t kB = EdgeFinder::kBlock;

size_t Blocks(size_t m) { return (m + kB - 1) / kB; }

// Scalar forms: the reference the vector ones equal.
size_t DifferencesScalar(const float* s, size_t n, float min_slope, float* p, float* block_max) {
    const size_t m = n - 1;
    size_t steep = 0;
    p[0] = 0.0f;
    for (size_t i = 0; i < m; ++i) {
        p[i + 1] = s[i + 1] - s[i];
        steep += std::fabs(p[i + 1]) >= min_slope ? 1 : 0;
    }
    std::fill(p + m + 1, p + EdgePadding(n), 0.0f);
    std::fill(block_max, block_max + Blocks(m), 0.0f);
    for (size_t i = 0; i < m; ++i) block_max[i / kB] = std::max(block_max[i / kB], std::fabs(p[i + 1]));
    return steep;
}

void PeaksScalar(const float* p, size_t m, const float* envelope, float min_slope, float relative,
                 std::vector<uint32_t>* out) {
    for (size_t i = 0; i < m; ++i) {
        const float d = p[i + 1], a = std::fabs(d);
        if (a < min_slope || a < relative * envelope[i / kB]) continue;
        const float before = p[i], after = p[i + 2];
        const bool peak = d > 0 ? (d >= before && d > after) : (d <= before && d < after);
        if (peak) out->push_back(static_cast<uint32_t>(i));
    }
}

#if defined(__SSE2__)
// The differences of the samples from i on, four at a time while they last.
size_t DifferenceLanes(const float* s, size_t m, float* p) {
    size_t i = 0;
    for (; i + 4 <= m; i += 4)
        _mm_storeu_ps(p + i + 1, _mm_sub_ps(_mm_loadu_ps(s + i + 1), _mm_loadu_ps(s + i)));
    return i;
}

size_t DifferencesSse2(const float* s, size_t n, float min_slope, float* p, float* block_max) {
    const size_t m = n - 1;
    p[0] = 0.0f;
    for (size_t i = DifferenceLanes(s, m, p); i < m; ++i) p[i + 1] = s[i + 1] - s[i];
    std::fill(p + m + 1, p + EdgePadding(n), 0.0f);
    // The zeros past the end are below min_slope and below every maximum.
    const __m128 sign = _mm_set1_ps(-0.0f), least = _mm_set1_ps(min_slope);
    size_t steep = 0;
    for (size_t b = 0; b < Blocks(m); ++b) {
        const __m128 lo = _mm_andnot_ps(sign, _mm_loadu_ps(p + b * kB + 1));
        const __m128 hi = _mm_andnot_ps(sign, _mm_loadu_ps(p + b * kB + 5));
        steep += static_cast<size_t>(__builtin_popcount(static_cast<unsigned>(
            _mm_movemask_ps(_mm_cmpge_ps(lo, least)) | _mm_movemask_ps(_mm_cmpge_ps(hi, least)) << 4)));
        __m128 x = _mm_max_ps(lo, hi);
        x = _mm_max_ps(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 3, 2)));
        x = _mm_max_ps(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1)));
        block_max[b] = _mm_cvtss_f32(x);
    }
    return steep;
}

// Lanes of the peak tests for four differences p[at .. at + 3].
int PeakMask4(const float* p, size_t at, __m128 least, __m128 rel) {
    const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
    const __m128 d = _mm_loadu_ps(p + at), before = _mm_loadu_ps(p + at - 1), after = _mm_loadu_ps(p + at + 1);
    const __m128 a = _mm_andnot_ps(sign, d);
    const __m128 steep = _mm_and_ps(_mm_cmpge_ps(a, least), _mm_cmpge_ps(a, rel));
    const __m128 rise = _mm_and_ps(_mm_cmpgt_ps(d, zero), _mm_and_ps(_mm_cmpge_ps(d, before), _mm_cmpgt_ps(d, after)));
    const __m128 fall = _mm_and_ps(_mm_cmple_ps(d, zero), _mm_and_ps(_mm_cmple_ps(d, before), _mm_cmplt_ps(d, after)));
    return _mm_movemask_ps(_mm_and_ps(steep, _mm_or_ps(rise, fall)));
}

// Appends 8 b + j for each set bit j of mask.
void AppendBits(unsigned mask, size_t b, std::vector<uint32_t>* out) {
    for (; mask != 0; mask &= mask - 1)
        out->push_back(static_cast<uint32_t>(b * kB + static_cast<size_t>(__builtin_ctz(mask))));
}

void PeaksSse2(const float* p, size_t m, const float* envelope, float min_slope, float relative,
               std::vector<uint32_t>* out) {
    const __m128 least = _mm_set1_ps(min_slope);
    for (size_t b = 0; b < Blocks(m); ++b) {
        const __m128 rel = _mm_set1_ps(relative * envelope[b]);
        const unsigned mask = static_cast<unsigned>(PeakMask4(p, b * kB + 1, least, rel) |
                                                    PeakMask4(p, b * kB + 5, least, rel) << 4);
        AppendBits(mask, b, out);
    }
}

__attribute__((target("avx2"))) size_t DifferencesAvx2(const float* s, size_t n, float min_slope, float* p,
                                                        float* block_max) {
    const size_t m = n - 1;
    p[0] = 0.0f;
    size_t i = 0;
    for (; i + 8 <= m; i += 8)
        _mm256_storeu_ps(p + i + 1, _mm256_sub_ps(_mm256_loadu_ps(s + i + 1), _mm256_loadu_ps(s + i)));
    for (; i < m; ++i) p[i + 1] = s[i + 1] - s[i];
    std::fill(p + m + 1, p + EdgePadding(n), 0.0f);
    const __m256 sign = _mm256_set1_ps(-0.0f), least = _mm256_set1_ps(min_slope);
    size_t steep = 0;
    for (size_t b = 0; b < Blocks(m); ++b) {
        const __m256 a = _mm256_andnot_ps(sign, _mm256_loadu_ps(p + b * kB + 1));
        steep += static_cast<size_t>(
            __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(a, least, _CMP_GE_OQ)))));
        __m128 x = _mm_max_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
        x = _mm_max_ps(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 3, 2)));
        x = _mm_max_ps(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1)));
        block_max[b] = _mm_cvtss_f32(x);
    }
    return steep;
}

__attribute__((target("avx2"))) void PeaksAvx2(const float* p, size_t m, const float* envelope, float min_slope,
                                                float relative, std::vector<uint32_t>* out) {
    const __m256 sign = _mm256_set1_ps(-0.0f), zero = _mm256_setzero_ps(), least = _mm256_set1_ps(min_slope);
    for (size_t b = 0; b < Blocks(m); ++b) {
        const float* at = p + b * kB + 1;
        const __m256 d = _mm256_loadu_ps(at), before = _mm256_loadu_ps(at - 1), after = _mm256_loadu_ps(at + 1);
        const __m256 a = _mm256_andnot_ps(sign, d);
        const __m256 steep = _mm256_and_ps(_mm256_cmp_ps(a, least, _CMP_GE_OQ),
                                           _mm256_cmp_ps(a, _mm256_set1_ps(relative * envelope[b]), _CMP_GE_OQ));
        const __m256 rise = _mm256_and_ps(_mm256_cmp_ps(d, zero, _CMP_GT_OQ),
                                          _mm256_and_ps(_mm256_cmp_ps(d, before, _CMP_GE_OQ),
                                                        _mm256_cmp_ps(d, after, _CMP_GT_OQ)));
        const __m256 fall = _mm256_and_ps(_mm256_cmp_ps(d, zero, _CMP_LE_OQ),
                                          _mm256_and_ps(_mm256_cmp_ps(d, before, _CMP_LE_OQ),
                                                        _mm256_cmp_ps(d, after, _CMP_LT_OQ)));
        AppendBits(static_cast<unsigned>(_mm256_movemask_ps(_mm256_and_ps(steep, _mm256_or_ps(rise, fall)))), b, out);
    }
}
#endif

}  // namespace

EdgeKernel BestEdgeKernel() {
#if defined(__SSE2__)
    static const EdgeKernel best = __builtin_cpu_supports("avx2") ? EdgeKernel::kAvx2 : EdgeKernel::kSse2;
    return best;
#else
    return EdgeKernel::kScalar;
#endif
}

size_t EdgePadding(size_t n) { return Blocks(n - 1) * kB + 2; }

size_t Differences(const float* s, size_t n, float min_slope, float* padded, float* block_max, EdgeKernel kernel) {
#if defined(__SSE2__)
    // The lanes count the zero padding as flat, which needs a positive least slope.
    if (min_slope > 0.0f && kernel == EdgeKernel::kAvx2) return DifferencesAvx2(s, n, min_slope, padded, block_max);
    if (min_slope > 0.0f && kernel == EdgeKernel::kSse2) return DifferencesSse2(s, n, min_slope, padded, block_max);
#endif
    (void)kernel;
    return DifferencesScalar(s, n, min_slope, padded, block_max);
}

void PeakCandidates(const float* padded, size_t m, const float* envelope, float min_slope, float relative,
                    EdgeKernel kernel, std::vector<uint32_t>* out) {
    out->clear();
#if defined(__SSE2__)
    if (min_slope > 0.0f && kernel == EdgeKernel::kAvx2) return PeaksAvx2(padded, m, envelope, min_slope, relative, out);
    if (min_slope > 0.0f && kernel == EdgeKernel::kSse2) return PeaksSse2(padded, m, envelope, min_slope, relative, out);
#endif
    (void)kernel;
    PeaksScalar(padded, m, envelope, min_slope, relative, out);
}

namespace {

// The crossing of mid by the samples (falling or rising) nearest at, between
// lower and upper (at most kMaxShift from at on either side), the first of
// equally near ones; -1 when there is none.
float NearestCrossingScalar(const float* s, size_t n, float mid, bool falling, float lower, float upper, float at) {
    float best = -1.0f, best_distance = 1e9f;
    for (size_t j = static_cast<size_t>(std::max(0.0f, lower)); j + 1 < n && static_cast<float>(j) < upper; ++j) {
        const float v0 = s[j] - mid, v1 = s[j + 1] - mid;
        const bool crosses = falling ? (v0 > 0 && v1 <= 0) : (v0 < 0 && v1 >= 0);
        if (!crosses) continue;
        const float x = static_cast<float>(j) + v0 / (v0 - v1);
        if (x < lower || x > upper) continue;
        const float distance = std::fabs(x - at);
        if (distance < best_distance) {
            best_distance = distance;
            best = x;
        }
    }
    return best;
}

// The same in four lanes, the same operations on the same floats: the
// window of 2 kMaxShift holds at most four sample steps, and the branches
// of the scalar loop mispredict on every edge.
float NearestCrossing(const float* s, size_t n, float mid, bool falling, float lower, float upper, float at) {
#if defined(__SSE2__)
    static_assert(2.0f * kMaxShift <= 3.0f, "four lanes span the window");
    const size_t j0 = static_cast<size_t>(std::max(0.0f, lower));
    if (j0 + 5 <= n) {
        const __m128 m = _mm_set1_ps(mid), zero = _mm_setzero_ps();
        const __m128 v0 = _mm_sub_ps(_mm_loadu_ps(s + j0), m), v1 = _mm_sub_ps(_mm_loadu_ps(s + j0 + 1), m);
        const __m128 j = _mm_add_ps(_mm_set1_ps(static_cast<float>(j0)), _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f));
        // Lanes past the window (j + 1 < n holds for all four).
        const __m128 inside = _mm_cmplt_ps(j, _mm_set1_ps(upper));
        const __m128 crosses = falling ? _mm_and_ps(_mm_cmpgt_ps(v0, zero), _mm_cmple_ps(v1, zero))
                                       : _mm_and_ps(_mm_cmplt_ps(v0, zero), _mm_cmpge_ps(v1, zero));
        // (Lanes that do not cross may divide by zero; they are masked out.)
        const __m128 x = _mm_add_ps(j, _mm_div_ps(v0, _mm_sub_ps(v0, v1)));
        const __m128 between = _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(lower)), _mm_cmple_ps(x, _mm_set1_ps(upper)));
        const __m128 valid = _mm_and_ps(_mm_and_ps(inside, crosses), between);
        const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(x, _mm_set1_ps(at)));
        const __m128 far = _mm_set1_ps(1e9f);
        const __m128 d = _mm_or_ps(_mm_and_ps(valid, distance), _mm_andnot_ps(valid, far));
        __m128 least = _mm_min_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 0, 3, 2)));
        least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(2, 3, 0, 1)));
        const int hits = _mm_movemask_ps(_mm_and_ps(valid, _mm_cmpeq_ps(d, least)));
        if (hits == 0 || !(_mm_cvtss_f32(least) < 1e9f)) return -1.0f;
        alignas(16) float xs[4];
        _mm_store_ps(xs, x);
        return xs[__builtin_ctz(static_cast<unsigned>(hits))];
    }
#endif
    return NearestCrossingScalar(s, n, mid, falling, lower, upper, at);
}

// The least (kLeast) or the greatest of s[a .. b] (a <= b): the reference
// the vector forms equal.
template <bool kLeast>
float RangeExtremeScalar(const float* s, size_t a, size_t b) {
    float e = s[a];
    for (size_t j = a + 1; j <= b; ++j) e = kLeast ? std::min(e, s[j]) : std::max(e, s[j]);
    return e;
}

// Element e's samples, s[*a .. *b] (a < n, a <= b < n): element e + 1 runs
// from edge e to edge e + 1 (element 0 from the line's start, element count
// to its end), each with the samples on either side of its edges.
void ElementStretch(const float* edges, size_t count, size_t n, size_t e, size_t* a, size_t* b) {
    const float from = e == 0 ? 0.0f : edges[e - 1];
    const float to = e == count ? static_cast<float>(n - 1) : edges[e];
    // (Through a signed integer: the positions are never negative, and the
    // conversion to an unsigned one costs a branch.)
    *a = static_cast<size_t>(static_cast<int64_t>(from));
    *b = std::min(n - 1, static_cast<size_t>(static_cast<int64_t>(to)) + 1);
}

#if defined(__SSE2__)
template <bool kLeast>
__m128 Extreme4(__m128 x, __m128 y) {
    return kLeast ? _mm_min_ps(x, y) : _mm_max_ps(x, y);
}

// RangeExtremeScalar in lanes (a <= b < n). The samples are grey levels,
// never -0 or not a number, so the order in which they are compared changes
// nothing: short stretches (most elements) in two masked vectors, long ones
// eight at a time in two chains, their last eight overlapping those before.
template <bool kLeast>
float RangeExtreme(const float* s, size_t n, size_t a, size_t b) {
    const size_t count = b - a + 1;
    __m128 w0, w1;
    if (count <= 8 && a + 8 <= n) {
        const __m128i c = _mm_set1_epi32(static_cast<int>(count));
        const __m128 keep0 = _mm_castsi128_ps(_mm_cmplt_epi32(_mm_set_epi32(3, 2, 1, 0), c));
        const __m128 keep1 = _mm_castsi128_ps(_mm_cmplt_epi32(_mm_set_epi32(7, 6, 5, 4), c));
        const __m128 v0 = _mm_loadu_ps(s + a), v1 = _mm_loadu_ps(s + a + 4);
        // Lanes past b repeat s[a], which is in the stretch.
        const __m128 first = _mm_set1_ps(s[a]);
        w0 = _mm_or_ps(_mm_and_ps(keep0, v0), _mm_andnot_ps(keep0, first));
        w1 = _mm_or_ps(_mm_and_ps(keep1, v1), _mm_andnot_ps(keep1, first));
    } else if (count > 8) {
        w0 = _mm_loadu_ps(s + b - 7);
        w1 = _mm_loadu_ps(s + b - 3);
        for (size_t j = a; j + 8 <= b + 1; j += 8) {
            w0 = Extreme4<kLeast>(w0, _mm_loadu_ps(s + j));
            w1 = Extreme4<kLeast>(w1, _mm_loadu_ps(s + j + 4));
        }
    } else {
        return RangeExtremeScalar<kLeast>(s, a, b);
    }
    __m128 x = Extreme4<kLeast>(w0, w1);
    x = Extreme4<kLeast>(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 3, 2)));
    x = Extreme4<kLeast>(x, _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(x);
}
#endif

// Each element's own extreme, the one that sets a level (the maximum of a
// light element, at even indexes, the minimum of a dark one at odd).
void ElementLevels(const float* s, size_t n, const float* edges, size_t count, EdgeKernel kernel, float* levels) {
    size_t a, b;
#if defined(__SSE2__)
    if (kernel != EdgeKernel::kScalar) {
        for (size_t e = 0; e <= count; ++e) {
            ElementStretch(edges, count, n, e, &a, &b);
            levels[e] = (e & 1) != 0 ? RangeExtreme<true>(s, n, a, b) : RangeExtreme<false>(s, n, a, b);
        }
        return;
    }
#endif
    (void)kernel;
    for (size_t e = 0; e <= count; ++e) {
        ElementStretch(edges, count, n, e, &a, &b);
        levels[e] = (e & 1) != 0 ? RangeExtremeScalar<true>(s, a, b) : RangeExtremeScalar<false>(s, a, b);
    }
}

// The mid level of edge k of count: half way between the mean of the light
// elements' maxima and the mean of the dark ones' minima among kLevelSpan
// elements on each side. levels holds each element's own extreme (the
// maximum of a light one, at even indexes, the minimum of a dark one at odd).
// False when a side has no element.
bool MidLevel(const float* levels, size_t count, size_t k, float* mid) {
    static_assert(kLevelSpan == 4, "the edges inside the line sum four elements of each kind");
    const size_t first = k + 1 > kLevelSpan ? k + 1 - kLevelSpan : 0;
    const size_t last = std::min(count, k + kLevelSpan);
    // Edges alternate from a falling first one, so the even elements are
    // the light ones (the first starts the line) and the odd ones dark.
    const size_t light0 = first + (first & 1), dark0 = first | 1;
    if (last - first + 1 == 2 * kLevelSpan) {
        // Four of each, added in the same order as below; a quarter is the
        // same float as the division by four.
        const float light = 0.0f + levels[light0] + levels[light0 + 2] + levels[light0 + 4] + levels[light0 + 6];
        const float dark = 0.0f + levels[dark0] + levels[dark0 + 2] + levels[dark0 + 4] + levels[dark0 + 6];
        *mid = 0.5f * (light * 0.25f + dark * 0.25f);
        return true;
    }
    float light = 0.0f, dark = 0.0f;
    int lights = 0, darks = 0;
    for (size_t e = light0; e <= last; e += 2) {
        light += levels[e];
        ++lights;
    }
    for (size_t e = dark0; e <= last; e += 2) {
        dark += levels[e];
        ++darks;
    }
    if (lights == 0 || darks == 0) return false;
    *mid = 0.5f * (light / lights + dark / darks);
    return true;
}

#if defined(__SSE2__)
// Whether the windows of five samples from each lane's j0 lie inside n
// samples. (The lower bounds ascend with the edges, so the last lane would
// do; all four cost no more.)
bool WindowsInside4(__m128i j0, size_t n) {
    const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)));
    const __m128i beyond = _mm_cmpgt_epi32(_mm_add_epi32(j0, _mm_set1_epi32(5)), limit);
    // Sign bits: a lane past the end, or a negative start.
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(j0, beyond))) == 0;
}

// Edges k .. k + 3 placed at once, each lane the same operations on the same
// floats as MidLevel and NearestCrossingScalar for its edge: the edges'
// divisions and crossing searches, independent of each other, overlap. For
// edges with four elements on each side inside the line (3 <= k and k + 7 <=
// count) whose windows end 5 samples before n; false, with nothing placed,
// for windows nearer the end.
bool PlaceFourSse2(const float* s, size_t n, const float* levels, const float* edges, const float* strength,
                   size_t k, float* placed) {
    const __m128 at = _mm_loadu_ps(edges + k);
    const __m128 lower = _mm_max_ps(_mm_loadu_ps(edges + k - 1), _mm_sub_ps(at, _mm_set1_ps(kMaxShift)));
    const __m128 upper = _mm_min_ps(_mm_loadu_ps(edges + k + 1), _mm_add_ps(at, _mm_set1_ps(kMaxShift)));
    const __m128i j0 = _mm_cvttps_epi32(lower);
    if (!WindowsInside4(j0, n)) return false;
    alignas(16) int32_t js[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(js), j0);
    // Levels: lanes k - 3 .. and k - 2 .., whichever of the two is light
    // (a sum is the same float either way round).
    const __m128 quarter = _mm_set1_ps(0.25f);
    __m128 qa = _mm_setzero_ps(), qb = _mm_setzero_ps();
    for (size_t e = 0; e < 2 * kLevelSpan; e += 2) {
        qa = _mm_add_ps(qa, _mm_loadu_ps(levels + k - 3 + e));
        qb = _mm_add_ps(qb, _mm_loadu_ps(levels + k - 2 + e));
    }
    const __m128 mid = _mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(_mm_mul_ps(qa, quarter), _mm_mul_ps(qb, quarter)));
    // Rows t = 0 .. 4: s[j0 + t] of each lane's window.
    __m128 r0 = _mm_loadu_ps(s + js[0]), r1 = _mm_loadu_ps(s + js[1]);
    __m128 r2 = _mm_loadu_ps(s + js[2]), r3 = _mm_loadu_ps(s + js[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128 rows[5] = {r0, r1, r2, r3, _mm_setr_ps(s[js[0] + 4], s[js[1] + 4], s[js[2] + 4], s[js[3] + 4])};
    const __m128 zero = _mm_setzero_ps(), sign = _mm_set1_ps(-0.0f);
    const __m128 falling = _mm_cmplt_ps(_mm_loadu_ps(strength + k), zero);
    __m128 best = at, best_distance = _mm_set1_ps(1e9f);
    __m128 j = _mm_cvtepi32_ps(j0);
    __m128 v0 = _mm_sub_ps(rows[0], mid);
    for (int t = 0; t < 4; ++t) {
        const __m128 v1 = _mm_sub_ps(rows[t + 1], mid);
        const __m128 inside = _mm_cmplt_ps(j, upper);
        const __m128 fall = _mm_and_ps(_mm_cmpgt_ps(v0, zero), _mm_cmple_ps(v1, zero));
        const __m128 rise = _mm_and_ps(_mm_cmplt_ps(v0, zero), _mm_cmpge_ps(v1, zero));
        const __m128 crosses = _mm_or_ps(_mm_and_ps(falling, fall), _mm_andnot_ps(falling, rise));
        // (Lanes that do not cross may divide by zero; they are masked out.)
        const __m128 x = _mm_add_ps(j, _mm_div_ps(v0, _mm_sub_ps(v0, v1)));
        const __m128 between = _mm_and_ps(_mm_cmpge_ps(x, lower), _mm_cmple_ps(x, upper));
        const __m128 distance = _mm_andnot_ps(sign, _mm_sub_ps(x, at));
        const __m128 take = _mm_and_ps(_mm_and_ps(_mm_and_ps(inside, crosses), between),
                                       _mm_cmplt_ps(distance, best_distance));
        best = _mm_or_ps(_mm_and_ps(take, x), _mm_andnot_ps(take, best));
        best_distance = _mm_or_ps(_mm_and_ps(take, distance), _mm_andnot_ps(take, best_distance));
        j = _mm_add_ps(j, _mm_set1_ps(1.0f));
        v0 = v1;
    }
    _mm_storeu_ps(placed + k, best);
    return true;
}

// PlaceFourSse2 in eight lanes, for edges k .. k + 7 (3 <= k, k + 11 <= count).
__attribute__((target("avx2"))) bool PlaceEightAvx2(const float* s, size_t n, const float* levels,
                                                     const float* edges, const float* strength, size_t k,
                                                     float* placed) {
    const __m256 at = _mm256_loadu_ps(edges + k);
    const __m256 lower = _mm256_max_ps(_mm256_loadu_ps(edges + k - 1), _mm256_sub_ps(at, _mm256_set1_ps(kMaxShift)));
    const __m256 upper = _mm256_min_ps(_mm256_loadu_ps(edges + k + 1), _mm256_add_ps(at, _mm256_set1_ps(kMaxShift)));
    const __m256i j0 = _mm256_cvttps_epi32(lower);
    if (!WindowsInside4(_mm256_castsi256_si128(j0), n) || !WindowsInside4(_mm256_extracti128_si256(j0, 1), n))
        return false;
    const __m256 quarter = _mm256_set1_ps(0.25f);
    __m256 qa = _mm256_setzero_ps(), qb = _mm256_setzero_ps();
    for (size_t e = 0; e < 2 * kLevelSpan; e += 2) {
        qa = _mm256_add_ps(qa, _mm256_loadu_ps(levels + k - 3 + e));
        qb = _mm256_add_ps(qb, _mm256_loadu_ps(levels + k - 2 + e));
    }
    const __m256 mid = _mm256_mul_ps(_mm256_set1_ps(0.5f),
                                     _mm256_add_ps(_mm256_mul_ps(qa, quarter), _mm256_mul_ps(qb, quarter)));
    const __m256 zero = _mm256_setzero_ps(), sign = _mm256_set1_ps(-0.0f);
    const __m256 falling = _mm256_cmp_ps(_mm256_loadu_ps(strength + k), zero, _CMP_LT_OQ);
    __m256 best = at, best_distance = _mm256_set1_ps(1e9f);
    __m256 j = _mm256_cvtepi32_ps(j0);
    // Rows t = 0 .. 4: s[j0 + t] of each lane's window, lanes i and i + 4
    // transposed together in the two halves.
    alignas(32) int32_t js[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(js), j0);
    __m256 r[5];
    for (int i = 0; i < 4; ++i) r[i] = _mm256_set_m128(_mm_loadu_ps(s + js[i + 4]), _mm_loadu_ps(s + js[i]));
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    r[0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    r[1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    r[2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    r[3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    r[4] = _mm256_i32gather_ps(s + 4, j0, 4);
    __m256 v0 = _mm256_sub_ps(r[0], mid);
    for (int t = 0; t < 4; ++t) {
        const __m256 v1 = _mm256_sub_ps(r[t + 1], mid);
        const __m256 inside = _mm256_cmp_ps(j, upper, _CMP_LT_OQ);
        const __m256 fall = _mm256_and_ps(_mm256_cmp_ps(v0, zero, _CMP_GT_OQ), _mm256_cmp_ps(v1, zero, _CMP_LE_OQ));
        const __m256 rise = _mm256_and_ps(_mm256_cmp_ps(v0, zero, _CMP_LT_OQ), _mm256_cmp_ps(v1, zero, _CMP_GE_OQ));
        const __m256 crosses = _mm256_blendv_ps(rise, fall, falling);
        const __m256 x = _mm256_add_ps(j, _mm256_div_ps(v0, _mm256_sub_ps(v0, v1)));
        const __m256 between = _mm256_and_ps(_mm256_cmp_ps(x, lower, _CMP_GE_OQ), _mm256_cmp_ps(x, upper, _CMP_LE_OQ));
        const __m256 distance = _mm256_andnot_ps(sign, _mm256_sub_ps(x, at));
        const __m256 take = _mm256_and_ps(_mm256_and_ps(_mm256_and_ps(inside, crosses), between),
                                          _mm256_cmp_ps(distance, best_distance, _CMP_LT_OQ));
        best = _mm256_blendv_ps(best, x, take);
        best_distance = _mm256_blendv_ps(best_distance, distance, take);
        j = _mm256_add_ps(j, _mm256_set1_ps(1.0f));
        v0 = v1;
    }
    _mm256_storeu_ps(placed + k, best);
    return true;
}
#endif

}  // namespace

// Derivative peaks of two close edges push each other apart under blur (a
// narrow element looks wider); the crossing of the level halfway between the
// local black and white does not. Each edge moves to that crossing when one
// lies near its peak. White is the mean of the maxima of the light elements
// among the four on each side of the edge, black the mean of the dark ones'
// minima: a mean cancels a gradient of the lighting, and four elements
// include wide ones that reach full contrast.
void EdgeFinder::PlaceAtMidLevel(const float* s, size_t n, size_t count) {
    // The buffers only grow, so that no line fills them with zeros first.
    if (levels_.size() < count + 1) levels_.resize(count + 1);
    float* levels = levels_.data();
    ElementLevels(s, n, edges_.data(), count, kernel_, levels);
    if (placed_.size() < count) placed_.resize(count);
    float* placed = placed_.data();
    const float* edges = edges_.data();
    auto place = [&](size_t k) {
        placed[k] = edges[k];
        float mid;
        if (!MidLevel(levels, count, k, &mid)) return;
        const bool falling = strength_[k] < 0;
        // The crossing nearest the peak, within kMaxShift of it and between
        // the neighbouring edges.
        const float lower = std::max(k > 0 ? edges[k - 1] : 0.0f, edges[k] - kMaxShift);
        const float upper = std::min(k + 1 < count ? edges[k + 1] : static_cast<float>(n - 1), edges[k] + kMaxShift);
        const float best = kernel_ == EdgeKernel::kScalar
                               ? NearestCrossingScalar(s, n, mid, falling, lower, upper, edges[k])
                               : NearestCrossing(s, n, mid, falling, lower, upper, edges[k]);
        if (best >= 0.0f) placed[k] = best;
    };
    size_t k = 0;
#if defined(__SSE2__)
    if (kernel_ != EdgeKernel::kScalar) {
        for (; k < std::min(count, kLevelSpan - 1); ++k) place(k);
        if (kernel_ == EdgeKernel::kAvx2)
            while (k + 7 + kLevelSpan <= count && PlaceEightAvx2(s, n, levels, edges, strength_.data(), k, placed))
                k += 8;
        while (k + 3 + kLevelSpan <= count && PlaceFourSse2(s, n, levels, edges, strength_.data(), k, placed)) k += 4;
    }
#endif
    for (; k < count; ++k) place(k);
}

EdgeFinder::EdgeFinder() : min_slope_(kMinSlope), kernel_(BestEdgeKernel()) {}

size_t EdgeFinder::Find(const float* s, size_t n, Elements* out, size_t min_edges) {
    out->widths.clear();
    out->starts.clear();
    if (n < 3) return 0;
    const size_t m = n - 1;  // differences, d[i] between samples i and i + 1, at diff_[i + 1]
    diff_.resize(EdgePadding(n));
    // The envelope is kept per block of kBlock differences (the block's
    // steepest, decayed from the blocks around it both ways): the same
    // contrast to a few percent, at an eighth of the serial work.
    const size_t blocks = Blocks(m);
    block_max_.resize(blocks);
    const size_t steep = Differences(s, n, min_slope_, diff_.data(), block_max_.data(), kernel_);
    // Every edge needs a difference of its own at least this steep.
    if (steep < min_edges) return 0;
    envelope_.resize(blocks);
    static const float decay = std::pow(kDecay, static_cast<float>(kBlock));
    float env = 0.0f;
    for (size_t b = 0; b < blocks; ++b) {
        env = std::max(env * decay, block_max_[b]);
        envelope_[b] = env;
    }
    env = 0.0f;
    for (size_t b = blocks; b-- > 0;) {
        env = std::max(env * decay, block_max_[b]);
        envelope_[b] = std::max(envelope_[b], env);
    }

    // Peaks of alternating sign; of two of one sign in a row the stronger.
    // At the line's ends the missing neighbour counts as flat (the padding).
    PeakCandidates(diff_.data(), m, envelope_.data(), min_slope_, kRelative, kernel_, &candidates_);
    if (edges_.size() < candidates_.size()) {
        edges_.resize(candidates_.size());
        strength_.resize(candidates_.size());
    }
    float* edges = edges_.data();
    float* strength = strength_.data();
    // Parabola through the three differences around candidate i; its vertex
    // is the edge. (Only for the candidates kept.)
    auto vertex = [&](uint32_t i) {
        const float d = diff_[i + 1];
        const float before = diff_[i], after = diff_[i + 2];
        const float den = before - 2.0f * d + after;
        float offset = den != 0.0f ? 0.5f * (before - after) / den : 0.0f;
        if (offset > 0.5f) offset = 0.5f;
        if (offset < -0.5f) offset = -0.5f;
        return static_cast<float>(i) + 0.5f + offset;
    };
    size_t count = 0;
    for (const uint32_t i : candidates_) {
        const float signed_strength = diff_[i + 1];
        if (count > 0 && (strength[count - 1] > 0) == (signed_strength > 0)) {
            if (std::fabs(signed_strength) > std::fabs(strength[count - 1])) {
                edges[count - 1] = vertex(i);
                strength[count - 1] = signed_strength;
            }
            continue;
        }
        if (count == 0 && signed_strength > 0) continue;  // the line starts inside a bar
        edges[count] = vertex(i);
        strength[count] = signed_strength;
        ++count;
    }
    if (count > 0 && strength[count - 1] < 0) --count;  // the line ends inside a bar
    if (count < min_edges) return count;
    PlaceAtMidLevel(s, n, count);
    const float* placed = placed_.data();
    out->widths.resize(count + 1);
    out->starts.resize(count + 1);
    float* widths = out->widths.data();
    float* starts = out->starts.data();
    float previous = 0.0f;
    for (size_t k = 0; k < count; ++k) {
        starts[k] = previous;
        // The first sample's pixel reaches half a sample before it.
        widths[k] = placed[k] - previous + (k == 0 ? 0.5f : 0.0f);
        previous = placed[k];
    }
    starts[count] = previous;
    widths[count] = static_cast<float>(n) - 0.5f - previous + (count == 0 ? 0.5f : 0.0f);
    return count;
}

}  // namespace grey
}  // namespace barcode
