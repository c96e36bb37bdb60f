// SPDX-License-Identifier: Apache-2.0
// Internal: the merge of one page's engine and grey-level results, and the
// filter that keeps only EAN/UPC symbols with an add-on.
#ifndef BARCODE_CORE_MERGE_H
#define BARCODE_CORE_MERGE_H

#include <vector>

#include "barcode_types.h"
#include "grey_reader.h"

namespace barcode {
namespace core {

// The engine's results, each that spans two or more grey-level results of
// its type and text lying apart across its bars (symbols of one text
// stacked close, the bars ending between them) given as one result per
// symbol: the engine's, its span across cut to that grey result's, with a
// share of its lines.
std::vector<Result> SplitOverStackedSymbols(std::vector<Result> engine, const std::vector<Result>& grey,
                                            const grey::Plane& plane);

// One list from the two readers' results of a page, engine results first:
// - a symbol both read (same type, touching rectangles; each engine result
//   matched once) is one result, at the engine's place and direction, with
//   the grey-level text where they differ (it keeps the bytes the engine
//   writes as spaces, and ends with the add-on the engine does not read),
//   the grey-level add-on and both readers' line counts;
// - without allow_duplicates a grey result whose type and text are already
//   listed is left out;
// - an engine result no grey result confirmed, lying on a symbol the grey
//   reader read otherwise, is dropped: the grey reader agreed over several
//   lines, while such an engine read is mostly a fragment of the symbol
//   taken for a shorter one of another symbology.
// When sources is given, it gets for each merged result the index of the
// engine result it is, or -1 for a grey-level one.
std::vector<Result> MergeReads(std::vector<Result> engine, std::vector<Result> grey, bool allow_duplicates,
                               std::vector<int32_t>* sources = nullptr);

// One result for each symbol read more than once, by both readers or by one
// on lines that did not meet (a blurred symbol reads on stretches of its
// bars apart): two results of one type and text read along one axis, their
// spans along it mostly shared, are one symbol when their rectangles touch,
// or lie less than the symbol's length apart across it and every line
// across both and between them crosses the bars the line before it crossed
// (grey::BarsContinue). Two printed symbols have a light margin between
// them, where the lines lose the bars.
// The first of the two stays, its rectangle grown over the other's, with
// both results' readers and lines.
std::vector<Result> JoinReadsOfOneSymbol(std::vector<Result> results, const grey::Plane& plane);

// The symbologies that may carry an add-on.
bool IsEanUpc(Symbology symbology);

// Drops the EAN/UPC results without an add-on (the engine's that no grey
// read matched among them), for AddonMode::Require; others stay.
void KeepAddonSymbols(std::vector<Result>* results);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_MERGE_H
