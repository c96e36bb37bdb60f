// SPDX-License-Identifier: Apache-2.0
// Internal: directions as the readers' bits (1 rows left to right, 2 columns
// top to bottom, 4 rows right to left, 8 columns bottom to top).
#ifndef BARCODE_CORE_DIRECTION_BITS_H
#define BARCODE_CORE_DIRECTION_BITS_H

#include <cstdint>
#include <set>

#include "barcode_types.h"

namespace barcode {
namespace detail {

int32_t DirectionBit(Direction direction);
Direction DirectionFromBit(int32_t bit);
int32_t DirectionMask(const std::set<Direction>& directions);
// The directions whose bits are set in mask (bits above 8 are ignored).
std::set<Direction> DirectionsOfMask(int32_t mask);
// The bits with 2 and 8 exchanged: the engine's column bits are the others'
// the other way round (and a bottom-up picture's columns likewise).
int32_t SwapColumnBits(int32_t bits);

}  // namespace detail
}  // namespace barcode

#endif  // BARCODE_CORE_DIRECTION_BITS_H
