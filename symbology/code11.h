// SPDX-License-Identifier: Apache-2.0
// Code 11 symbol characters as values (0-9, 10 for "-") and its two
// modulo-11 check characters, C and K.
#ifndef BARCODE_SYMBOLOGY_CODE11_H
#define BARCODE_SYMBOLOGY_CODE11_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace barcode {
namespace symbology {
namespace code11 {

constexpr int32_t kDash = 10;
constexpr int32_t kModulus = 11;

// The check character after the first count values: weights 1, 2, ...
// from the right, back to 1 after max_weight (10 for C, 9 for K).
int32_t CheckValue(const std::vector<int32_t>& values, size_t count, int32_t max_weight);

// How many check characters end the values: 2 when the last two are C and
// K, else 1 when the last is C, else 0. Two are tried first: a symbol that
// has them always passes the test for one.
size_t CheckCount(const std::vector<int32_t>& values);

}  // namespace code11
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_CODE11_H
