// SPDX-License-Identifier: Apache-2.0
// Codabar texts in the form printed on the symbol: the start and stop
// letters A to D, where the readers write the start as a to d and the stop
// as t, n, * or e.
#ifndef BARCODE_SYMBOLOGY_CODABAR_H
#define BARCODE_SYMBOLOGY_CODABAR_H

#include <string>

namespace barcode {
namespace symbology {

// "a123456n" -> "A123456B". A text whose ends are not in the readers' form
// stays as it is.
std::string CodabarAsPrinted(const std::string& text);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_CODABAR_H
