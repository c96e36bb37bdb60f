// SPDX-License-Identifier: Apache-2.0
// The joiner of stacked symbols' rows: DataBar Stacked and Stacked
// Omnidirectional (a top and a bottom row) and DataBar Expanded Stacked (two
// to eleven rows in finder sequence), each row read on lines of its own.
#ifndef BARCODE_GREY_STACKED_ROWS_H
#define BARCODE_GREY_STACKED_ROWS_H

#include <vector>

#include "votes.h"

namespace barcode {
namespace grey {

struct JoinedRows {
    SymbolRead read;                     // the whole symbol, checked
    std::vector<const LineRead*> lines;  // every line of its rows
};

// Reads of one row that agree on all its values at one place make a row,
// when kRowLines lines do (a row alone has no check). Rows join into a symbol
// when they lie one beside the other across their reading direction, about
// level along it, and the whole symbol's checks pass: for DataBar a top row
// read in the same direction as a bottom row that lies beyond it (below an
// upright symbol); for Expanded rows whose finders continue each other's to
// a whole finder sequence, in either direction (rows of Expanded Stacked
// alternate in some layouts).
std::vector<JoinedRows> JoinStackedRows(const std::vector<const LineRead*>& frames);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_STACKED_ROWS_H
