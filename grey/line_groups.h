// SPDX-License-Identifier: Apache-2.0
// Grouping of line reads by place, shared by the votes, the joiner of
// stacked rows and the test for settled symbols: a read's length and box, a
// box widened, whether two reads are of one place, the groups of reads that
// such links and a test of their own put together, and the characters of a
// group voted.
#ifndef BARCODE_GREY_LINE_GROUPS_H
#define BARCODE_GREY_LINE_GROUPS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "decoders/symbol_frames.h"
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

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_LINE_GROUPS_H
