// SPDX-License-Identifier: Apache-2.0
// The AIM symbology identifier of a result ("]C1", "]E0" ...), from its
// symbology and what the readers told of the symbol.
#ifndef BARCODE_CORE_IDENTIFIERS_H
#define BARCODE_CORE_IDENTIFIERS_H

#include <string>

#include "barcode_types.h"

namespace barcode {
namespace core {

// What the post-processing of a page knows of a result beyond its fields.
struct IdentifierFacts {
    bool full_ascii_converted = false;  // Code 39 shift pairs were converted to ASCII
    bool non_interleaved_only = false;  // the read asked for non-interleaved 2 of 5 and not interleaved
};

// The identifier of a merged result: "]" and the symbology's letter with the
// modifier that the read gives; empty for patch codes and unknown types.
std::string SymbologyIdentifier(const Result& result, const IdentifierFacts& facts);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_IDENTIFIERS_H
