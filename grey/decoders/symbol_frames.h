// SPDX-License-Identifier: Apache-2.0
// Decoders in two steps, for voting across lines: the frame step finds a
// symbol's start, guards, stop, quiet zones and character count on one line
// and reads each character it can (value -1 where it cannot); the finishing
// step turns a complete set of character values into a checked read. Frames
// of one symbol from several lines can be combined before finishing.
#ifndef BARCODE_GREY_DECODERS_SYMBOL_FRAMES_H
#define BARCODE_GREY_DECODERS_SYMBOL_FRAMES_H

#include <cstdint>
#include <vector>

#include "element_line.h"
#include "similar_edges.h"

namespace barcode {
namespace grey {

enum class Family { kEan13, kEan8, kUpce, kCode128, kCode93, kDataBar, kDataBarExpanded };

// Finds the frame of a symbol of the family whose first bar is line[start];
// fills frame->first, end and chars (type is the family's name). For Code 128
// chars holds the start character first and the check character last; for
// Code 93 the data characters and then C and K (start and stop left out).
bool FindFrame(Family family, const ElementLine& line, size_t start, SymbolRead* frame);

// Checks and spells out a complete set of character values (none -1) of the
// family; fills read->type, text, checked and gs1 (first, end and chars are
// left to the caller).
bool FinishSymbol(Family family, const std::vector<CharRead>& chars, const DecodeOptions& options,
                  SymbolRead* read);

// The families' own steps, behind FindFrame and FinishSymbol.
bool FindEanFrame(Family family, const ElementLine& line, size_t start, SymbolRead* frame);
bool FinishEan(Family family, const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read);
// EAN/UPC's set A and B digits (values 0 to 9 and 10 to 19), read by the
// add-ons too, and the modules of a family's symbol from guard to guard.
const PatternTable& EanLeftDigits();
int32_t EanModules(Family family);
// The element widths in modules of the symbol whose digits chars are, from the
// start guard's first bar to the end guard's last (a bar first); false when
// chars do not fit the family.
bool EanFrameWidths(Family family, const std::vector<CharRead>& chars, std::vector<uint8_t>* widths);
bool FindCode128Frame(const ElementLine& line, size_t start, SymbolRead* frame);
bool FinishCode128(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read);
bool FindCode93Frame(const ElementLine& line, size_t start, SymbolRead* frame);
bool FinishCode93(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read);

// Characters of frames of one length combined across lines: at each
// position the value with the most confidence summed over the frames that
// read it. False when some position is read on no frame.
bool CombineCharacters(const std::vector<const std::vector<CharRead>*>& frames, std::vector<CharRead>* combined);
// Whether a frame reads some character other than combined has there.
bool Contradicts(const std::vector<CharRead>& frame, const std::vector<CharRead>& combined);

// DataBar Omnidirectional (and Truncated) and the rows of its stacked forms.
// A whole symbol's frame holds characters 1 to 4 and then the left and right
// finder values. A row's frame holds the outer and the inner character of its
// half, its finder value and last a tag, kDataBarTopRow (characters 1 and 2)
// or kDataBarBottomRow (3 and 4): rows read on their own, to be joined.
constexpr int32_t kDataBarTopRow = 0;
constexpr int32_t kDataBarBottomRow = 1;
bool FindDataBarFrame(const ElementLine& line, size_t start, SymbolRead* frame);
bool FinishDataBar(const std::vector<CharRead>& chars, SymbolRead* read);
// The symbol of a top and a bottom row's frames, when its checks pass.
bool JoinDataBarRows(const std::vector<CharRead>& top, const std::vector<CharRead>& bottom, SymbolRead* read);

// DataBar Expanded, one row (the whole symbol, or a row of Expanded Stacked):
// the frame holds the row's number of pairs, their finder codes, then its
// characters in order (left and right of each finder; the last right one
// may be missing), the check character first in the symbol's first row.
// Finishing takes the whole symbol's, rows joined in that layout.
bool FindDataBarExpandedFrame(const ElementLine& line, size_t start, SymbolRead* frame);
bool FinishDataBarExpanded(const std::vector<CharRead>& chars, SymbolRead* read);

// FindFrame, then FinishSymbol when every character was read.
bool DecodeFamily(Family family, const ElementLine& line, size_t start, const DecodeOptions& options,
                  SymbolRead* read);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_SYMBOL_FRAMES_H
