// SPDX-License-Identifier: Apache-2.0
// Telepen's byte rules: even parity of the eight bits, the mod-127 check
// character, and the numeric form that packs two digits into one byte.
#ifndef BARCODE_SYMBOLOGY_TELEPEN_H
#define BARCODE_SYMBOLOGY_TELEPEN_H

#include <cstdint>
#include <string>
#include <vector>

namespace barcode {
namespace symbology {

constexpr int32_t kTelepenStart = '_';
constexpr int32_t kTelepenStop = 'z';

// The seven data bits of an eight-bit value (least significant bit first
// in the symbol) whose ones count is even; -1 when the parity is wrong.
int32_t TelepenByte(uint32_t bits);

// The check character of the data bytes: (127 - sum mod 127) mod 127.
int32_t TelepenCheck(const std::vector<int32_t>& data);

// Whether the data bytes are in the numeric form: every byte a pair of
// digits (27 + 00..99) but a last one that may be a single digit and X
// (17 + digit), with at least one byte a control character, which ASCII
// text seldom holds. Fills digits (the X left out).
bool TelepenNumeric(const std::vector<int32_t>& data, std::string* digits);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_TELEPEN_H
