// SPDX-License-Identifier: Apache-2.0
// Impulse noise: pixels that stand alone far above or below their
// neighbourhood, counted on sampled rows, and a 3 x 3 median of the page.
// Written here rather than taken from the image library: its rank filter
// took 56 ms for the median of an A4 page at 200 dpi where this takes about
// 1 ms (byte vectors), and it has no form that keeps one-pixel lines.
#include "impulse_noise.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace barcode {
namespace grey {

namespace {

// An impulse differs from its neighbours by more than this: salt and pepper
// lie at the ends of the scale, while under sensor noise of sigma 45 (the
// heaviest of the degraded set) fewer than one pixel in 2000 differs so
// much from seven of its neighbours.
constexpr int kContrast = 128;
// An impulse stands out from at least this many of its 8 neighbours: two
// impulses side by side still count, a one-pixel bar (two neighbours of its
// own level) does not.
constexpr int kMinOutliers = 7;
// Pixels within this of each other are of one level. A pixel that is one of
// three of its level in a row (in any of four directions), its two partners
// also far from its median, lies on a line and, far from its median, is kept
// under light noise: one-pixel bars stay, while an impulse, even beside
// another, is replaced. The partners must be far from the median because
// JPEG rings around each impulse: an impulse smeared to mid grey has
// neighbours near the paper's level yet within this of it, which made it a
// line that stayed as a speck beside the bars.
constexpr int kSameLevel = 48;
// Every kSampleStep-th row is sampled, and at least kMinRows rows of a small
// page.
constexpr int32_t kSampleStep = 8;
constexpr int32_t kMinRows = 32;
// A sampled row holds impulse noise when at least kLightShare of its pixels
// are impulses. Salt and pepper on 1 % of the pixels gives 0.5 % (the other
// half, salt on paper or pepper on bars, stands out from nothing); in the
// median row of every page of the photo, degraded and exact sets there are
// none.
constexpr double kLightShare = 0.002;
// From kHeavyShare (about 9 % of the pixels salt and pepper) impulses clump
// into lines of three often enough to be kept as lines; every pixel is then
// replaced by its median, one-pixel bars lost with them.
constexpr double kHeavyShare = 0.04;

#if defined(__SSE2__)
inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

// Whether pixel x of row mid is an impulse between rows up and down.
bool IsImpulse(const uint8_t* up, const uint8_t* mid, const uint8_t* down, ptrdiff_t x) {
    const int p = mid[x];
    const int n[8] = {up[x - 1], up[x], up[x + 1], mid[x - 1], mid[x + 1], down[x - 1], down[x], down[x + 1]};
    int darker = 0;    // neighbours far below p
    int brighter = 0;  // neighbours far above p
    for (int v : n) {
        darker += v + kContrast < p;
        brighter += p + kContrast < v;
    }
    return darker >= kMinOutliers || brighter >= kMinOutliers;
}

// The impulses among pixels 1 to width - 2 of row mid.
int32_t CountImpulses(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int32_t width) {
    int32_t count = 0;
    ptrdiff_t x = 1;
#if defined(__SSE2__)
    // Sixteen pixels at a time: a neighbour is far below p where p - n,
    // saturated, still exceeds the contrast; each such neighbour subtracts
    // a mask of -1 from the pixel's count.
    const __m128i contrast = _mm_set1_epi8(static_cast<char>(kContrast));
    const __m128i zero = _mm_setzero_si128();
    const __m128i least = _mm_set1_epi8(kMinOutliers - 1);
    const __m128i ones = _mm_set1_epi8(-1);
    for (; x + 17 <= width; x += 16) {
        const __m128i p = Load(mid + x);
        const uint8_t* rows[3] = {up, mid, down};
        __m128i darker = zero, brighter = zero;
        for (const uint8_t* row : rows) {
            for (ptrdiff_t dx = -1; dx <= 1; ++dx) {
                if (row == mid && dx == 0) continue;
                const __m128i n = Load(row + x + dx);
                const __m128i below = _mm_subs_epu8(_mm_subs_epu8(p, n), contrast);
                const __m128i above = _mm_subs_epu8(_mm_subs_epu8(n, p), contrast);
                darker = _mm_sub_epi8(darker, _mm_xor_si128(_mm_cmpeq_epi8(below, zero), ones));
                brighter = _mm_sub_epi8(brighter, _mm_xor_si128(_mm_cmpeq_epi8(above, zero), ones));
            }
        }
        const __m128i hit = _mm_or_si128(_mm_cmpgt_epi8(darker, least), _mm_cmpgt_epi8(brighter, least));
        count += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(hit)));
    }
#endif
    for (; x + 1 < width; ++x) count += IsImpulse(up, mid, down, x);
    return count;
}

inline uint8_t Median3(uint8_t a, uint8_t b, uint8_t c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The median of the 3 x 3 neighbourhood of pixel x of row mid. Each column
// of three sorted (lo <= md <= hi), the median of the nine is the median of
// the largest lo, the median md and the smallest hi of the three columns.
uint8_t Median9(const uint8_t* up, const uint8_t* mid, const uint8_t* down, ptrdiff_t x) {
    uint8_t lo[3], md[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        const ptrdiff_t c = x - 1 + i;
        const uint8_t a = std::min(up[c], mid[c]), b = std::max(up[c], mid[c]);
        lo[i] = std::min(a, down[c]);
        md[i] = std::min(b, std::max(a, down[c]));
        hi[i] = std::max(b, down[c]);
    }
    return Median3(std::max(std::max(lo[0], lo[1]), lo[2]), Median3(md[0], md[1], md[2]),
                   std::min(std::min(hi[0], hi[1]), hi[2]));
}

#if defined(__SSE2__)
inline __m128i Median3(__m128i a, __m128i b, __m128i c) {
    return _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(_mm_max_epu8(a, b), c));
}
#endif

// The four directions of a line through a pixel, as steps (dy, dx).
const int kSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// Rows y - 2 to y + 2 around a row, those beyond the page's edge the edge's.
struct Window {
    const uint8_t* row[5];
};

// Whether pixel x of the window's middle row lies on a line one pixel wide
// or wider: along one of the four directions through it, it is one of three
// pixels in a row of its level, each of the other two far from the pixel's
// median. Columns beyond the edge are the edge's.
bool OnLine(const Window& w, ptrdiff_t x, int32_t width, int median) {
    const int p = w.row[2][x];
    auto near = [&](int dy, ptrdiff_t dx) {
        const ptrdiff_t c = std::clamp<ptrdiff_t>(x + dx, 0, width - 1);
        const int v = w.row[2 + dy][c];
        return std::abs(v - p) <= kSameLevel && std::abs(v - median) > kSameLevel;
    };
    for (const auto& s : kSteps) {
        const bool a2 = near(-2 * s[0], -2 * s[1]), a1 = near(-s[0], -s[1]);
        const bool b1 = near(s[0], s[1]), b2 = near(2 * s[0], 2 * s[1]);
        if ((a2 && a1) || (a1 && b1) || (b1 && b2)) return true;
    }
    return false;
}

#if defined(__SSE2__)
// Per byte, all ones where a and b differ by at most level.
inline __m128i Near(__m128i a, __m128i b, __m128i level) {
    const __m128i diff = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
    return _mm_cmpeq_epi8(_mm_subs_epu8(diff, level), _mm_setzero_si128());
}
#endif

// Pixels 1 to width - 2 of the window's middle row into out: the median of
// each pixel's 3 x 3 neighbourhood, but under light noise a pixel on a line
// of a level apart from its median (a one-pixel bar) as it is. Paper and wide bars are smoothed in full: salt on white paper,
// though no impulse, would leave edges for the reader to follow everywhere.
void CleanRow(const Window& w, int32_t width, bool heavy, uint8_t* out) {
    const uint8_t* up = w.row[1];
    const uint8_t* mid = w.row[2];
    const uint8_t* down = w.row[3];
    ptrdiff_t x = 1;
    auto scalar = [&]() {
        const uint8_t median = Median9(up, mid, down, x);
        const bool kept = !heavy && std::abs(mid[x] - median) > kSameLevel && OnLine(w, x, width, median);
        out[x] = kept ? mid[x] : median;
    };
    scalar();
    ++x;
#if defined(__SSE2__)
    const __m128i level = _mm_set1_epi8(static_cast<char>(kSameLevel));
    for (; x + 18 <= width; x += 16) {
        __m128i lo[3], md[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            const ptrdiff_t c = x - 1 + i;
            const __m128i u = Load(up + c), m = Load(mid + c), d = Load(down + c);
            const __m128i a = _mm_min_epu8(u, m), b = _mm_max_epu8(u, m);
            lo[i] = _mm_min_epu8(a, d);
            md[i] = _mm_min_epu8(b, _mm_max_epu8(a, d));
            hi[i] = _mm_max_epu8(b, d);
        }
        const __m128i median = Median3(_mm_max_epu8(_mm_max_epu8(lo[0], lo[1]), lo[2]), Median3(md[0], md[1], md[2]),
                                       _mm_min_epu8(_mm_min_epu8(hi[0], hi[1]), hi[2]));
        const __m128i p = Load(mid + x);
        // Most blocks hold no pixel far from its median: the median is kept.
        const __m128i far = _mm_xor_si128(Near(p, median, level), _mm_set1_epi8(-1));
        if (heavy || _mm_movemask_epi8(far) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), median);
            continue;
        }
        // A partner on the line: of the pixel's level, far from its median.
        auto partner = [&](const uint8_t* q) {
            const __m128i n = Load(q);
            return _mm_andnot_si128(Near(median, n, level), Near(p, n, level));
        };
        __m128i line = _mm_setzero_si128();
        for (const auto& s : kSteps) {
            const __m128i a2 = partner(w.row[2 - 2 * s[0]] + x - 2 * s[1]);
            const __m128i a1 = partner(w.row[2 - s[0]] + x - s[1]);
            const __m128i b1 = partner(w.row[2 + s[0]] + x + s[1]);
            const __m128i b2 = partner(w.row[2 + 2 * s[0]] + x + 2 * s[1]);
            line = _mm_or_si128(line, _mm_or_si128(_mm_and_si128(a1, _mm_or_si128(a2, b1)), _mm_and_si128(b1, b2)));
        }
        line = _mm_and_si128(far, line);
        const __m128i kept = _mm_or_si128(_mm_and_si128(line, p), _mm_andnot_si128(line, median));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), kept);
    }
#endif
    for (; x + 1 < width; ++x) scalar();
}

const uint8_t* Row(const Plane& plane, int32_t y) { return plane.pixels + static_cast<ptrdiff_t>(y) * plane.stride; }

}  // namespace

ImpulseNoise MeasureImpulseNoise(const Plane& plane) {
    if (plane.pixels == nullptr || plane.width < 3 || plane.height < 3) return ImpulseNoise::kNone;
    const int32_t step = std::clamp((plane.height - 2) / kMinRows, 1, kSampleStep);
    const int32_t rows = (plane.height - 3) / step + 1;
    const double light = kLightShare * (plane.width - 2);
    const double heavy = kHeavyShare * (plane.width - 2);
    // Impulse noise is spread over the page: at least half the sampled rows
    // must hold it, where the dots of print lie on some rows only. A page
    // without stops being counted as soon as that is out of reach.
    const int32_t needed = (rows + 1) / 2;
    int32_t noisy = 0;
    int32_t heavier = 0;
    int32_t seen = 0;
    for (int32_t y = 1; y + 1 < plane.height; y += step) {
        const int32_t count = CountImpulses(Row(plane, y - 1), Row(plane, y), Row(plane, y + 1), plane.width);
        noisy += count >= light;
        heavier += count >= heavy;
        ++seen;
        if (noisy + (rows - seen) < needed) return ImpulseNoise::kNone;
    }
    return heavier >= needed ? ImpulseNoise::kHeavy : ImpulseNoise::kLight;
}

Plane WithoutImpulseNoise(const Plane& plane, std::vector<uint8_t>* storage) {
    const ImpulseNoise noise = MeasureImpulseNoise(plane);
    if (noise == ImpulseNoise::kNone) return plane;
    const int32_t width = plane.width;
    const int32_t height = plane.height;
    const size_t w = static_cast<size_t>(width);
    storage->resize(w * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = Row(plane, y);
        uint8_t* out = storage->data() + static_cast<size_t>(y) * w;
        // The border rows and columns stay as they are.
        out[0] = row[0];
        out[width - 1] = row[width - 1];
        if (y == 0 || y + 1 == height) {
            std::copy(row, row + width, out);
            continue;
        }
        Window window;
        for (int32_t i = 0; i < 5; ++i) window.row[i] = Row(plane, std::clamp(y - 2 + i, 0, height - 1));
        CleanRow(window, width, noise == ImpulseNoise::kHeavy, out);
    }
    Plane clean = plane;
    clean.pixels = storage->data();
    clean.stride = width;
    return clean;
}

}  // namespace grey
}  // namespace barcode
