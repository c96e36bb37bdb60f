// SPDX-License-Identifier: Apache-2.0
// Voting: position groups, the agreeing count per text, character-level
// combination of framed reads, duplicates, and the results' rectangles.
#include "votes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "scan_lines.h"

namespace barcode {
namespace grey {

namespace {

float Length(const LineRead& r) { return std::hypot(r.x1 - r.x0, r.y1 - r.y0); }

// Two reads are of one place when their midpoints are closer than half the
// symbol's length and their lengths are alike; groups link such reads.
bool Near(const LineRead& a, const LineRead& b) {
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

Rect Bounds(const std::vector<const LineRead*>& reads) {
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
    std::vector<CharRead> combined(size);
    for (size_t i = 0; i < size; ++i) {
        std::map<int32_t, float> weight;
        for (const LineRead* r : frames) {
            const CharRead& c = r->read.chars[i];
            if (c.value >= 0) weight[c.value] += 0.05f + c.confidence;
        }
        float best = 0.0f;
        for (const auto& w : weight)
            if (w.second > best) {
                best = w.second;
                combined[i].value = w.first;
            }
        if (combined[i].value < 0) return false;
    }
    SymbolRead read;
    if (!FinishSymbol(members.front()->family, combined, decode, &read)) return false;
    // The lines that agree: those that contradict no combined character.
    std::vector<const LineRead*> agreeing;
    for (const LineRead* r : frames) {
        bool agrees = true;
        for (size_t i = 0; i < size && agrees; ++i)
            agrees = r->read.chars[i].value < 0 || r->read.chars[i].value == combined[i].value;
        if (agrees) agreeing.push_back(r);
    }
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

Rect Grown(Rect r, float margin) {
    const int32_t m = static_cast<int32_t>(std::ceil(margin));
    r.left -= m;
    r.top -= m;
    r.right += m;
    r.bottom += m;
    return r;
}

struct Candidate {
    int32_t kind = 0;
    Result result;
    std::vector<const LineRead*> lines;
    bool checked = false;
    bool dropped = false;
};

// Rows of stacked DataBar read on their own. Reads of one row that agree on
// all its values at one place make a row; a top row and a bottom row read
// in the same direction join when the bottom one lies beside the top one,
// across the reading direction on the side a symbol's second row is (below
// an upright symbol), about level with it along the rows, and the checks of
// the whole symbol pass. Each row needs its agreeing lines, as a row alone
// has no check.
constexpr int32_t kRowLines = 2;
// The bottom row's centre lies at most this many row lengths from the top
// one's across the rows (Stacked Omnidirectional: 69 of 50 modules) and a
// fifth of a row along them.
constexpr float kMaxRowPitch = 1.6f;
constexpr float kMaxRowShift = 0.2f;

struct Row {
    const LineRead* first;
    std::vector<const LineRead*> lines;
    float cx = 0, cy = 0, length = 0, dx = 0, dy = 0;
};

std::vector<Row> AgreeingRows(const std::vector<const LineRead*>& frames, int32_t tag) {
    std::vector<const LineRead*> tagged;
    for (const LineRead* r : frames)
        if (r->family == Family::kDataBar && r->read.chars.size() == 4 && r->read.chars[3].value == tag)
            tagged.push_back(r);
    std::vector<Row> rows;
    for (auto& group : Cluster(tagged, [](const LineRead& a, const LineRead& b) {
             if (a.kind != b.kind || a.direction != b.direction) return false;
             for (size_t i = 0; i < 3; ++i)
                 if (a.read.chars[i].value != b.read.chars[i].value) return false;
             return true;
         })) {
        if (static_cast<int32_t>(group.size()) < kRowLines) continue;
        // The row runs the way its shortest read does: lines across it at
        // an angle read it longer. Its centre is the mean of the reads'.
        Row row;
        row.first = group.front();
        for (const LineRead* r : group) {
            row.cx += 0.5f * (r->x0 + r->x1);
            row.cy += 0.5f * (r->y0 + r->y1);
            if (Length(*r) < Length(*row.first)) row.first = r;
        }
        const float n = static_cast<float>(group.size());
        row.cx /= n;
        row.cy /= n;
        row.length = Length(*row.first);
        if (!(row.length > 0.0f)) continue;
        // x0, y0 to x1, y1 runs along the line; the reading direction may be the other way.
        row.dx = (row.first->x1 - row.first->x0) / row.length;
        row.dy = (row.first->y1 - row.first->y0) / row.length;
        const int32_t d = row.first->direction;
        const float ax = d == kLeftToRight ? 1.0f : d == kRightToLeft ? -1.0f : 0.0f;
        const float ay = d == kTopToBottom ? 1.0f : d == kBottomToTop ? -1.0f : 0.0f;
        if (row.dx * ax + row.dy * ay < 0.0f) {
            row.dx = -row.dx;
            row.dy = -row.dy;
        }
        row.lines = std::move(group);
        rows.push_back(std::move(row));
    }
    return rows;
}

void JoinStackedRows(const std::vector<const LineRead*>& frames, std::vector<Candidate>* candidates) {
    const std::vector<Row> tops = AgreeingRows(frames, kDataBarTopRow);
    if (tops.empty()) return;
    const std::vector<Row> bottoms = AgreeingRows(frames, kDataBarBottomRow);
    for (const Row& top : tops)
        for (const Row& bottom : bottoms) {
            if (top.first->kind != bottom.first->kind || top.first->direction != bottom.first->direction) continue;
            if (bottom.length > 1.3f * top.length || top.length > 1.3f * bottom.length) continue;
            const float ex = bottom.cx - top.cx, ey = bottom.cy - top.cy;
            const float along = ex * top.dx + ey * top.dy;
            const float across = -ex * top.dy + ey * top.dx;  // towards the reading direction turned a right angle
            if (std::fabs(along) > kMaxRowShift * top.length || across <= 0.0f || across > kMaxRowPitch * top.length)
                continue;
            SymbolRead read;
            if (!JoinDataBarRows(top.first->read.chars, bottom.first->read.chars, &read)) continue;
            Candidate c;
            c.lines = top.lines;
            c.lines.insert(c.lines.end(), bottom.lines.begin(), bottom.lines.end());
            c.result = MakeResult(read, c.lines);
            c.kind = top.first->kind;
            c.checked = true;
            candidates->push_back(std::move(c));
        }
}

}  // namespace

void Votes::Resolve(const Options& options, const DecodeOptions& decode, std::vector<Result>* results) const {
    std::vector<const LineRead*> complete, frames;
    for (const LineRead& r : reads_) (r.complete ? complete : frames).push_back(&r);

    // Complete reads of one text at one place make a candidate.
    std::vector<Candidate> candidates;
    for (auto& group : Cluster(complete, [](const LineRead& a, const LineRead& b) {
             return a.kind == b.kind && a.read.type == b.read.type && a.read.text == b.read.text;
         })) {
        Candidate c;
        c.result = MakeResult(group.front()->read, group);
        c.checked = group.front()->read.checked;
        c.kind = group.front()->kind;
        c.lines = std::move(group);
        candidates.push_back(std::move(c));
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
        candidates.push_back(std::move(c));
    }
    JoinStackedRows(frames, &candidates);

    std::vector<Result> found;
    for (const Candidate& c : candidates) {
        if (c.dropped) continue;
        if (!c.checked && c.result.lines < options.min_lines) continue;
        // A mod-10 check digit lets one misread in ten through, and a real
        // symbol crosses many lines (the lines beside any hit are read too).
        if (c.result.lines < min_lines_) continue;
        found.push_back(c.result);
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
