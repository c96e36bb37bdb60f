// SPDX-License-Identifier: Apache-2.0
// Impulse (salt-and-pepper) noise: whether a page holds it, measured on a
// sample of its rows, and a copy of the page with its impulses removed.
#ifndef BARCODE_GREY_IMPULSE_NOISE_H
#define BARCODE_GREY_IMPULSE_NOISE_H

#include <cstdint>
#include <vector>

#include "grey_reader.h"

namespace barcode {
namespace grey {

enum class ImpulseNoise { kNone, kLight, kHeavy };

// Whether a plane given as bytes holds impulse noise, and how much: on most
// of a sample of its rows, pixels darker, or brighter, than at least 7 of
// their 8 neighbours by a wide margin. kNone for a plane given as bits or
// smaller than 3 x 3 pixels.
ImpulseNoise MeasureImpulseNoise(const Plane& plane);

// The plane itself or, where it holds impulse noise, a copy in *storage
// without it: each pixel replaced by the median of its 3 x 3 neighbourhood,
// under light noise but those far from it on a line of three pixels of their
// level, all far from it (so that one-pixel bars stay); the border rows and
// columns as they are. Throws std::bad_alloc.
Plane WithoutImpulseNoise(const Plane& plane, std::vector<uint8_t>* storage);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_IMPULSE_NOISE_H
