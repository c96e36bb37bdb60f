// SPDX-License-Identifier: Apache-2.0
// Merging the engine's and the grey-level reader's results of a page by
// type, place and text, the join of one symbol's reads that lie apart, and
// the filter of AddonMode::Require.
#include "merge.h"

#include <algorithm>
#include <cstdint>

#include "bars_between.h"
#include "symbol_profile.h"

namespace barcode {
namespace core {

namespace {

// Rectangles with both edges inclusive touch or overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return int64_t{a.x} <= int64_t{b.x} + b.width && int64_t{b.x} <= int64_t{a.x} + a.width &&
           int64_t{a.y} <= int64_t{b.y} + b.height && int64_t{b.y} <= int64_t{a.y} + a.height;
}

// Two reads of one symbol share most of their span along its axis: each
// spans the symbol, a shifted frame aside.
constexpr float kSharedSpan = 0.8f;
// Whether b is a read of the symbol a was read on (see JoinReadsOfOneSymbol).
bool OneSymbol(const Result& a, const Result& b, const grey::Plane& plane) {
    if (a.type != b.type || a.raw != b.raw || AlongRows(a.direction) != AlongRows(b.direction)) return false;
    const Span la = Along(a), lb = Along(b);
    const int64_t first = std::max(la.first, lb.first);
    const int64_t last = std::min(la.last, lb.last);
    const int64_t longer = std::max(la.length(), lb.length());
    if (static_cast<float>(last - first) < kSharedSpan * static_cast<float>(longer)) return false;
    const Span ca = Across(a), cb = Across(b);
    const Span& low = ca.first <= cb.first ? ca : cb;
    const Span& high = ca.first <= cb.first ? cb : ca;
    if (high.first <= low.last + 1) return true;
    if (high.first - low.last > longer) return false;
    // Over both rectangles as well: one may span lines of two symbols.
    return grey::BarsContinue(plane, AlongRows(a.direction), static_cast<int32_t>(first), static_cast<int32_t>(last),
                              static_cast<int32_t>(low.first), static_cast<int32_t>(std::max(low.last, high.last)));
}

// a grown over b: its rectangle, readers and lines.
void Absorb(Result* a, const Result& b) {
    const int64_t left = std::min(a->rect.x, b.rect.x);
    const int64_t top = std::min(a->rect.y, b.rect.y);
    const int64_t right = std::max(int64_t{a->rect.x} + a->rect.width, int64_t{b.rect.x} + b.rect.width);
    const int64_t bottom = std::max(int64_t{a->rect.y} + a->rect.height, int64_t{b.rect.y} + b.rect.height);
    a->rect = Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                   static_cast<int32_t>(bottom - top)};
    a->readers |= b.readers;
    a->engine_lines += b.engine_lines;
    a->grey_lines += b.grey_lines;
    a->lines = a->engine_lines > 0 ? a->engine_lines : a->grey_lines;
}

// a's span across its bars cut to [first, last].
Result WithSpanAcross(Result a, int64_t first, int64_t last) {
    const int32_t from = static_cast<int32_t>(first), extent = static_cast<int32_t>(last - first);
    if (AlongRows(a.direction)) {
        a.rect.y = from;
        a.rect.height = extent;
    } else {
        a.rect.x = from;
        a.rect.width = extent;
    }
    return a;
}

// Whether g reads the symbol e spans, or one of those it spans across: one
// type, text and axis, most of its span along shared, its span across
// meeting e's.
bool Within(const Result& e, const Result& g) {
    if (e.type != g.type || e.raw != g.raw || AlongRows(e.direction) != AlongRows(g.direction)) return false;
    const Span le = Along(e), lg = Along(g), ce = Across(e), cg = Across(g);
    const int64_t shared = std::min(le.last, lg.last) - std::max(le.first, lg.first);
    return static_cast<float>(shared) >= kSharedSpan * static_cast<float>(std::max(le.length(), lg.length())) &&
           cg.first < ce.last && ce.first < cg.last;
}

}  // namespace

std::vector<Result> SplitOverStackedSymbols(std::vector<Result> engine, const std::vector<Result>& grey,
                                            const grey::Plane& plane) {
    std::vector<Result> split;
    split.reserve(engine.size());
    for (Result& e : engine) {
        std::vector<const Result*> within;
        for (const Result& g : grey)
            if (Within(e, g)) within.push_back(&g);
        std::sort(within.begin(), within.end(),
                  [](const Result* a, const Result* b) { return Across(*a).first < Across(*b).first; });
        // Apart: a band without bars between each two, as the grey-level
        // reader keeps its groups apart.
        const bool rows = AlongRows(e.direction);
        grey::SymbolAxes axes;
        axes.ux = rows ? 1.0f : 0.0f;
        axes.uy = rows ? 0.0f : 1.0f;
        axes.nx = axes.uy;
        axes.ny = axes.ux;
        const Span along = Along(e);
        bool apart = within.size() >= 2;
        for (size_t k = 1; k < within.size() && apart; ++k) {
            const float element = std::max(ProfileOf(plane, within[k - 1]->rect, within[k - 1]->direction).element_px,
                                           ProfileOf(plane, within[k]->rect, within[k]->direction).element_px);
            // From the last line of one rectangle to the first of the next
            // (their far edges lie a pixel past the reads).
            apart = grey::SymbolsApart(plane, axes, static_cast<float>(along.first), static_cast<float>(along.last - 1),
                                       static_cast<float>(Across(*within[k - 1]).last - 1),
                                       static_cast<float>(Across(*within[k]).first + 1), element);
        }
        if (!apart) {
            split.push_back(std::move(e));
            continue;
        }
        std::vector<Span> parts;
        for (const Result* g : within) parts.push_back(Across(*g));
        // The engine's lines shared by the parts' spans across.
        const Span across = Across(e);
        int64_t covered = 0;
        for (Span& p : parts) {
            p = Span{std::max(p.first, across.first), std::min(p.last, across.last)};
            covered += p.length();
        }
        for (const Span& p : parts) {
            Result piece = WithSpanAcross(e, p.first, p.last);
            piece.engine_lines = static_cast<int32_t>(
                std::max<int64_t>(1, covered > 0 ? int64_t{e.engine_lines} * p.length() / covered : 0));
            piece.lines = piece.engine_lines;
            split.push_back(std::move(piece));
        }
    }
    return split;
}

std::vector<Result> JoinReadsOfOneSymbol(std::vector<Result> results, const grey::Plane& plane) {
    std::vector<Result> kept;
    kept.reserve(results.size());
    for (Result& r : results) {
        auto same = std::find_if(kept.begin(), kept.end(), [&](const Result& k) { return OneSymbol(k, r, plane); });
        if (same == kept.end()) kept.push_back(std::move(r));
        else Absorb(&*same, r);
    }
    return kept;
}

std::vector<Result> MergeReads(std::vector<Result> engine, std::vector<Result> grey, bool allow_duplicates,
                               std::vector<int32_t>* sources) {
    const size_t engineCount = engine.size();
    std::vector<bool> matched(engineCount, false);
    std::vector<Result> merged = std::move(engine);
    for (Result& g : grey) {
        size_t same = engineCount;
        for (size_t i = 0; i < engineCount && same == engineCount; ++i) {
            if (!matched[i] && merged[i].type == g.type && Overlap(merged[i].rect, g.rect)) same = i;
        }
        if (same < engineCount) {
            Result& e = merged[same];
            matched[same] = true;
            e.raw = g.raw;
            e.fnc1_first = g.fnc1_first;
            e.non_interleaved = g.non_interleaved;
            e.addon = g.addon;
            e.grey_lines = g.grey_lines;
            e.readers |= kGreyLevel;
            continue;
        }
        if (!allow_duplicates) {
            bool seen = false;
            for (const Result& r : merged) seen = seen || (r.type == g.type && r.raw == g.raw);
            if (seen) continue;
        }
        merged.push_back(g);
    }
    std::vector<Result> kept;
    kept.reserve(merged.size());
    if (sources != nullptr) sources->clear();
    for (size_t i = 0; i < merged.size(); ++i) {
        bool drop = false;
        if (i < engineCount && !matched[i]) {
            for (const Result& g : grey) drop = drop || Overlap(merged[i].rect, g.rect);
        }
        if (drop) continue;
        kept.push_back(std::move(merged[i]));
        if (sources != nullptr) sources->push_back(i < engineCount ? static_cast<int32_t>(i) : -1);
    }
    return kept;
}

bool IsEanUpc(Symbology s) {
    return s == Symbology::EAN13 || s == Symbology::EAN8 || s == Symbology::UPCA || s == Symbology::UPCE;
}

void KeepAddonSymbols(std::vector<Result>* results) {
    std::vector<Result> kept;
    for (Result& r : *results)
        if (!IsEanUpc(r.symbology) || !r.addon.empty()) kept.push_back(std::move(r));
    *results = std::move(kept);
}

}  // namespace core
}  // namespace barcode
