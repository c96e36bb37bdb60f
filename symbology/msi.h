// SPDX-License-Identifier: Apache-2.0
// MSI (modified Plessey) check digits: mod 10, mod 11 (weights 2 to 7), and
// the pairs mod 10/10 and mod 11/10, the second over the data and the first.
#ifndef BARCODE_SYMBOLOGY_MSI_H
#define BARCODE_SYMBOLOGY_MSI_H

#include <cstddef>
#include <string>

namespace barcode {
namespace symbology {
namespace msi {

// The check kinds, in the order a read that accepts any tries them.
enum class Check { kMod10, kMod10Mod10, kMod11, kMod11Mod10 };

// The mod-10 check digit of digits: from the right, every other digit
// doubled (the last first), the digits of all summed, ten's complement.
char Mod10(const std::string& digits);
// The mod-11 check of digits, weights 2 to 7 from the right: "0" to "9",
// or "10" for a remainder of one, written as two digits.
std::string Mod11(const std::string& digits);

// The data of digits when they end in check digits of kind: the digits
// without them; false when they do not (or no data digit is left).
bool StripCheck(const std::string& digits, Check kind, std::string* data);

}  // namespace msi
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_MSI_H
