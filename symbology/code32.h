// SPDX-License-Identifier: Apache-2.0
// Code 32, the Italian pharmacy code: a Code 39 of six base-32 characters
// whose value is nine decimal digits, the last a check digit.
#ifndef BARCODE_SYMBOLOGY_CODE32_H
#define BARCODE_SYMBOLOGY_CODE32_H

#include <optional>
#include <string>

namespace barcode {
namespace symbology {

// The pharmacy code as printed, "A" and the nine digits, of a Code 39 text
// that is a valid Code 32: six characters of "0"-"9" and "B"-"Z" without
// the vowels, worth at most 999999999, whose last digit checks the eight
// before it. Nothing for any other text.
std::optional<std::string> Code32FromCode39(const std::string& code39);

// The check digit of eight digits: weights 1 and 2 alternating from the
// left, the digits of the products summed, modulo 10.
char Code32CheckDigit(const std::string& eight_digits);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_CODE32_H
