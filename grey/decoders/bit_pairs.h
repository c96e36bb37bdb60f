// SPDX-License-Identifier: Apache-2.0
// What MSI and UK Plessey share: every bit a bar and a space, one of them
// wide (a wide bar for a one), read four bits, eight elements, at a time.
#ifndef BARCODE_GREY_DECODERS_BIT_PAIRS_H
#define BARCODE_GREY_DECODERS_BIT_PAIRS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "element_line.h"
#include "narrow_wide.h"

namespace barcode {
namespace grey {

constexpr size_t kGroupElements = 8;

// The mask of four bits in the order they are printed, bit k of bits the
// k-th: a wide bar then a narrow space for a one, the reverse for a zero.
constexpr uint32_t PairMask(uint32_t bits) {
    uint32_t mask = 0;
    for (uint32_t k = 0; k < 4; ++k) mask |= ((bits >> k) & 1u) ? 1u << (2 * k) : 1u << (2 * k + 1);
    return mask;
}

// Whether a symbol's stop pattern stands at pos, at the scale of fit.
using StopTest = bool (*)(const ElementLine& line, size_t pos, const PatternFit& fit);

// Reads groups of masks from pos on, each at the scale of the one before
// (*last, the group already read before pos on entry), until stop fits with
// a quiet zone behind its stop_elements. A group whose bars are all narrow
// (or all wide) and spaces all wide (or narrow), whose ink spread cannot be
// told from its ratio, is fitted with the spread of the group before it. Appends the groups to
// *groups and fits; *stop_pos is where the stop starts. False where a
// group fits no mask or changes scale before a stop is found.
bool ReadGroups(const ElementLine& line, size_t pos, const uint32_t* masks, size_t mask_count, StopTest stop,
                size_t stop_elements, SymbolFits* fits, std::vector<CharRead>* groups, PatternFit* last,
                size_t* stop_pos);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_BIT_PAIRS_H
