// SPDX-License-Identifier: Apache-2.0
// Stacked rows joined: agreeing reads grouped into rows, each row's place
// and direction, DataBar's top and bottom rows paired, Expanded rows chained
// along the finder sequence.
#include "stacked_rows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "decoders/symbol_frames.h"
#include "line_groups.h"
#include "symbology/databar.h"

namespace barcode {
namespace grey {

namespace {

namespace databar = symbology::databar;

constexpr int32_t kRowLines = 2;
// A row's neighbour lies at most this many row lengths away across the rows
// (Stacked Omnidirectional: 69 of 50 modules; Expanded Stacked of one pair a
// row: 37 of 53) and a fifth of a row along them.
constexpr float kMaxRowPitch = 1.6f;
constexpr float kMaxRowShift = 0.2f;
constexpr size_t kMaxRows = 11;
// Rows whose centres lie closer than this many row lengths are one row
// (rows of a symbol lie at least a row's height of 10 or more modules apart,
// a fifth of the shortest Expanded row's 53 modules).
constexpr float kSamePlace = 0.15f;

struct Row {
    const LineRead* first = nullptr;  // the shortest read, the one across the row
    std::vector<CharRead> chars;      // the row's values, voted across its lines
    std::vector<const LineRead*> lines;
    float cx = 0, cy = 0, length = 0, dx = 0, dy = 0;  // centre, length, reading direction
};

// The frames that keep() picks, as rows: reads of one place and direction
// that share the values structure() names (a row's layout: its finders,
// its tag) have their other values combined.
template <class Keep, class Structure>
std::vector<Row> AgreeingRows(const std::vector<const LineRead*>& frames, Keep keep, Structure structure) {
    std::vector<const LineRead*> picked;
    for (const LineRead* r : frames)
        if (keep(*r)) picked.push_back(r);
    std::vector<Row> rows;
    for (auto& all : Cluster(picked, [&structure](const LineRead& a, const LineRead& b) {
             if (a.kind != b.kind || a.direction != b.direction || a.read.chars.size() != b.read.chars.size())
                 return false;
             for (size_t i = 0; i < a.read.chars.size(); ++i)
                 if (structure(a.read.chars, i) && a.read.chars[i].value != b.read.chars[i].value) return false;
             return true;
         })) {
        std::vector<CharRead> chars;
        if (!VoteCharacters(all, &chars)) continue;
        std::vector<const LineRead*> group = Agreeing(all, chars);
        if (static_cast<int32_t>(group.size()) < kRowLines) continue;
        // The row runs the way its shortest read does: lines across it at an
        // angle read it longer. Its centre is the mean of the reads'.
        Row row;
        row.chars = chars;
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
    // Of rows read differently at one place (a row misread on some lines),
    // only one with at least twice the lines of every other stands.
    std::vector<Row> kept;
    for (const Row& row : rows) {
        bool stands = true;
        for (const Row& other : rows) {
            if (&other == &row || other.first->direction != row.first->direction) continue;
            if (std::hypot(other.cx - row.cx, other.cy - row.cy) > kSamePlace * row.length) continue;
            if (row.lines.size() < 2 * other.lines.size()) stands = false;
        }
        if (stands) kept.push_back(row);
    }
    return kept;
}

// How far b's centre lies from a's along a's rows and across them (towards
// a's reading direction turned a right angle clockwise on the picture).
void Offset(const Row& a, const Row& b, float* along, float* across) {
    const float ex = b.cx - a.cx, ey = b.cy - a.cy;
    *along = ex * a.dx + ey * a.dy;
    *across = -ex * a.dy + ey * a.dx;
}

JoinedRows Joined(const SymbolRead& read, const std::vector<const Row*>& rows) {
    JoinedRows joined;
    joined.read = read;
    for (const Row* r : rows) joined.lines.insert(joined.lines.end(), r->lines.begin(), r->lines.end());
    return joined;
}

void JoinDataBar(const std::vector<const LineRead*>& frames, std::vector<JoinedRows>* out) {
    auto tagged = [](int32_t tag) {
        return [tag](const LineRead& r) {
            return r.family == Family::kDataBar && r.read.chars.size() == 4 && r.read.chars[3].value == tag;
        };
    };
    // A row's finder and tag (the last two values) are its layout.
    auto layout = [](const std::vector<CharRead>& chars, size_t i) { return i + 2 >= chars.size(); };
    const std::vector<Row> tops = AgreeingRows(frames, tagged(kDataBarTopRow), layout);
    if (tops.empty()) return;
    const std::vector<Row> bottoms = AgreeingRows(frames, tagged(kDataBarBottomRow), layout);
    for (const Row& top : tops)
        for (const Row& bottom : bottoms) {
            if (top.first->kind != bottom.first->kind || top.first->direction != bottom.first->direction) continue;
            if (bottom.length > 1.3f * top.length || top.length > 1.3f * bottom.length) continue;
            float along, across;
            Offset(top, bottom, &along, &across);
            if (std::fabs(along) > kMaxRowShift * top.length || across <= 0.0f || across > kMaxRowPitch * top.length)
                continue;
            SymbolRead read;
            if (JoinDataBarRows(top.chars, bottom.chars, &read))
                out->push_back(Joined(read, {&top, &bottom}));
        }
}

// An Expanded row's finder codes and characters, from its frame.
struct ExpandedRow {
    std::vector<CharRead> codes, chars;
};

// The row as its frame has it, and (mirrored) as read from its other end:
// a row of whole pairs read backwards shows the same characters in reverse
// order and each finder mirrored (A1 as A2 ...), as the rows of Expanded
// Stacked that run right to left show themselves read left to right.
ExpandedRow Parts(const Row& row, bool mirrored) {
    const std::vector<CharRead>& c = row.chars;
    const auto pairs = static_cast<ptrdiff_t>(c[0].value);
    ExpandedRow parts{{c.begin() + 1, c.begin() + 1 + pairs}, {c.begin() + 1 + pairs, c.end()}};
    if (mirrored) {
        std::reverse(parts.codes.begin(), parts.codes.end());
        for (CharRead& code : parts.codes) code.value ^= 1;
        std::reverse(parts.chars.begin(), parts.chars.end());
    }
    return parts;
}

// A row in one of its orientations.
struct Oriented {
    const Row* row;
    ExpandedRow parts;
};

// Whether codes are the start of a finder sequence.
bool StartsSequence(const std::vector<CharRead>& codes) {
    if (codes.size() > kMaxRows) return false;
    for (const auto& sequence : databar::kExpandedSequence) {
        bool fits = true;
        for (size_t k = 0; k < codes.size() && fits; ++k) fits = sequence[k] == codes[k].value;
        if (fits) return true;
    }
    return false;
}

// Whether row b lies next after row a of a chain that runs across the rows
// towards side (+1 or -1 as Offset measures it from the chain's first row
// first): beyond a on that side, not further than kMaxRowPitch of the longer
// row's length, level with it along the rows (a shorter last row may be
// flush with either end).
bool NextRow(const Row& first, const Row& a, const Row& b, float side) {
    float along_a, across_a, along_b, across_b;
    Offset(first, a, &along_a, &across_a);
    Offset(first, b, &along_b, &across_b);
    const float length = std::max(a.length, b.length);
    const float step = side * (across_b - across_a);
    return step > kSamePlace * length && step <= kMaxRowPitch * length &&
           std::fabs(along_b - along_a) <= kMaxRowShift * length + 0.5f * std::fabs(a.length - b.length);
}

void ChainExpanded(const std::vector<Oriented>& rows, std::vector<const Row*>* chain, ExpandedRow* joined,
                   std::vector<JoinedRows>* out) {
    // A whole sequence: the symbol's checks decide.
    const size_t pairs = joined->codes.size();
    if (pairs >= 2) {
        std::vector<CharRead> chars;
        chars.push_back(CharRead{static_cast<int32_t>(pairs), 0, 1.0f});
        chars.insert(chars.end(), joined->codes.begin(), joined->codes.end());
        chars.insert(chars.end(), joined->chars.begin(), joined->chars.end());
        SymbolRead read;
        if (FinishDataBarExpanded(chars, &read)) {
            out->push_back(Joined(read, *chain));
            return;
        }
    }
    // Another row only after a row of whole pairs.
    if (chain->size() >= kMaxRows || joined->chars.size() != 2 * pairs) return;
    const Row& first = *chain->front();
    for (const Oriented& next : rows) {
        bool used = false;
        for (const Row* r : *chain) used = used || r == next.row;
        if (used || next.row->first->kind != first.first->kind) continue;
        // The second row sets the side the chain runs to; the rest follow it.
        float along, across;
        Offset(first, chain->size() >= 2 ? *(*chain)[1] : *next.row, &along, &across);
        const float side = across < 0.0f ? -1.0f : 1.0f;
        if (!NextRow(first, *chain->back(), *next.row, side)) continue;
        ExpandedRow longer = *joined;
        longer.codes.insert(longer.codes.end(), next.parts.codes.begin(), next.parts.codes.end());
        longer.chars.insert(longer.chars.end(), next.parts.chars.begin(), next.parts.chars.end());
        if (!StartsSequence(longer.codes)) continue;
        chain->push_back(next.row);
        ChainExpanded(rows, chain, &longer, out);
        chain->pop_back();
    }
}

void JoinExpanded(const std::vector<const LineRead*>& frames, std::vector<JoinedRows>* out) {
    const std::vector<Row> rows = AgreeingRows(frames, [](const LineRead& r) {
        const auto& c = r.read.chars;
        return r.family == Family::kDataBarExpanded && !c.empty() && c[0].value >= 1 &&
               c.size() > static_cast<size_t>(c[0].value) + 1;
    }, [](const std::vector<CharRead>& chars, size_t i) {
        // The pair count and the finders are the row's layout.
        return i <= static_cast<size_t>(chars[0].value);
    });
    std::vector<Oriented> oriented;
    for (const Row& row : rows) {
        oriented.push_back(Oriented{&row, Parts(row, false)});
        const ExpandedRow& parts = oriented.back().parts;
        if (parts.chars.size() == 2 * parts.codes.size()) oriented.push_back(Oriented{&row, Parts(row, true)});
    }
    for (const Oriented& start : oriented) {
        // The symbol's first row starts with finder A1 (and its check character).
        if (start.parts.codes.front().value != 0) continue;
        std::vector<const Row*> chain = {start.row};
        ExpandedRow joined = start.parts;
        ChainExpanded(oriented, &chain, &joined, out);
    }
}

}  // namespace

std::vector<JoinedRows> JoinStackedRows(const std::vector<const LineRead*>& frames) {
    std::vector<JoinedRows> out;
    JoinDataBar(frames, &out);
    JoinExpanded(frames, &out);
    return out;
}

}  // namespace grey
}  // namespace barcode
