// SPDX-License-Identifier: Apache-2.0
// Merging the engine's and the grey-level reader's results of a page by
// type, place and text, and the filter of AddonMode::Require.
#include "merge.h"

#include <cstdint>

namespace barcode {
namespace core {

namespace {

// Rectangles with both edges inclusive touch or overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return int64_t{a.x} <= int64_t{b.x} + b.width && int64_t{b.x} <= int64_t{a.x} + a.width &&
           int64_t{a.y} <= int64_t{b.y} + b.height && int64_t{b.y} <= int64_t{a.y} + a.height;
}

}  // namespace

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
