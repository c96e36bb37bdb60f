// SPDX-License-Identifier: Apache-2.0
// What the DataBar decoders share over real element widths: reading an (n,k)
// character with the ink spread fitted, matching a finder pattern by similar
// edges, and the width checks of a character against the finder's module.
#ifndef BARCODE_GREY_DECODERS_DATABAR_COMMON_H
#define BARCODE_GREY_DECODERS_DATABAR_COMMON_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "element_line.h"
#include "similar_edges.h"
#include "symbology/databar.h"

namespace barcode {
namespace grey {

// The character of set.elements widths from line[first]; with reversed its
// first element is the last of them (the character is read right to left).
// Widths are rounded under every ink spread of a range (bars wider, spaces
// narrower by one amount), and the value whose rounding fits best is kept;
// value -1 when no rounding gives a character of the set.
CharMatch ReadDataBarChar(const ElementLine& line, size_t first, bool reversed,
                          const symbology::databar::CharSet& set);

// A character at a symbol's end whose guard the picture's edge cut off: its
// outermost element, line[cut] (the line's first or last), runs to the
// line's end and is taken as what the character's modules (of module
// pixels) leave of the others.
CharMatch ReadCutChar(const ElementLine& line, size_t first, size_t cut, bool reversed, float module,
                      const symbology::databar::CharSet& set);

// The same for n widths of modules modules, value_of giving each rounding's
// value (-1 for none): characters of other tables (Limited's check character).
CharMatch RoundDataBarWidths(const ElementLine& line, size_t first, size_t n, int32_t modules, bool reversed,
                             const std::function<int32_t(const int*)>& value_of);

// False only when RoundDataBarWidths (not reversed) of the n widths from
// line[first] finds none of the count patterns of n widths each: no ink
// spread it tries brings the widths within its residual of any of them.
bool AnyPatternInReach(const ElementLine& line, size_t first, size_t n, int32_t modules, const uint8_t* patterns,
                       size_t count);

// The row of a finder table that the five widths from line[first] match
// (reversed: read from the last), by similar edges; value -1 when none.
CharMatch MatchDataBarFinder(const ElementLine& line, size_t first, bool reversed, const uint8_t* patterns,
                             size_t count, int32_t modules);

// Whether n elements from line[first] span about modules modules of module
// pixels (perspective and blur allowed for).
bool SpansModules(const ElementLine& line, size_t first, size_t n, float modules, float module);

// Whether line[index] is a guard element of about one module.
bool IsGuardElement(const ElementLine& line, size_t index, float module);

// Whether the space line[index] ends a row: wide, or reaching the line's end.
bool EndsRow(const ElementLine& line, size_t index, float module);

// Fills read as a checked GS1 read of type: "01" and the GTIN of the 13
// digits of value with its check digit.
void GtinRead(int64_t value, const char* type, SymbolRead* read);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_DATABAR_COMMON_H
