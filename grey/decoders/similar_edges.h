// SPDX-License-Identifier: Apache-2.0
// Character matching by similar edges, shared by the EAN/UPC and Code 128
// decoders: sums of adjacent element widths (bar start to bar start, bar end
// to bar end) are immune to ink spread and are normalised per character.
#ifndef BARCODE_GREY_DECODERS_SIMILAR_EDGES_H
#define BARCODE_GREY_DECODERS_SIMILAR_EDGES_H

#include <cstddef>
#include <cstdint>

namespace barcode {
namespace grey {

// A table of character patterns: count rows of n element widths in modules,
// each row adding up to modules. bar_mask has bit i set where element i is a bar.
struct PatternTable {
    const uint8_t* widths = nullptr;
    size_t count = 0;
    size_t n = 0;
    int32_t modules = 0;
    uint32_t bar_mask = 0;
};

struct CharMatch {
    int32_t value = -1;       // row of the table, -1 when no row matches
    float confidence = 0.0f;  // 0 (at the rounding limit) to 1 (exact)
};

// Matches the n widths w against the table: every similar-edge sum must round
// to the pattern's, the summed bar width breaks ties between patterns of equal
// sums (1/7 and 2/8 of EAN/UPC).
CharMatch MatchSimilarEdges(const float* w, const PatternTable& table);
// The same match with every row rounded and scored one by one, whatever the
// table's shape: what the four-rows-at-a-time path for four-element rows
// must equal.
CharMatch MatchSimilarEdgesRowByRow(const float* w, const PatternTable& table);

// Whether each similar-edge sum of the n widths w, in units of module, lies
// within tolerance modules of the pattern's (guards and fixed patterns).
bool FitsPattern(const float* w, const uint8_t* pattern, size_t n, float module, float tolerance);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_SIMILAR_EDGES_H
