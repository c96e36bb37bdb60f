// SPDX-License-Identifier: Apache-2.0
// EAN-2 and EAN-5 add-ons of EAN/UPC symbols: framed on one line in the gap
// after the main symbol, voted across the main symbol's lines, and checked
// by the parity their digits call for.
#ifndef BARCODE_GREY_DECODERS_UPC_EAN_ADDON_H
#define BARCODE_GREY_DECODERS_UPC_EAN_ADDON_H

#include <string>
#include <vector>

#include "element_line.h"
#include "symbol_frames.h"

namespace barcode {
namespace grey {

// Finds an add-on after the EAN/UPC symbol of family that main frames on
// line: a space of 7 to 12 of the symbol's modules, the start guard 1011,
// two or five digits separated by 01 and a quiet zone after them, all at
// the symbol's module. Fills *digits with each digit's value (set A 0 to
// 9, set B 10 to 19; -1 where it cannot be read); false when no add-on's
// frame is there.
bool FindEanAddon(Family family, const ElementLine& line, const SymbolRead& main, std::vector<CharRead>* digits);

// The add-on's digits, when every value is read and their parity fits.
bool FinishEanAddon(const std::vector<CharRead>& digits, std::string* text);

// The add-on that the framed add-ons of one symbol's lines agree on:
// digits combined across the longest frames, each read alike on at least
// min_lines lines, the parity fitting, and at most half as many frames
// contradicting it as agreeing (a shorter frame agrees where its digits
// are the add-on's first ones).
bool VoteEanAddon(const std::vector<const std::vector<CharRead>*>& frames, int32_t min_lines, std::string* text);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_UPC_EAN_ADDON_H
