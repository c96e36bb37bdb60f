// SPDX-License-Identifier: Apache-2.0
// Whether the lines between two reads of one text cross the same bars all
// the way: one symbol read on stretches of its bars apart, or two symbols
// with a light margin between them; and whether such a margin is wide enough
// to part two symbols stacked close.
#ifndef BARCODE_GREY_BARS_BETWEEN_H
#define BARCODE_GREY_BARS_BETWEEN_H

#include <cstdint>

#include "grey_reader.h"

namespace barcode {
namespace grey {

// Whether every line from line `from` to line `to` (rows when rows, else
// columns; from < to, both on the plane), sampled from first to last along
// it, crosses the bars the line before it crossed: its samples correlate
// with that line's, keep half its contrast and have no light stretch over a
// quarter of their span (a light margin is flat; printed digits and another
// symbol's bars do not correlate; lines between symbols stacked at a slant
// cross the margin between them aslant).
bool BarsContinue(const Plane& plane, bool rows, int32_t first, int32_t last, int32_t from, int32_t to);

// Lines parallel to a symbol's reads: its length runs along u, its bars
// along n; along and across are a point's coordinates on them.
struct SymbolAxes {
    float ux = 1, uy = 0, nx = 0, ny = 1;
    float across(float x, float y) const { return x * nx + y * ny; }
    float along(float x, float y) const { return x * ux + y * uy; }
};

// Whether the reads of one text ending at across `from` and those starting
// at `to` are two symbols stacked close rather than one across a damaged
// band: between them, the lines from first to last along cross no bars for
// 5.25 mean elements (element pixels) in a row, with light ones among them
// for two (the margin past the bars' ends; a symbol's human-readable text
// may lie between).
bool SymbolsApart(const Plane& plane, const SymbolAxes& axes, float first, float last, float from, float to,
                  float element);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_BARS_BETWEEN_H
