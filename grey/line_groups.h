// SPDX-License-Identifier: Apache-2.0
// Grouping of line reads by place, shared by the votes, the joiner of
// stacked rows and the test for settled symbols: a read's length and box, a
// box widened, whether two reads are of one place, the groups of reads that
// such links and a test of their own put together, the characters of a
// group voted, and whether a light band keeps reads of one text two symbols.
#ifndef BARCODE_GREY_LINE_GROUPS_H
#define BARCODE_GREY_LINE_GROUPS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "decoders/symbol_frames.h"
#include "scan_lines.h"
#include "votes.h"

namespace barcode {
namespace grey {

inline float Length(const LineRead& r) { return std::hypot(r.x1 - r.x0, r.y1 - r.y0); }

// The box the reads' segments span, in whole pixels.
inline Rect Bounds(const std::vector<const LineRead*>& reads) {
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const LineRead* r : reads) {
        left = std::min({left, r->x0, r->x1});
        right = std::max({right, r->x0, r->x1});
        top = std::min({top, r->y0, r->y1});
        bottom = std::max({bottom, r->y0, r->y1});
    }
    Rect rect;
    rect.left = static_cast<int32_t>(std::floor(left));
    rect.top = static_cast<int32_t>(std::floor(top));
    rect.right = static_cast<int32_t>(std::floor(right)) + 1;
    rect.bottom = static_cast<int32_t>(std::floor(bottom)) + 1;
    return rect;
}

// The rectangle widened by margin on every side.
inline Rect Grown(Rect r, float margin) {
    const int32_t m = static_cast<int32_t>(std::ceil(margin));
    r.left -= m;
    r.top -= m;
    r.right += m;
    r.bottom += m;
    return r;
}

// Two reads are of one place when their midpoints are closer than half the
// symbol's length and their lengths are alike; groups link such reads.
inline bool Near(const LineRead& a, const LineRead& b) {
    const float la = Length(a), lb = Length(b);
    if (la > 1.6f * lb || lb > 1.6f * la) return false;
    const float dx = 0.5f * (a.x0 + a.x1 - b.x0 - b.x1), dy = 0.5f * (a.y0 + a.y1 - b.y0 - b.y1);
    return std::hypot(dx, dy) < 0.5f * std::max(la, lb);
}

// Groups of reads linked by Near among those that same() puts together.
template <class Same>
std::vector<std::vector<const LineRead*>> Cluster(const std::vector<const LineRead*>& reads, Same same) {
    std::vector<size_t> parent(reads.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < reads.size(); ++i)
        for (size_t j = i + 1; j < reads.size(); ++j)
            if (root(i) != root(j) && same(*reads[i], *reads[j]) && Near(*reads[i], *reads[j])) parent[root(j)] = root(i);
    std::map<size_t, std::vector<const LineRead*>> by_root;
    for (size_t i = 0; i < reads.size(); ++i) by_root[root(i)].push_back(reads[i]);
    std::vector<std::vector<const LineRead*>> groups;
    for (auto& entry : by_root) groups.push_back(std::move(entry.second));
    return groups;
}

// The characters of reads of one layout (chars of one size) combined, as
// CombineCharacters combines frames; false where a position has none.
inline bool VoteCharacters(const std::vector<const LineRead*>& reads, std::vector<CharRead>* combined) {
    std::vector<const std::vector<CharRead>*> chars;
    for (const LineRead* r : reads) chars.push_back(&r->read.chars);
    return CombineCharacters(chars, combined);
}

// The reads that contradict no combined character.
inline std::vector<const LineRead*> Agreeing(const std::vector<const LineRead*>& reads,
                                             const std::vector<CharRead>& combined) {
    std::vector<const LineRead*> agreeing;
    for (const LineRead* r : reads)
        if (!Contradicts(r->read.chars, combined)) agreeing.push_back(r);
    return agreeing;
}

// Two symbols of one text stacked closer than half their length link into
// one group; a band of light lines, without an edge along the bars' whole
// length, lies between them. A printed damage band, a fold or a specular
// stripe across one symbol is narrower: 3 to 6 modules, where labels stacked
// close are 12 modules apart or more. 5 mean elements are 7.5 to 9 modules
// (a mean element is 1.5 to 1.85 modules in the symbologies read); blur
// narrows the light band by about a module.
constexpr float kSymbolsApart = 5.0f;
// A line is light where its samples deviate less than this part of the
// deviation of the lines read beside the band: a blurred bar's end fades
// within a module or two, and noise of a tenth of the contrast stays light
// (the span from lightest to darkest sample would not).
constexpr double kLightLine = 0.25;

// Lines parallel to a symbol's reads: its length runs along u, its bars
// along n; along and across are a point's coordinates on them.
struct ReadAxes {
    float ux = 1, uy = 0, nx = 0, ny = 1;
    float across(float x, float y) const { return x * nx + y * ny; }
    float along(float x, float y) const { return x * ux + y * uy; }
};

// The standard deviation of the samples at across from first to last
// along, nearest pixels; -1 where the line leaves the plane.
template <class Pixels>
double DeviationOfSamples(const Pixels& pixels, const Plane& plane, const ReadAxes& axes, float across, float first,
                          float last) {
    double sum = 0, squares = 0, n = 0;
    for (float t = first; t <= last; t += 1.0f) {
        const int32_t x = static_cast<int32_t>(std::lround(t * axes.ux + across * axes.nx));
        const int32_t y = static_cast<int32_t>(std::lround(t * axes.uy + across * axes.ny));
        if (x < 0 || y < 0 || x >= plane.width || y >= plane.height) return -1;
        const double v = pixels.at(x, y);
        sum += v;
        squares += v * v;
        n += 1;
    }
    return n > 0 ? std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))) : -1;
}

// The most light lines in a row between the reads ending at across `from`
// and those starting at `to`, over the symbol's length first .. last; the
// bars' deviation is the most of the lines within `beside` pixels outside
// (those at from and to may cross the faded ends of the bars only).
inline float LightBand(const Plane& plane, const ReadAxes& axes, float first, float last, float from, float to,
                       float beside) {
    float longest = 0;
    WithPixels(plane, [&](auto pixels) {
        double bars = 0;
        for (float d = 0; d <= beside; d += 1.0f)
            bars = std::max({bars, DeviationOfSamples(pixels, plane, axes, from - d, first, last),
                             DeviationOfSamples(pixels, plane, axes, to + d, first, last)});
        float run = 0;
        for (float s = std::ceil(from); s < to; s += 1.0f) {
            const double deviation = DeviationOfSamples(pixels, plane, axes, s, first, last);
            run = deviation >= 0 && deviation < kLightLine * bars ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    });
    return longest;
}

// Whether the reads ending at across `from` and those starting at `to`, of
// one text, are two symbols: a light band of kSymbolsApart mean elements
// (element pixels) between them.
inline bool SymbolsApart(const Plane& plane, const ReadAxes& axes, float first, float last, float from, float to,
                         float element) {
    const float band = kSymbolsApart * element;
    return to - from > band && LightBand(plane, axes, first, last, from, to, 0.5f * band) >= band;
}

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_LINE_GROUPS_H
