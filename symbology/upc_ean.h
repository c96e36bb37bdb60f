// SPDX-License-Identifier: Apache-2.0
// UPC/EAN rules shared by the readers: the mod-10 check digit of EAN-13,
// EAN-8, UPC-A and UPC-E, the EAN-13 leading digit and the UPC-E check digit
// given by digit parity, the expansion of UPC-E to its UPC-A digits, and
// the parity rules of the EAN-2 and EAN-5 add-ons.
#ifndef BARCODE_SYMBOLOGY_UPC_EAN_H
#define BARCODE_SYMBOLOGY_UPC_EAN_H

#include <cstddef>

namespace barcode {
namespace symbology {

// The check digit (0 to 9) that completes the count ASCII digits at digits:
// weight 3 on the last of them, 1 on the one before, alternating; -1 when a
// character is not a digit.
int Mod10CheckDigit(const char* digits, size_t count);

// Whether the count digits at digits end in their check digit.
bool Mod10Fits(const char* digits, size_t count);

// The EAN-13 leading digit that the parity of left-half digits 2 to 6 gives
// (a word with a bit set for each set B digit, digit 2 the highest of five
// bits), or -1 when no leading digit gives that word.
int Ean13LeadingDigit(unsigned parity_word);

// The UPC-E check digit that the parity of its six digits gives (a bit set
// for each set A digit, the first digit the highest of six bits) under
// number system 0 or 1, or -1 when none does.
int UpceCheckDigit(unsigned parity_word, int number_system);

// Writes to eleven the UPC-A digits, check digit left out, of the UPC-E with
// the number system digit number_system and the six digits at six: the
// zero suppression undone as the last of the six says.
void ExpandUpce(char number_system, const char* six, char* eleven);

// Whether the parity of an add-on's count digits (2 or 5; a word with a bit
// set for each set B digit, the first digit the highest bit) is the one its
// digits call for: EAN-2 by their value mod 4, EAN-5 by its check
// (3 x (d1 + d3 + d5) + 9 x (d2 + d4)) mod 10. False for another count or a
// character that is not a digit.
bool AddonParityFits(const char* digits, size_t count, unsigned parity_word);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_UPC_EAN_H
