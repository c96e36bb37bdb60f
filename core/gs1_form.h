// SPDX-License-Identifier: Apache-2.0
// The GS1 human-readable form of a result: a GS1-128's element string, or
// the GTIN of an EAN/UPC symbol, as "(AI)data" elements.
#ifndef BARCODE_CORE_GS1_FORM_H
#define BARCODE_CORE_GS1_FORM_H

#include <string>

#include "barcode_types.h"

namespace barcode {
namespace core {

// "(01)09501101530003(10)AB12" for a Code 128 that starts with FNC1 and
// holds a well-formed element string; "(01)" and the 14-digit GTIN for an
// EAN/UPC symbol whose text holds its check digit (an add-on left out);
// empty for any other result.
std::string Gs1Form(const Result& result);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_GS1_FORM_H
