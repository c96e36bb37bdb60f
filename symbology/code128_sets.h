// SPDX-License-Identifier: Apache-2.0
// Code 128 rules shared by the readers: the symbol values with a function of
// their own, the character that a data value stands for in code sets A and
// B, the digit pair of set C, and the mod-103 check character.
#ifndef BARCODE_SYMBOLOGY_CODE128_SETS_H
#define BARCODE_SYMBOLOGY_CODE128_SETS_H

#include <cstdint>

namespace barcode {
namespace symbology {
namespace code128 {

// Symbol values 0 to 106; 0 to 95 are data in sets A and B, 0 to 99 in set C.
constexpr int kFnc3 = 96;
constexpr int kFnc2 = 97;
constexpr int kShift = 98;   // the next character in the other of sets A and B
constexpr int kCodeC = 99;
constexpr int kCodeB = 100;  // FNC4 in set B
constexpr int kCodeA = 101;  // FNC4 in set A
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
constexpr int kValueCount = 107;
constexpr int kDataValuesAB = 96;  // values below kFnc3
constexpr int kDataValuesC = 100;  // values below kCodeB

enum class Set { kA, kB, kC };

// The set that a start value (kStartA to kStartC) opens.
Set SetOfStart(int start_value);

// The ASCII code that a data value (0 to 95) stands for in set A or B, or
// -1 for any other value and for set C.
int CharOf(Set set, int value);

// The two ASCII digits that a set C value (0 to 99) stands for, written to
// pair; false, and nothing written, for any other value.
bool DigitsOf(int value, char* pair);

// The mod-103 check over the values of a symbol, start value first: each
// later value weighs by its position; the last value added is the check
// character, which must equal the weighted sum of those before it mod 103.
// The sum is kept reduced, so that any number of values fit.
class Check {
public:
    explicit Check(int start_value);
    void Add(int value);
    // Whether a value was added after the start and the last one added is
    // the check character of the values before it.
    bool Fits() const;

private:
    uint32_t sum_;
    uint32_t position_ = 0;  // of the pending value
    int pending_ = -1;        // the last value added, not yet in the sum
};

}  // namespace code128
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_CODE128_SETS_H
