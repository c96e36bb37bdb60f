// SPDX-License-Identifier: Apache-2.0
// The value of a one-track pharmacode's bars (Laetus Pharmacode Guide): bar
// n from the right is worth 2^n narrow and 2^(n+1) wide.
#include "pharmacode.h"

namespace barcode {
namespace symbology {
namespace pharmacode {

int32_t Value(const bool* wide, size_t count) {
    if (wide == nullptr || count < kMinBars || count > kMaxBars) return -1;
    int32_t value = 0;
    for (size_t k = 0; k < count; ++k) value = 2 * value + (wide[k] ? 2 : 1);
    return value;
}

std::vector<bool> Bars(int32_t value) {
    std::vector<bool> bars;
    if (value < kMinValue || value > kMaxValue) return bars;
    // From the last bar: an even remainder is a wide bar (2), an odd one narrow (1).
    while (value > 0) {
        const bool wide = value % 2 == 0;
        bars.insert(bars.begin(), wide);
        value = (value - (wide ? 2 : 1)) / 2;
    }
    return bars;
}

}  // namespace pharmacode
}  // namespace symbology
}  // namespace barcode
