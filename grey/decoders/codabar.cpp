// SPDX-License-Identifier: Apache-2.0
// Codabar over real element widths.
#include "decoders.h"

namespace barcode {
namespace grey {

bool DecodeCodabar(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*) { return false; }

}  // namespace grey
}  // namespace barcode
