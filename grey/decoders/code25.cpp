// SPDX-License-Identifier: Apache-2.0
// Interleaved and non-interleaved 2 of 5 over real element widths.
#include "decoders.h"

namespace barcode {
namespace grey {

bool DecodeCode25Interleaved(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*) { return false; }
bool DecodeCode25NonInterleaved(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*) { return false; }

}  // namespace grey
}  // namespace barcode
