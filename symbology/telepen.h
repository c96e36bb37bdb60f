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

// The text of data bytes that begin in the numeric form: each byte a pair of
// digits (27 + 00..99), the last before the end or a shift (DLE) possibly a
// single digit and X (17 + digit); after a shift, ASCII. Nothing tells
// numeric bytes from ASCII ones but that ASCII text seldom holds control
// characters: the numeric form needs a shift or a byte below 32. False,
// text untouched, when the bytes are not in that form.
bool TelepenNumeric(const std::vector<int32_t>& data, std::string* text);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_TELEPEN_H
