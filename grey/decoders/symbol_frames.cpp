// SPDX-License-Identifier: Apache-2.0
// The two-step decoders' entry points: dispatch by family to the frame and
// finishing steps of EAN/UPC, Code 128 and DataBar.
#include "symbol_frames.h"

namespace barcode {
namespace grey {

bool FindFrame(Family family, const ElementLine& line, size_t start, SymbolRead* frame) {
    if (family == Family::kCode128) return FindCode128Frame(line, start, frame);
    if (family == Family::kDataBar) return FindDataBarFrame(line, start, frame);
    if (family == Family::kDataBarExpanded) return FindDataBarExpandedFrame(line, start, frame);
    return FindEanFrame(family, line, start, frame);
}

bool FinishSymbol(Family family, const std::vector<CharRead>& chars, const DecodeOptions& options,
                  SymbolRead* read) {
    if (family == Family::kCode128) return FinishCode128(chars, options, read);
    if (family == Family::kDataBar) return FinishDataBar(chars, read);
    if (family == Family::kDataBarExpanded) return FinishDataBarExpanded(chars, read);
    return FinishEan(family, chars, options, read);
}

bool DecodeFamily(Family family, const ElementLine& line, size_t start, const DecodeOptions& options,
                  SymbolRead* read) {
    SymbolRead frame;
    if (!FindFrame(family, line, start, &frame)) return false;
    for (const CharRead& c : frame.chars)
        if (c.value < 0) return false;
    if (!FinishSymbol(family, frame.chars, options, &frame)) return false;
    *read = frame;
    return true;
}

}  // namespace grey
}  // namespace barcode
