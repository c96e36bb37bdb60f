// SPDX-License-Identifier: Apache-2.0
// The grey-level reader's entry point: checks the plane, plans the first
// pass of scan lines, adds lines beside every line that read or framed a
// symbol, and votes.
#include "grey_reader.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <utility>

#include "line_scanner.h"
#include "scan_lines.h"
#include "votes.h"

namespace barcode {
namespace grey {

namespace {

// Lines added on each side of a line that found something, at these
// fractions of the first pass's spacing: more agreeing lines for voting, and
// characters for combination where the symbol is damaged.
constexpr float kDensify[] = {0.25f, 0.5f, 0.75f};

void ReadPlane(const Plane& plane, const Options& options, std::vector<Result>* results) {
    std::vector<ScanLine> lines;
    PlanLines(plane.width, plane.height, options.angles, &lines);
    LineScanner scanner(plane, options);
    Votes votes;
    std::vector<ScanLine> hits;
    for (const ScanLine& line : lines)
        if (scanner.Scan(line, &votes)) hits.push_back(line);

    const float spacing = LineSpacing(plane.width, plane.height);
    std::set<std::pair<int32_t, int64_t>> done;
    for (const ScanLine& line : lines) done.insert({line.angle, std::llround(line.offset * 8.0f)});
    for (const ScanLine& hit : hits) {
        const float step = (hit.angle % 90 == 0) ? spacing : spacing * 1.5f;
        for (float f : kDensify)
            for (float sign : {-1.0f, 1.0f}) {
                const float offset = hit.offset + sign * f * step;
                if (!done.insert({hit.angle, std::llround(offset * 8.0f)}).second) continue;
                const ScanLine extra = LineAt(plane.width, plane.height, hit.angle, offset);
                if (extra.length >= 16) scanner.Scan(extra, &votes);
            }
    }
    votes.Resolve(options, scanner.decode_options(), results);
}

}  // namespace

int32_t Read(const Plane& plane, const Options& options, std::vector<Result>* results) {
    if (results == nullptr) return kErrorNullPlane;
    results->clear();
    if (plane.pixels == nullptr) return kErrorNullPlane;
    if (plane.width < 1 || plane.height < 1 || plane.stride < plane.width) return kErrorSize;

    Plane view = plane;
    int32_t dx = 0, dy = 0;
    if (options.use_rect) {
        const int32_t left = std::max(0, options.rect.left), top = std::max(0, options.rect.top);
        const int32_t right = std::min(plane.width, options.rect.right);
        const int32_t bottom = std::min(plane.height, options.rect.bottom);
        if (right <= left || bottom <= top) return 0;
        view.pixels = plane.pixels + static_cast<ptrdiff_t>(top) * plane.stride + left;
        view.width = right - left;
        view.height = bottom - top;
        dx = left;
        dy = top;
    }
    try {
        ReadPlane(view, options, results);
    } catch (const std::bad_alloc&) {
        results->clear();
        return kErrorMemory;
    }
    for (Result& r : *results) {
        r.rect.left += dx;
        r.rect.right += dx;
        r.rect.top += dy;
        r.rect.bottom += dy;
    }
    return static_cast<int32_t>(results->size());
}

}  // namespace grey
}  // namespace barcode
