// SPDX-License-Identifier: Apache-2.0
// Voting: position groups, the agreeing count per text, character-level
// combination of framed reads, stacked symbols' rows joined, duplicates, and
// the results' rectangles.
#include "votes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "bars_between.h"
#include "decoders/upc_ean_addon.h"
#include "line_groups.h"
#include "scan_lines.h"
#include "stacked_rows.h"

namespace barcode {
namespace grey {

namespace {

// Distance from point (px, py) to the segment a read spans.
float DistanceToRead(float px, float py, const LineRead& r) {
    const float vx = r.x1 - r.x0, vy = r.y1 - r.y0, squared = vx * vx + vy * vy;
    float t = squared > 0.0f ? ((px - r.x0) * vx + (py - r.y0) * vy) / squared : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    return std::hypot(px - r.x0 - t * vx, py - r.y0 - t * vy);
}

// A candidate read by this many times fewer lines than a symbol it lies on
// is a piece of that symbol: a real symbol beside it is crossed by about as
// many lines, and a piece is read by the few lines that clip it.
constexpr size_t kPieceRatio = 8;

// Whether every read of piece lies on a longer read of whole: its midpoint
// closer to that read's segment than a quarter of its own length.
bool LiesOn(const std::vector<const LineRead*>& piece, const std::vector<const LineRead*>& whole) {
    for (const LineRead* p : piece) {
        const float length = Length(*p), mx = 0.5f * (p->x0 + p->x1), my = 0.5f * (p->y0 + p->y1);
        bool on = false;
        for (const LineRead* w : whole)
            on = on || (Length(*w) > length && DistanceToRead(mx, my, *w) < 0.25f * length);
        if (!on) return false;
    }
    return true;
}

int32_t MajorityDirection(const std::vector<const LineRead*>& reads) {
    int32_t counts[4] = {0, 0, 0, 0};
    for (const LineRead* r : reads)
        for (int b = 0; b < 4; ++b)
            if (r->direction == (1 << b)) ++counts[b];
    int best = 0;
    for (int b = 1; b < 4; ++b)
        if (counts[b] > counts[best]) best = b;
    return 1 << best;
}

Result MakeResult(const SymbolRead& read, const std::vector<const LineRead*>& agreeing) {
    Result result;
    result.text = read.text;
    result.type = read.type;
    result.gs1 = read.gs1;
    result.form = read.form;
    result.rect = Bounds(agreeing);
    result.direction = MajorityDirection(agreeing);
    result.lines = static_cast<int32_t>(agreeing.size());
    return result;
}

// Characters combined across the group's frames of one character count: at
// each position the value with the most confidence summed over lines; the
// symbol's check decides.
bool CombineFrames(const std::vector<const LineRead*>& members, const DecodeOptions& decode, Result* out,
                   std::vector<const LineRead*>* agreeing_out) {
    if (members.size() < 2 || !members.front()->has_family) return false;  // combining needs two lines
    std::map<size_t, size_t> counts;
    for (const LineRead* r : members) ++counts[r->read.chars.size()];
    size_t size = 0, most = 0;
    for (const auto& c : counts)
        if (c.second > most) {
            most = c.second;
            size = c.first;
        }
    if (most < 2 || size == 0) return false;
    std::vector<const LineRead*> frames;
    for (const LineRead* r : members)
        if (r->read.chars.size() == size) frames.push_back(r);
    std::vector<CharRead> combined;
    if (!VoteCharacters(frames, &combined)) return false;
    SymbolRead read;
    if (!FinishSymbol(members.front()->family, combined, decode, &read)) return false;
    // The lines that agree: those that contradict no combined character.
    std::vector<const LineRead*> agreeing = Agreeing(frames, combined);
    if (agreeing.size() < 2) return false;
    *out = MakeResult(read, agreeing);
    *agreeing_out = std::move(agreeing);
    return true;
}

bool Inside(const Rect& rect, const LineRead& r, float margin) {
    const float mx = 0.5f * (r.x0 + r.x1), my = 0.5f * (r.y0 + r.y1);
    return mx >= rect.left - margin && mx <= rect.right + margin && my >= rect.top - margin &&
           my <= rect.bottom + margin;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool IsEan(const LineRead& r) { return r.has_family && r.family != Family::kCode128; }

// The add-on the candidate's lines agree on, appended to its text; false
// when it has none.
bool AddAddon(const std::vector<const LineRead*>& lines, int32_t min_lines, Result* result) {
    std::vector<const std::vector<CharRead>*> frames;
    for (const LineRead* r : lines)
        if (!r->addon.empty()) frames.push_back(&r->addon);
    std::string digits;
    if (!VoteEanAddon(frames, min_lines, &digits)) return false;
    result->addon = digits;
    result->text += digits;
    return true;
}

// The group's reads as one group per symbol: cut where a band without bars
// keeps them apart (SymbolsApart), each part keeping at least min_lines
// reads.
std::vector<std::vector<const LineRead*>> SplitWhereApart(std::vector<const LineRead*> group, const Plane* plane,
                                                            size_t min_lines) {
    std::vector<std::vector<const LineRead*>> parts;
    if (plane == nullptr || group.size() < 2 * min_lines) {
        parts.push_back(std::move(group));
        return parts;
    }
    // The bars run along the line of the reads' starts and that of their
    // ends (lines at angles across one symbol start at other places along
    // its first bar): their spread, pooled, points the bars' way.
    const LineRead& lead = *group.front();
    const float lx = lead.x1 - lead.x0, ly = lead.y1 - lead.y0;
    std::vector<std::pair<float, float>> starts, ends;
    std::vector<float> elements;
    for (const LineRead* r : group) {
        const bool same_way = (r->x1 - r->x0) * lx + (r->y1 - r->y0) * ly >= 0;
        starts.emplace_back(same_way ? r->x0 : r->x1, same_way ? r->y0 : r->y1);
        ends.emplace_back(same_way ? r->x1 : r->x0, same_way ? r->y1 : r->y0);
        if (r->read.end > r->read.first) elements.push_back(Length(*r) / static_cast<float>(r->read.end - r->read.first));
    }
    double xx = 0, xy = 0, yy = 0;
    for (const auto* side : {&starts, &ends}) {
        double mx = 0, my = 0;
        for (const auto& p : *side) mx += p.first, my += p.second;
        mx /= static_cast<double>(side->size());
        my /= static_cast<double>(side->size());
        for (const auto& p : *side) {
            xx += (p.first - mx) * (p.first - mx);
            xy += (p.first - mx) * (p.second - my);
            yy += (p.second - my) * (p.second - my);
        }
    }
    if (elements.empty() || xx + yy <= 0) {
        parts.push_back(std::move(group));
        return parts;
    }
    const double bars = 0.5 * std::atan2(2.0 * xy, xx - yy);
    SymbolAxes axes;
    axes.nx = static_cast<float>(std::cos(bars));
    axes.ny = static_cast<float>(std::sin(bars));
    axes.ux = -axes.ny;
    axes.uy = axes.nx;
    if (axes.ux * lx + axes.uy * ly < 0) {
        axes.ux = -axes.ux;
        axes.uy = -axes.uy;
    }
    std::nth_element(elements.begin(), elements.begin() + elements.size() / 2, elements.end());
    const float element = elements[elements.size() / 2];
    float first = 1e30f, last = -1e30f;
    for (const LineRead* r : group) {
        first = std::min({first, axes.along(r->x0, r->y0), axes.along(r->x1, r->y1)});
        last = std::max({last, axes.along(r->x0, r->y0), axes.along(r->x1, r->y1)});
    }
    auto low = [&](const LineRead* r) { return std::min(axes.across(r->x0, r->y0), axes.across(r->x1, r->y1)); };
    auto high = [&](const LineRead* r) { return std::max(axes.across(r->x0, r->y0), axes.across(r->x1, r->y1)); };
    // The reads by place across; each part keeps the reads in their order.
    std::vector<size_t> order(group.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return low(group[a]) < low(group[b]); });
    std::vector<size_t> part_of(group.size(), 0);
    size_t start = 0, cuts = 0;
    float reach = high(group[order.front()]);
    for (size_t i = 1; i < order.size(); ++i) {
        const float next = low(group[order[i]]);
        if (i - start >= min_lines && order.size() - i >= min_lines &&
            SymbolsApart(*plane, axes, first, last, reach, next, element)) {
            start = i;
            ++cuts;
        }
        part_of[order[i]] = cuts;
        reach = std::max(reach, high(group[order[i]]));
    }
    if (cuts == 0) {
        parts.push_back(std::move(group));
        return parts;
    }
    parts.resize(cuts + 1);
    for (size_t k = 0; k < group.size(); ++k) parts[part_of[k]].push_back(group[k]);
    return parts;
}

struct Candidate {
    int32_t kind = 0;
    Result result;
    std::vector<const LineRead*> lines;
    bool checked = false;
    bool dropped = false;
};

}  // namespace

bool Votes::ReadNear(float x, float y) const {
    for (const LineRead& r : reads_)
        if ((r.has_family || r.read.checked) && DistanceToRead(x, y, r) < 0.25f * Length(r)) return true;
    return false;
}

void Votes::Reorder(std::vector<std::pair<size_t, size_t>>* ranges) {
    std::vector<LineRead> ordered;
    ordered.reserve(reads_.size());
    for (auto& range : *ranges) {
        const size_t first = ordered.size();
        for (size_t i = range.first; i < range.second; ++i) ordered.push_back(std::move(reads_[i]));
        range = {first, ordered.size()};
    }
    reads_ = std::move(ordered);
}

void Votes::Resolve(const Options& options, const DecodeOptions& decode, std::vector<Result>* results) const {
    std::vector<const LineRead*> complete, frames;
    for (const LineRead& r : reads_) (r.complete ? complete : frames).push_back(&r);

    // Complete reads of one text at one place make a candidate; symbols of
    // one text stacked close, a band without bars between them, one each
    // where equal texts at different places are reported apart.
    std::vector<Candidate> candidates;
    for (auto& linked : Cluster(complete, [](const LineRead& a, const LineRead& b) {
             return a.kind == b.kind && a.read.type == b.read.type && a.read.text == b.read.text;
         }))
        for (auto& group : SplitWhereApart(std::move(linked), options.allow_duplicates ? plane_ : nullptr,
                                           static_cast<size_t>(std::max(1, min_lines_)))) {
            Candidate c;
            c.result = MakeResult(group.front()->read, group);
            c.checked = group.front()->read.checked;
            c.kind = group.front()->kind;
            c.lines = std::move(group);
            candidates.push_back(std::move(c));
        }
    // Rows of stacked symbols read on their own, joined: candidates like the
    // complete reads, to be weighed against them below.
    // A symbol joined again (its rows read in both directions) or read
    // whole as well adds its lines to the candidate already there.
    for (JoinedRows& joined : JoinStackedRows(frames)) {
        Candidate c;
        c.result = MakeResult(joined.read, joined.lines);
        c.kind = joined.lines.front()->kind;
        c.checked = true;
        c.lines = std::move(joined.lines);
        Candidate* same = nullptr;
        for (Candidate& k : candidates)
            if (k.kind == c.kind && k.result.text == c.result.text && Overlap(k.result.rect, c.result.rect)) same = &k;
        if (same == nullptr) {
            candidates.push_back(std::move(c));
            continue;
        }
        for (const LineRead* r : c.lines)
            if (std::find(same->lines.begin(), same->lines.end(), r) == same->lines.end()) same->lines.push_back(r);
        same->result = MakeResult(joined.read, same->lines);
    }
    // Candidates at one place that read differently: the best supported
    // stands only with at least twice the lines of any other (a text of one
    // line that others read differently is noise, and so is a near tie);
    // this also drops a short symbol found inside a longer one. Candidates
    // whose areas lie further apart than rows are spaced are two symbols,
    // such as labels stacked closer than their length.
    for (Candidate& weak : candidates)
        for (Candidate& strong : candidates) {
            if (&weak == &strong || strong.lines.size() < weak.lines.size()) continue;
            if (&weak > &strong && strong.lines.size() == weak.lines.size()) continue;  // each pair once
            if (weak.kind == strong.kind && weak.result.text == strong.result.text) continue;  // kept apart above
            if (!Overlap(Grown(weak.result.rect, kMaxLineSpacing), strong.result.rect)) continue;
            bool overlaps = false;
            for (const LineRead* a : weak.lines)
                for (const LineRead* b : strong.lines) overlaps = overlaps || Near(*a, *b);
            if (!overlaps) continue;
            weak.dropped = true;
            if (strong.lines.size() < 2 * weak.lines.size()) strong.dropped = true;
        }
    // A text read inside a longer one of the same symbology at its place is
    // a part of that symbol (the start pattern of 2 of 5 recurs among its
    // digits, and a Code 39 or Codabar character may look like a start).
    for (Candidate& part : candidates)
        for (const Candidate& whole : candidates)
            if (&part != &whole && part.kind == whole.kind && part.result.text.size() < whole.result.text.size() &&
                whole.result.text.find(part.result.text) != std::string::npos &&
                Overlap(part.result.rect, whole.result.rect))
                part.dropped = true;
    // A misread piece of a symbol read far more often, of another symbology
    // or text: a UPC-E in one half of an EAN-13 that a line clips steeply.
    for (Candidate& piece : candidates)
        for (const Candidate& whole : candidates)
            if (&piece != &whole && whole.lines.size() >= kPieceRatio * piece.lines.size() &&
                Overlap(piece.result.rect, whole.result.rect) && LiesOn(piece.lines, whole.lines))
                piece.dropped = true;
    // Frames where no candidate was read: characters combined across lines.
    for (auto& group : Cluster(frames, [](const LineRead& a, const LineRead& b) {
             return a.kind == b.kind && a.direction == b.direction && a.read.chars.size() == b.read.chars.size();
         })) {
        bool covered = false;
        for (const Candidate& c : candidates)
            covered = covered || (c.kind == group.front()->kind &&
                                  Inside(c.result.rect, *group.front(), 2.0f));
        if (covered) continue;
        Candidate c;
        if (!CombineFrames(group, decode, &c.result, &c.lines)) continue;
        c.kind = group.front()->kind;
        c.checked = true;
        // The text a candidate of the same decoder read beside these lines
        // is that candidate's symbol, read on more lines (a symbol that few
        // lines read whole, its lines apart).
        Candidate* same = nullptr;
        for (Candidate& other : candidates) {
            if (other.dropped || other.kind != c.kind || other.result.text != c.result.text) continue;
            bool near = false;
            for (const LineRead* a : other.lines)
                for (const LineRead* b : c.lines) near = near || Near(*a, *b);
            if (near) {
                same = &other;
                break;
            }
        }
        if (same != nullptr) {
            same->lines.insert(same->lines.end(), c.lines.begin(), c.lines.end());
            same->result.rect = Bounds(same->lines);
            same->result.direction = MajorityDirection(same->lines);
            same->result.lines = static_cast<int32_t>(same->lines.size());
            continue;
        }
        candidates.push_back(std::move(c));
    }

    std::vector<Result> found;
    for (const Candidate& c : candidates) {
        if (c.dropped) continue;
        if (!c.checked && c.result.lines < options.min_lines) continue;
        // A mod-10 check digit lets one misread in ten through, and a real
        // symbol crosses many lines (the lines beside any hit are read too).
        if (c.result.lines < min_lines_) continue;
        if (options.addons == Addons::kIgnore || !IsEan(*c.lines.front())) {
            found.push_back(c.result);
            continue;
        }
        Result r = c.result;
        if (!AddAddon(c.lines, min_lines_, &r) && options.addons == Addons::kRequire) continue;
        found.push_back(std::move(r));
    }
    // Best supported first, so that duplicates keep their strongest place.
    std::stable_sort(found.begin(), found.end(), [](const Result& a, const Result& b) { return a.lines > b.lines; });
    // One text read again where it already stands is the same symbol (read
    // by two decoders, or by lines too far apart to group): it is reported
    // once even where equal texts at different places are kept apart.
    for (const Result& r : found) {
        bool seen = false;
        for (const Result& kept : *results)
            seen = seen || (kept.type == r.type && kept.text == r.text &&
                            (!options.allow_duplicates || Overlap(kept.rect, r.rect)));
        if (!seen) results->push_back(r);
    }
}

}  // namespace grey
}  // namespace barcode
