// SPDX-License-Identifier: Apache-2.0
// The activity map: per-tile grey ranges (one pass over the plane, a tile's
// rows in registers, or over its bits), widened to the tile's neighbours,
// and probes along scan lines every half tile inside the active tiles' box,
// left out where too few tiles of the right orientation lie near a line.
#include "activity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace barcode {
namespace grey {

namespace {

// Lines are probed every half tile: with the map widened by a tile, a probe
// within this distance of a steep sample lands on an active tile.
constexpr int32_t kProbe = ActivityMap::kTile / 2;
// Flat samples kept before the first and after the last steep one: the edge
// finder looks at the differences beside a peak.
constexpr int32_t kMargin = 16;
// A tile's gradients share one orientation when the structure tensor's
// coherence, (l1 - l2) / (l1 + l2) of its eigenvalues, reaches this: the
// bars of a symbol give 0.8 and more, blurred or noisy ones over 0.5,
// letters (strokes every way) and most texture far less.
constexpr double kCoherence = 0.5;
// A line that crosses a symbol crosses several of its tiles (the shortest
// symbol at a module of a pixel and a half, five or more); one or two
// such tiles are as often strokes of text or texture.
constexpr int32_t kAcrossTiles = 3;
// A symbol's tiles along a line agree on their orientation within a degree
// or two (it is rounded to whole degrees); those of texture and text within
// a few degrees of the line spread evenly over them. A slanted symbol short
// enough to need its own lines is still crossed over several tiles.
constexpr float kSlantSpread = 2.0f;
constexpr int32_t kSlantTiles = 5;

// The least and greatest value of a block of the plane: a whole tile's rows
// one vector each where the processor has byte vectors.
void TileRange(const uint8_t* top, ptrdiff_t stride, int32_t w, int32_t h, uint8_t* lo, uint8_t* hi) {
#if defined(__SSE2__)
    if (w == 16) {
        __m128i l = _mm_set1_epi8(static_cast<char>(0xff)), m = _mm_setzero_si128();
        for (int32_t y = 0; y < h; ++y) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + y * stride));
            l = _mm_min_epu8(l, v);
            m = _mm_max_epu8(m, v);
        }
        // Folded across the columns, halving the width each step.
        l = _mm_min_epu8(l, _mm_srli_si128(l, 8));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
        l = _mm_min_epu8(l, _mm_srli_si128(l, 4));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
        l = _mm_min_epu8(l, _mm_srli_si128(l, 2));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
        l = _mm_min_epu8(l, _mm_srli_si128(l, 1));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
        *lo = static_cast<uint8_t>(_mm_cvtsi128_si32(l));
        *hi = static_cast<uint8_t>(_mm_cvtsi128_si32(m));
        return;
    }
#endif
    uint8_t l = 255, m = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            l = std::min(l, top[y * stride + x]);
            m = std::max(m, top[y * stride + x]);
        }
    *lo = l;
    *hi = m;
}

// The same for a block of a one-bit picture (its pixels 0 where a bit is
// set, else 255): w is at most 16, and the block lies within one word.
void TileRangeOfBits(const uint32_t* top, ptrdiff_t stride, int32_t x, int32_t w, int32_t h, uint8_t* lo,
                     uint8_t* hi) {
    const uint32_t shift = 32u - static_cast<uint32_t>(x % 32) - static_cast<uint32_t>(w);
    const uint32_t mask = ((1u << w) - 1u) << shift;
    uint32_t any = 0, all = mask;
    const uint32_t* word = top + x / 32;
    for (int32_t y = 0; y < h; ++y, word += stride) {
        any |= *word & mask;
        all &= *word;
    }
    *lo = any != 0 ? 0 : 255;     // a set bit is a black pixel
    *hi = all != mask ? 255 : 0;  // a clear one a white pixel
}

// Each cell of a w x h grid becomes op over it and its eight neighbours (those
// inside the grid): op along rows, then along columns.
template <typename Op>
void Spread3x3(int32_t w, int32_t h, Op op, std::vector<uint8_t>* grid) {
    std::vector<uint8_t>& g = *grid;
    std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)));
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = g.data() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            uint8_t v = row[x];
            if (x > 0) v = op(v, row[x - 1]);
            if (x + 1 < w) v = op(v, row[x + 1]);
            line[x] = v;
        }
        std::copy(line.begin(), line.begin() + w, row);
    }
    std::vector<uint8_t> above(g.begin(), g.begin() + w);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = g.data() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t here = row[x];
            uint8_t v = op(here, above[x]);
            if (y + 1 < h) v = op(v, row[x + w]);
            above[x] = here;
            row[x] = v;
        }
    }
}

// The structure tensor's sums over a block of pixels. Every second row and
// column is enough for them, and halves the cost twice.
struct Tensor {
    int64_t xx = 0, yy = 0, xy = 0;
};

template <class Pixels>
Tensor BlockTensor(const Pixels& px, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Tensor t;
    for (int32_t y = y0; y < y1; y += 2)
        for (int32_t x = x0; x < x1; x += 2) {
            const int32_t here = px.at(x, y);
            const int32_t gx = px.at(x + 1, y) - here, gy = px.at(x, y + 1) - here;
            t.xx += gx * gx;
            t.yy += gy * gy;
            t.xy += gx * gy;
        }
    return t;
}

#if defined(__SSE2__)
// The same sums for a whole tile of bytes, its eight sampled columns in the
// 16-bit lanes of a row's 16 bytes: the pixel at an even column in the low
// byte, its right neighbour in the high one. Products of differences of
// bytes, eight rows of them, stay far inside 32 bits.
Tensor BlockTensor(const PlaneBytes& px, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    static_assert(ActivityMap::kTile == 16, "a tile's row is one vector");
    if (x1 - x0 != ActivityMap::kTile || y1 - y0 != ActivityMap::kTile)
        return BlockTensor<PlaneBytes>(px, x0, y0, x1, y1);
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i xx = _mm_setzero_si128(), yy = xx, xy = xx;
    for (int32_t y = y0; y < y1; y += 2) {
        const uint8_t* row = px.pixels + static_cast<ptrdiff_t>(y) * px.stride + x0;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + px.stride));
        const __m128i here = _mm_and_si128(v, low);
        const __m128i gx = _mm_sub_epi16(_mm_srli_epi16(v, 8), here);
        const __m128i gy = _mm_sub_epi16(_mm_and_si128(below, low), here);
        xx = _mm_add_epi32(xx, _mm_madd_epi16(gx, gx));
        yy = _mm_add_epi32(yy, _mm_madd_epi16(gy, gy));
        xy = _mm_add_epi32(xy, _mm_madd_epi16(gx, gy));
    }
    auto total = [](__m128i v) {
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
    };
    Tensor t;
    t.xx = total(xx);
    t.yy = total(yy);
    t.xy = total(xy);
    return t;
}
#endif

// The dominant gradient orientation of a block of pixels, in degrees 0 to
// 179 (0: the grey level changes along x), or none when its gradients do
// not share one.
template <class Pixels>
uint8_t BlockOrientation(const Pixels& px, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t none) {
    const Tensor t = BlockTensor(px, x0, y0, x1, y1);
    const int64_t xx = t.xx, yy = t.yy, xy = t.xy;
    const double sum = static_cast<double>(xx + yy);
    const double diff = static_cast<double>(xx - yy), cross = 2.0 * static_cast<double>(xy);
    if (sum <= 0.0 || diff * diff + cross * cross < kCoherence * kCoherence * sum * sum) return none;
    double degrees = 0.5 * std::atan2(cross, diff) * 180.0 / 3.14159265358979323846;
    if (degrees < 0.0) degrees += 180.0;
    return static_cast<uint8_t>(std::min(179L, std::lround(degrees)));
}

}  // namespace

ActivityMap::ActivityMap(const Plane& plane, float min_slope) {
    const int32_t t = kTile;
    tiles_x_ = (plane.width + t - 1) / t;
    tiles_y_ = (plane.height + t - 1) / t;
    const size_t tiles = static_cast<size_t>(tiles_x_) * tiles_y_;
    std::vector<uint8_t> lo(tiles), hi(tiles);
    static_assert(32 % kTile == 0, "a tile's bits lie within one word");
    for (int32_t ty = 0; ty < tiles_y_; ++ty) {
        const int32_t h = std::min(plane.height - ty * t, t);
        const uint8_t* row = plane.pixels + static_cast<ptrdiff_t>(ty) * t * plane.stride;
        const uint32_t* bits =
            plane.bits != nullptr ? plane.bits + static_cast<ptrdiff_t>(ty) * t * plane.bits_stride : nullptr;
        for (int32_t tx = 0; tx < tiles_x_; ++tx) {
            const size_t at = static_cast<size_t>(ty) * tiles_x_ + tx;
            const int32_t w = std::min(plane.width - tx * t, t);
            if (plane.bits != nullptr)
                TileRangeOfBits(bits, plane.bits_stride, tx * t, w, h, &lo[at], &hi[at]);
            else
                TileRange(row + tx * t, plane.stride, w, h, &lo[at], &hi[at]);
        }
    }
    // A bilinear sample mixes a 2 x 2 block, two neighbouring samples a
    // 3 x 3 one, which may reach into the neighbouring tiles: a tile is steep
    // when the range over it and its eight neighbours reaches min_slope.
    // Orientations of the tiles that hold an edge of their own.
    orientation_.assign(tiles, kNoOrientation);
    WithPixels(plane, [&](const auto& px) {
        for (int32_t ty = 0; ty < tiles_y_; ++ty)
            for (int32_t tx = 0; tx < tiles_x_; ++tx) {
                const size_t at = static_cast<size_t>(ty) * tiles_x_ + tx;
                if (static_cast<float>(hi[at] - lo[at]) < min_slope) continue;
                const int32_t x1 = std::min(plane.width - 1, (tx + 1) * t);
                const int32_t y1 = std::min(plane.height - 1, (ty + 1) * t);
                orientation_[at] = BlockOrientation(px, tx * t, ty * t, x1, y1, kNoOrientation);
            }
    });
    ListOriented();
    Spread3x3(tiles_x_, tiles_y_, [](uint8_t a, uint8_t b) { return std::min(a, b); }, &lo);
    Spread3x3(tiles_x_, tiles_y_, [](uint8_t a, uint8_t b) { return std::max(a, b); }, &hi);
    active_.resize(tiles);
    for (size_t k = 0; k < tiles; ++k) active_[k] = static_cast<float>(hi[k] - lo[k]) >= min_slope ? 1 : 0;
    // Widened by a tile, for probes half a tile apart.
    Spread3x3(tiles_x_, tiles_y_, [](uint8_t a, uint8_t b) { return std::max(a, b); }, &active_);
    box_x0_ = tiles_x_;
    box_y0_ = tiles_y_;
    for (int32_t ty = 0; ty < tiles_y_; ++ty)
        for (int32_t tx = 0; tx < tiles_x_; ++tx) {
            if (!active(tx, ty)) continue;
            box_x0_ = std::min(box_x0_, tx);
            box_x1_ = std::max(box_x1_, tx);
            box_y0_ = std::min(box_y0_, ty);
            box_y1_ = std::max(box_y1_, ty);
        }
}

namespace {

// Narrows [*lo, *hi] to the positions t where start + t * step lies within
// [low, high] (either may be infinite), with a pixel to spare for the
// rounding of the probes' own arithmetic.
void ClipTo(double start, double step, double low, double high, double* lo, double* hi) {
    low -= 1.0;
    high += 1.0;
    if (step == 0.0) {
        if (start < low || start > high) *hi = -1.0;
        return;
    }
    double a = (low - start) / step, b = (high - start) / step;
    if (a > b) std::swap(a, b);
    *lo = std::max(*lo, a);
    *hi = std::min(*hi, b);
}

}  // namespace

Stretch ActivityMap::Active(const ScanLine& line) const {
    Stretch s;
    if (line.length < 1) return s;
    if (box_x1_ < box_x0_) return s;
    // Probes outside the box of active tiles cannot land on one: only those
    // inside it are taken. Tiles on the map's border also hold the probes
    // beyond it, which are clamped there.
    const double inf = std::numeric_limits<double>::infinity();
    double lo = 0.0, hi = line.length - 1;
    ClipTo(line.x0, line.dx, box_x0_ == 0 ? -inf : static_cast<double>(box_x0_) * kTile,
           box_x1_ == tiles_x_ - 1 ? inf : static_cast<double>(box_x1_ + 1) * kTile, &lo, &hi);
    ClipTo(line.y0, line.dy, box_y0_ == 0 ? -inf : static_cast<double>(box_y0_) * kTile,
           box_y1_ == tiles_y_ - 1 ? inf : static_cast<double>(box_y1_ + 1) * kTile, &lo, &hi);
    if (hi < lo) return s;
    auto probe = [&](int32_t at) {
        const float x = line.x0 + static_cast<float>(at) * line.dx, y = line.y0 + static_cast<float>(at) * line.dy;
        const int32_t tx = std::min(tiles_x_ - 1, std::max(0, static_cast<int32_t>(x) / kTile));
        const int32_t ty = std::min(tiles_y_ - 1, std::max(0, static_cast<int32_t>(y) / kTile));
        return active(tx, ty);
    };
    // Probes every kProbe samples and on the last one: the first active one
    // from the start, the last from the end (those between them change
    // neither).
    int32_t first = -1, last = -1;
    const int32_t from = std::max(0, static_cast<int32_t>(std::floor(lo)) / kProbe * kProbe);
    const int32_t to = std::min(line.length - 1, static_cast<int32_t>(std::ceil(hi)));
    for (int32_t at = from; at <= to && first < 0; at += kProbe)
        if (probe(at)) first = at;
    if (first >= 0)
        for (int32_t at = from + (to - from) / kProbe * kProbe; last < 0; at -= kProbe)
            if (probe(at)) last = at;
    if (to == line.length - 1 && probe(to)) {
        if (first < 0) first = to;
        last = to;
    }
    if (first < 0) return s;
    s.first = std::max(0, first - kProbe - kMargin);
    s.last = std::min(line.length - 1, last + kProbe + kMargin);
    return s;
}

}  // namespace grey
}  // namespace barcode

namespace barcode {
namespace grey {

namespace {

// The tile a probe lands on, *tx across and *ty down: its pixel's, clamped to the map.
inline size_t ProbeTile(float x, float y, int32_t tiles_x, int32_t tiles_y, int32_t* tx, int32_t* ty) {
    *tx = std::min(tiles_x - 1, std::max(0, static_cast<int32_t>(x) / ActivityMap::kTile));
    *ty = std::min(tiles_y - 1, std::max(0, static_cast<int32_t>(y) / ActivityMap::kTile));
    return static_cast<size_t>(*ty) * tiles_x + *tx;
}

// Signed turn of a tile's orientation from a line's angle, -90 to 90 degrees.
inline float TurnFrom(uint8_t orientation, float angle) {
    float d = static_cast<float>(orientation) - angle;
    if (d > 90.0f) d -= 180.0f;
    if (d < -90.0f) d += 180.0f;
    return d;
}

// Bins of a band: a pixel wide, as a tile's reach on the normal is ten or
// so; wider where the plane is so large that they would be too many.
constexpr double kMaxBins = 1 << 16;

// The centres of the tiles chosen(tile) among tiles, on the normal (-dy, dx)
// of a direction, counted into band's bins: a pass over those tiles, where
// sorting them cost more than the probes it saved on noisy pages.
template <typename Band, typename Chosen>
void BuildBand(const std::vector<size_t>& tiles, int32_t tiles_x, int32_t tiles_y, Chosen chosen, Band* band) {
    const double half = 0.5 * ActivityMap::kTile, dx = band->dx, dy = band->dy;
    auto centre = [&](double tx, double ty) {
        return -dy * (tx * ActivityMap::kTile + half) + dx * (ty * ActivityMap::kTile + half);
    };
    // The extreme centres lie at the grid's corners.
    const double tx1 = tiles_x - 1, ty1 = tiles_y - 1;
    const double corners[] = {centre(0, 0), centre(tx1, 0), centre(0, ty1), centre(tx1, ty1)};
    const double low = *std::min_element(std::begin(corners), std::end(corners));
    const double range = *std::max_element(std::begin(corners), std::end(corners)) - low;
    band->base = low;
    band->width = std::max(1.0, range / kMaxBins);
    const size_t bins = static_cast<size_t>(range / band->width) + 1;
    band->below.assign(bins + 1, 0);
    for (const size_t tile : tiles)
        if (chosen(tile)) {
            const double c = centre(static_cast<double>(tile % static_cast<size_t>(tiles_x)),
                                    static_cast<double>(tile / static_cast<size_t>(tiles_x)));
            const size_t bin = std::min(bins - 1, static_cast<size_t>(std::max(0.0, (c - low) / band->width)));
            ++band->below[bin + 1];
        }
    for (size_t k = 1; k <= bins; ++k) band->below[k] += band->below[k - 1];
}

// Whether the line's probes can land on fewer than least distinct tiles of
// the band, from their projected centres alone. A probe lies on the line to
// within err pixels (float rounding of x0 + at dx), and in the tile it is
// counted for, or within a pixel of it where clamped; so that tile's
// centre lies within (8 + 1) (|dx| + |dy|) + 2 err of the line's offset on
// the normal, in a bin the count takes in whole. Probes go one way along a
// straight line, so each tile they count is a different one of those.
// Lines that reach more than a pixel off the map are left to the probes.
template <typename Band>
bool FewInBand(const Band& band, const ScanLine& line, int32_t tiles_x, int32_t tiles_y, size_t least) {
    const double x0 = line.x0, y0 = line.y0, dx = line.dx, dy = line.dy;
    const double end = static_cast<double>(std::max(0, line.length - 1));
    const double err = 1e-6 * (std::fabs(x0) + std::fabs(y0) + end) + 1e-3;
    auto inside = [&](double start, double step, int32_t tiles) {
        const double a = start, b = start + end * step;
        return std::min(a, b) >= -1.0 + err && std::max(a, b) <= static_cast<double>(tiles) * ActivityMap::kTile + 1.0 - err;
    };
    if (!inside(x0, dx, tiles_x) || !inside(y0, dy, tiles_y)) return false;
    const double offset = -dy * x0 + dx * y0;
    const double reach = (0.5 * ActivityMap::kTile + 1.0) * (std::fabs(dx) + std::fabs(dy)) + 2.0 * err + 1e-3;
    const double bins = static_cast<double>(band.below.size() - 1);
    const double from = std::floor((offset - reach - band.base) / band.width);
    const double to = std::floor((offset + reach - band.base) / band.width);
    if (to < 0.0 || from >= bins) return least > 0;
    const size_t first = static_cast<size_t>(std::max(0.0, from)), last = static_cast<size_t>(std::min(bins - 1.0, to));
    return static_cast<size_t>(band.below[last + 1] - band.below[first]) < least;
}

}  // namespace

bool ActivityMap::Across(const ScanLine& line, float tolerance) const {
    float angle = std::fmod(line.angle, 180.0f);
    if (angle < 0.0f) angle += 180.0f;
    // Which tiles point the line's way, kept for the next line: lines come
    // an angle at a time, and an angle with too few such tiles on the whole
    // plane needs no probes.
    if (!(angle == across_angle_ && tolerance == across_tolerance_)) {
        across_angle_ = angle;
        across_tolerance_ = tolerance;
        across_.assign(orientation_.size(), 0);
        across_count_ = 0;
        for (const size_t tile : oriented_) {
            const uint8_t o = orientation_[tile];
            const float d = std::fabs(static_cast<float>(o) - angle);
            across_[tile] = o != kNoOrientation && std::min(d, 180.0f - d) <= tolerance ? 1 : 0;
            across_count_ += across_[tile];
        }
    }
    if (across_count_ < static_cast<size_t>(kAcrossTiles)) return false;
    // Most lines pass too few of those tiles to need their probes.
    if (!across_band_.For(angle, tolerance, line)) {
        across_band_ = Band{angle, tolerance, line.dx, line.dy, 0.0, 1.0, {}};
        BuildBand(oriented_, tiles_x_, tiles_y_, [&](size_t tile) { return across_[tile] != 0; }, &across_band_);
    }
    if (FewInBand(across_band_, line, tiles_x_, tiles_y_, kAcrossTiles)) return false;
    size_t last = SIZE_MAX;
    int32_t tiles = 0;
    for (int32_t at = 0; at < line.length; at += kProbe) {
        const float x = line.x0 + static_cast<float>(at) * line.dx, y = line.y0 + static_cast<float>(at) * line.dy;
        int32_t tx, ty;
        const size_t tile = ProbeTile(x, y, tiles_x_, tiles_y_, &tx, &ty);
        if (across_[tile] == 0 || tile == last) continue;
        last = tile;
        if (++tiles >= kAcrossTiles) return true;
    }
    return false;
}

bool ActivityMap::SlantAlong(const ScanLine& line, float tolerance, float* degrees, float* x, float* y) const {
    float angle = std::fmod(line.angle, 180.0f);
    if (angle < 0.0f) angle += 180.0f;
    // The tiles that may count, as for Across: most lines pass too few.
    if (!slant_band_.For(angle, tolerance, line)) {
        slant_band_ = Band{angle, tolerance, line.dx, line.dy, 0.0, 1.0, {}};
        auto counts = [&](size_t tile) {
            const uint8_t o = orientation_[tile];
            return o != kNoOrientation && !(std::fabs(TurnFrom(o, angle)) > tolerance);
        };
        BuildBand(oriented_, tiles_x_, tiles_y_, counts, &slant_band_);
    }
    if (FewInBand(slant_band_, line, tiles_x_, tiles_y_, kSlantTiles)) return false;
    size_t last = SIZE_MAX;
    int32_t tiles = 0;
    float turn = 0.0f, squares = 0.0f, sx = 0.0f, sy = 0.0f;
    for (int32_t at = 0; at < line.length; at += kProbe) {
        const float px = line.x0 + static_cast<float>(at) * line.dx, py = line.y0 + static_cast<float>(at) * line.dy;
        int32_t tx, ty;
        const size_t tile = ProbeTile(px, py, tiles_x_, tiles_y_, &tx, &ty);
        const uint8_t o = orientation_[tile];
        if (o == kNoOrientation || tile == last) continue;
        const float d = TurnFrom(o, angle);
        if (std::fabs(d) > tolerance) continue;
        last = tile;
        ++tiles;
        turn += d;
        squares += d * d;
        sx += (static_cast<float>(tx) + 0.5f) * kTile;
        sy += (static_cast<float>(ty) + 0.5f) * kTile;
    }
    if (tiles < kSlantTiles) return false;
    const float mean = turn / static_cast<float>(tiles);
    if (squares / static_cast<float>(tiles) - mean * mean > kSlantSpread * kSlantSpread) return false;
    *degrees = angle + mean;
    *x = sx / static_cast<float>(tiles);
    *y = sy / static_cast<float>(tiles);
    return true;
}

void ActivityMap::Skip(const Rect& rect) {
    const int32_t tx0 = std::max(0, (rect.left + kTile - 1) / kTile), tx1 = std::min(tiles_x_, rect.right / kTile);
    const int32_t ty0 = std::max(0, (rect.top + kTile - 1) / kTile), ty1 = std::min(tiles_y_, rect.bottom / kTile);
    for (int32_t ty = ty0; ty < ty1; ++ty)
        for (int32_t tx = tx0; tx < tx1; ++tx) orientation_[static_cast<size_t>(ty) * tiles_x_ + tx] = kNoOrientation;
    ListOriented();
    across_angle_ = -1.0f;  // the tiles pointing each way change
    across_band_.angle = slant_band_.angle = -1.0f;
}

void ActivityMap::ListOriented() {
    oriented_.clear();
    for (size_t tile = 0; tile < orientation_.size(); ++tile)
        if (orientation_[tile] != kNoOrientation) oriented_.push_back(tile);
}

}  // namespace grey
}  // namespace barcode
