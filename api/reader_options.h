// SPDX-License-Identifier: Apache-2.0
// Internal: the options struct put into a reader object, and the reader's
// direction bits (1 rows left to right, 2 columns top to bottom, 4 rows
// right to left, 8 columns bottom to top) as directions.
#ifndef BARCODE_API_READER_OPTIONS_H
#define BARCODE_API_READER_OPTIONS_H

#include <cstdint>

#include "BarcodeReader.h"
#include "barcode_api.h"

namespace barcode {
namespace detail {

// Sets every option field of the reader from checked options.
void ApplyOptions(const Options& options, VandrelBarcodeLib::BarcodeReader& reader);

int32_t DirectionBit(Direction direction);
Direction DirectionFromBit(int32_t bit);

}  // namespace detail
}  // namespace barcode

#endif  // BARCODE_API_READER_OPTIONS_H
