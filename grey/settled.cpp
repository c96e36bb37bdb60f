// SPDX-License-Identifier: Apache-2.0
// The test for settled symbols: complete reads grouped by text and place,
// enough of them, and no read of another text inside the group's box.
#include "settled.h"

#include <cmath>

#include "line_groups.h"

namespace barcode {
namespace grey {

namespace {

// Agreeing lines that settle a symbol: a clean symbol is crossed by dozens
// of the first pass's lines, while the damaged ones that the lines beside
// each hit help to read (votes against misreads, characters combined) are
// read whole by a few.
constexpr size_t kSettledLines = 8;

bool Inside(const Rect& box, float margin, const LineRead& r) {
    const float mx = 0.5f * (r.x0 + r.x1), my = 0.5f * (r.y0 + r.y1);
    return mx >= box.left - margin && mx <= box.right + margin && my >= box.top - margin &&
           my <= box.bottom + margin;
}

}  // namespace

Settled SettledSymbols(const std::vector<LineRead>& reads, float margin) {
    Settled settled;
    settled.reads.assign(reads.size(), false);
    std::vector<const LineRead*> complete;
    for (const LineRead& r : reads)
        if (r.complete) complete.push_back(&r);
    std::vector<bool> member(reads.size());
    for (const std::vector<const LineRead*>& group : Cluster(complete, [](const LineRead& a, const LineRead& b) {
             return a.kind == b.kind && a.read.type == b.read.type && a.read.text == b.read.text;
         })) {
        if (group.size() < kSettledLines) continue;
        const Rect box = Bounds(group);
        member.assign(reads.size(), false);
        for (const LineRead* r : group) member[static_cast<size_t>(r - reads.data())] = true;
        // Frames inside are lines that lost a character of it, read it
        // backwards, or clipped a part of it that looks like a shorter
        // symbol; a complete read of anything else leaves it open.
        // An add-on framed behind it is voted on across the symbol's lines,
        // which then all count.
        bool alone = true;
        for (const LineRead* r : group) alone = alone && r->addon.empty();
        for (size_t i = 0; i < reads.size() && alone; ++i)
            alone = member[i] || !reads[i].complete || !Inside(box, margin, reads[i]);
        if (!alone) continue;
        settled.boxes.push_back(box);
        for (size_t i = 0; i < reads.size(); ++i)
            if (member[i] || Inside(box, margin, reads[i])) settled.reads[i] = true;
        // The reads on the box's sides across the lines stay open: the lines
        // beside them find where the symbol's bars end.
        for (const LineRead* r : group) {
            const Rect own = Bounds({r});
            const bool rows = std::fabs(r->x1 - r->x0) >= std::fabs(r->y1 - r->y0);
            if (rows ? (own.top == box.top || own.bottom == box.bottom)
                     : (own.left == box.left || own.right == box.right))
                settled.reads[static_cast<size_t>(r - reads.data())] = false;
        }
    }
    return settled;
}

}  // namespace grey
}  // namespace barcode
