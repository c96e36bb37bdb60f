// SPDX-License-Identifier: Apache-2.0
// One-track pharmacode: the value of 2 to 16 narrow or wide bars, read
// from the last bar (worth 1 narrow, 2 wide) towards the first, each bar
// worth twice as much as the one after it; and the bars of a value.
#ifndef BARCODE_SYMBOLOGY_PHARMACODE_H
#define BARCODE_SYMBOLOGY_PHARMACODE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace barcode {
namespace symbology {
namespace pharmacode {

constexpr size_t kMinBars = 2;
constexpr size_t kMaxBars = 16;
constexpr int32_t kMinValue = 3;        // two narrow bars
constexpr int32_t kMaxValue = 131070;   // sixteen wide bars

// The value of bars wide[0] (the first, most significant) to
// wide[count - 1]; -1 when count lies outside kMinBars to kMaxBars.
int32_t Value(const bool* wide, size_t count);

// The bars of a value, first bar first (true: wide); empty for a value
// outside kMinValue to kMaxValue.
std::vector<bool> Bars(int32_t value);

}  // namespace pharmacode
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_PHARMACODE_H
