// SPDX-License-Identifier: Apache-2.0
// Code 39 over real element widths.
#include "decoders.h"

namespace barcode {
namespace grey {

bool DecodeCode39(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*) { return false; }

}  // namespace grey
}  // namespace barcode
