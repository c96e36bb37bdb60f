// SPDX-License-Identifier: Apache-2.0
// Code 93 symbol characters as values: the character set, the two check
// characters C and K, and the text of a symbol with its full-ASCII shift pairs.
#ifndef BARCODE_SYMBOLOGY_CODE93_H
#define BARCODE_SYMBOLOGY_CODE93_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace barcode {
namespace symbology {
namespace code93 {

// Values 0 to 42 are the characters "0"-"9", "A"-"Z", "-", ".", " ", "$",
// "/", "+", "%"; 43 to 46 the shift characters ($), (%), (/), (+); 47 the
// start/stop character, which is no data.
constexpr int32_t kShiftDollar = 43;
constexpr int32_t kShiftPlus = 46;
constexpr int32_t kStartStop = 47;
constexpr int32_t kModulus = 47;

// Whether the last two values are the check characters C and K of the
// values before them (each value 0 to 46).
bool ChecksFit(const std::vector<int32_t>& values);

// The check character that follows values: C with max_weight 20, K (over the
// data and C) with max_weight 15.
int32_t CheckValue(const std::vector<int32_t>& values, size_t count, int32_t max_weight);

// The text of data values (check characters removed): each shift character
// and the letter after it become one ASCII character. False for a value
// outside 0 to 46, a shift not followed by a letter of its table, or a shift
// at the end: such a symbol was not written in full ASCII.
bool TextOf(const std::vector<int32_t>& values, std::string* text);

}  // namespace code93
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_CODE93_H
