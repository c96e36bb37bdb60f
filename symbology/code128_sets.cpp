// SPDX-License-Identifier: Apache-2.0
// Code 128 code sets and check character: what a value stands for in sets
// A, B and C, and the weighted mod-103 sum.
#include "symbology/code128_sets.h"

namespace barcode {
namespace symbology {
namespace code128 {

namespace {

const uint32_t kModulus = 103;

// Set A is space to '_' for values 0 to 63, then the control codes NUL to
// US; set B is space to DEL (ISO/IEC 15417).
const int kSetAControlsFrom = 64;
const int kFirstPrintable = 32;

}  // namespace

Set SetOfStart(int start_value) {
    return start_value == kStartA ? Set::kA : start_value == kStartB ? Set::kB : Set::kC;
}

int CharOf(Set set, int value) {
    if (set == Set::kC || value < 0 || value >= kDataValuesAB) return -1;
    if (set == Set::kA && value >= kSetAControlsFrom) return value - kSetAControlsFrom;
    return value + kFirstPrintable;
}

bool DigitsOf(int value, char* pair) {
    if (value < 0 || value >= kDataValuesC) return false;
    pair[0] = static_cast<char>('0' + value / 10);
    pair[1] = static_cast<char>('0' + value % 10);
    return true;
}

Check::Check(int start_value) : sum_(static_cast<uint32_t>(start_value) % kModulus) {}

void Check::Add(int value) {
    if (pending_ >= 0) sum_ = (sum_ + static_cast<uint32_t>(pending_) * (position_ % kModulus)) % kModulus;
    ++position_;
    pending_ = value;
}

bool Check::Fits() const { return pending_ >= 0 && sum_ == static_cast<uint32_t>(pending_); }

}  // namespace code128
}  // namespace symbology
}  // namespace barcode
