// SPDX-License-Identifier: Apache-2.0
// Symbols the first lines have settled: many lines agree on one text,
// nothing else was read whole at its place, and no add-on is framed behind
// it. More lines across such a symbol read it again, and change only its
// count of lines and the box's edges.
#ifndef BARCODE_GREY_SETTLED_H
#define BARCODE_GREY_SETTLED_H

#include <vector>

#include "grey_reader.h"
#include "votes.h"

namespace barcode {
namespace grey {

struct Settled {
    std::vector<Rect> boxes;  // each settled symbol's box
    // Per read: one of a settled symbol's, or a frame inside its box, and
    // not on the box's sides across its lines (whose neighbours find where
    // its bars end).
    std::vector<bool> reads;
};

// The settled symbols among reads; margin widens each box for the test for
// other reads inside it.
Settled SettledSymbols(const std::vector<LineRead>& reads, float margin);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_SETTLED_H
