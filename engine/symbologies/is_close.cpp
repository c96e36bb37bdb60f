// SPDX-License-Identifier: Apache-2.0
// Single-precision tolerance test shared by the UPC/EAN and patch decoders.
#include <cmath>

#include "engine_internal.h"

// Returns 1 when a and b differ by at most t. The difference is formed in
// single precision, as the decoders' widths are; NaN never counts as close.
extern "C" uint16_t IsClose(float a, float b, float t) {
    const float diff = a - b;
    return std::fabs(static_cast<double>(diff)) <= static_cast<double>(t) ? 1 : 0;
}
