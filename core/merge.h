// SPDX-License-Identifier: Apache-2.0
// Internal: the merge of one page's engine and grey-level results, and the
// filter that keeps only EAN/UPC symbols with an add-on.
#ifndef BARCODE_CORE_MERGE_H
#define BARCODE_CORE_MERGE_H

#include <vector>

#include "barcode_types.h"

namespace barcode {
namespace core {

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

// The symbologies that may carry an add-on.
bool IsEanUpc(Symbology symbology);

// Drops the EAN/UPC results without an add-on (the engine's that no grey
// read matched among them), for AddonMode::Require; others stay.
void KeepAddonSymbols(std::vector<Result>* results);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_MERGE_H
