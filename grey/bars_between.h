// SPDX-License-Identifier: Apache-2.0
// Whether the lines between two reads of one text cross the same bars all
// the way: one symbol read on stretches of its bars apart, or two symbols
// with a light margin between them.
#ifndef BARCODE_GREY_BARS_BETWEEN_H
#define BARCODE_GREY_BARS_BETWEEN_H

#include <cstdint>

#include "grey_reader.h"

namespace barcode {
namespace grey {

// Whether every line from line `from` to line `to` (rows when rows, else
// columns; from < to, both on the plane), sampled from first to last along
// it, crosses the bars the line before it crossed: its samples correlate
// with that line's, and keep half its contrast (a light margin is flat;
// printed digits and another symbol's bars do not correlate).
bool BarsContinue(const Plane& plane, bool rows, int32_t first, int32_t last, int32_t from, int32_t to);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_BARS_BETWEEN_H
