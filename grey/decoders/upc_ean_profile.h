// SPDX-License-Identifier: Apache-2.0
// A check of an EAN/UPC read on a sharpened line against the line's blurred
// samples: the read's digits, drawn and blurred, must fit them better than
// with any 1/7 or 2/8 swapped (pairs told apart by bar widths alone).
#ifndef BARCODE_GREY_DECODERS_UPC_EAN_PROFILE_H
#define BARCODE_GREY_DECODERS_UPC_EAN_PROFILE_H

#include <cstddef>
#include <vector>

#include "element_line.h"
#include "symbol_frames.h"

namespace barcode {
namespace grey {

// chars: the read's digits in reading order, its guards from t0 to t1 along
// the n samples (reversed: read from t1 towards t0), blurred by sigma samples.
bool BlurredProfileFits(Family family, const std::vector<CharRead>& chars, bool reversed, const float* samples,
                        size_t n, float t0, float t1, float sigma);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_UPC_EAN_PROFILE_H
