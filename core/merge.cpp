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

}  // namespace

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
