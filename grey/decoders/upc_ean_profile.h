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

// Whether digit k of a read (any digit but a 1, 7, 2 or 8 passes) fits the
// n samples about it better than its partner, each drawn between the
// digit's measured ends, the line's other bars as measured: edges are the
// sample positions of the read's element edges from its element
// first_element on, blurred by sigma samples. A cheaper check of one digit
// of a frame that may miss others.
bool DigitProfileFits(Family family, const std::vector<CharRead>& chars, size_t k, size_t first_element,
                      const std::vector<float>& edges, const float* samples, size_t n, float sigma);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_UPC_EAN_PROFILE_H
