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

// The forms of a symbol's data, as AIM's identifier modifiers name them:
// ASCII (0), numeric (1), numeric then ASCII (2), ASCII then numeric (4).
enum class TelepenForm { kAscii, kNumeric, kNumericThenAscii, kAsciiThenNumeric };

// The text of a symbol's data bytes and the form it is read in. A shift
// (DLE) changes form. Numeric bytes are digit pairs (27 + 00..99), the last
// before the end or the shift possibly a single digit and X (17 + digit).
// Nothing tells numeric bytes from ASCII ones but that ASCII text seldom
// holds control characters: the bytes are read as numeric first when all
// before the shift are numeric and one is below 32 or a shift follows them;
// else as ASCII, numeric after a shift when all after it are. Bytes after a
// second shift are ASCII as they stand.
TelepenForm TelepenText(const std::vector<int32_t>& data, std::string* text);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_TELEPEN_H
