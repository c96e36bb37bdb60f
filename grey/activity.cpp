// SPDX-License-Identifier: Apache-2.0
// The activity map: per-tile grey ranges from column-wise minima and maxima
// (one vectorisable pass over the plane), widened to the tile's neighbours,
// and probes along scan lines every half tile.
#include "activity.h"

#include <algorithm>
#include <cmath>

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

// Folds one row into running column minima and maxima, sixteen columns an
// instruction where the processor has byte vectors.
void FoldRow(const uint8_t* row, uint8_t* lo, uint8_t* hi, int32_t n) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i* l = reinterpret_cast<__m128i*>(lo + x);
        __m128i* h = reinterpret_cast<__m128i*>(hi + x);
        _mm_storeu_si128(l, _mm_min_epu8(_mm_loadu_si128(l), v));
        _mm_storeu_si128(h, _mm_max_epu8(_mm_loadu_si128(h), v));
    }
#endif
    for (; x < n; ++x) {
        lo[x] = std::min(lo[x], row[x]);
        hi[x] = std::max(hi[x], row[x]);
    }
}

}  // namespace

ActivityMap::ActivityMap(const Plane& plane, float min_slope) {
    const int32_t t = kTile;
    tiles_x_ = (plane.width + t - 1) / t;
    tiles_y_ = (plane.height + t - 1) / t;
    const size_t tiles = static_cast<size_t>(tiles_x_) * tiles_y_;
    std::vector<uint8_t> lo(tiles), hi(tiles);
    std::vector<uint8_t> col_lo(plane.width), col_hi(plane.width);
    for (int32_t ty = 0; ty < tiles_y_; ++ty) {
        std::fill(col_lo.begin(), col_lo.end(), uint8_t{255});
        std::fill(col_hi.begin(), col_hi.end(), uint8_t{0});
        const int32_t y_end = std::min(plane.height, (ty + 1) * t);
        for (int32_t y = ty * t; y < y_end; ++y) {
            FoldRow(plane.pixels + static_cast<ptrdiff_t>(y) * plane.stride, col_lo.data(), col_hi.data(), plane.width);
        }
        for (int32_t tx = 0; tx < tiles_x_; ++tx) {
            const int32_t x_end = std::min(plane.width, (tx + 1) * t);
            uint8_t l = 255, h = 0;
            for (int32_t x = tx * t; x < x_end; ++x) {
                l = std::min(l, col_lo[x]);
                h = std::max(h, col_hi[x]);
            }
            lo[static_cast<size_t>(ty) * tiles_x_ + tx] = l;
            hi[static_cast<size_t>(ty) * tiles_x_ + tx] = h;
        }
    }
    // A bilinear sample mixes a 2 x 2 block, two neighbouring samples a
    // 3 x 3 one, which may reach into the neighbouring tiles: a tile is steep
    // when the range over it and its eight neighbours reaches min_slope.
    std::vector<uint8_t> steep(tiles, 0);
    for (int32_t ty = 0; ty < tiles_y_; ++ty)
        for (int32_t tx = 0; tx < tiles_x_; ++tx) {
            int32_t l = 255, h = 0;
            for (int32_t ny = std::max(0, ty - 1); ny <= std::min(tiles_y_ - 1, ty + 1); ++ny)
                for (int32_t nx = std::max(0, tx - 1); nx <= std::min(tiles_x_ - 1, tx + 1); ++nx) {
                    l = std::min<int32_t>(l, lo[static_cast<size_t>(ny) * tiles_x_ + nx]);
                    h = std::max<int32_t>(h, hi[static_cast<size_t>(ny) * tiles_x_ + nx]);
                }
            steep[static_cast<size_t>(ty) * tiles_x_ + tx] = static_cast<float>(h - l) >= min_slope ? 1 : 0;
        }
    // Widened by a tile, for probes half a tile apart.
    active_.assign(tiles, 0);
    for (int32_t ty = 0; ty < tiles_y_; ++ty)
        for (int32_t tx = 0; tx < tiles_x_; ++tx) {
            if (!steep[static_cast<size_t>(ty) * tiles_x_ + tx]) continue;
            for (int32_t ny = std::max(0, ty - 1); ny <= std::min(tiles_y_ - 1, ty + 1); ++ny)
                for (int32_t nx = std::max(0, tx - 1); nx <= std::min(tiles_x_ - 1, tx + 1); ++nx)
                    active_[static_cast<size_t>(ny) * tiles_x_ + nx] = 1;
        }
}

Stretch ActivityMap::Active(const ScanLine& line) const {
    Stretch s;
    if (line.length < 1) return s;
    int32_t first = -1, last = -1;
    for (int32_t k = 0;; k += kProbe) {
        const int32_t at = std::min(k, line.length - 1);
        const float x = line.x0 + static_cast<float>(at) * line.dx, y = line.y0 + static_cast<float>(at) * line.dy;
        const int32_t tx = std::min(tiles_x_ - 1, std::max(0, static_cast<int32_t>(x) / kTile));
        const int32_t ty = std::min(tiles_y_ - 1, std::max(0, static_cast<int32_t>(y) / kTile));
        if (active(tx, ty)) {
            if (first < 0) first = at;
            last = at;
        }
        if (at == line.length - 1) break;
    }
    if (first < 0) return s;
    s.first = std::max(0, first - kProbe - kMargin);
    s.last = std::min(line.length - 1, last + kProbe + kMargin);
    return s;
}

}  // namespace grey
}  // namespace barcode
