// SPDX-License-Identifier: Apache-2.0
// Sharpening of a blurred scan line: a few steps of Van Cittert deconvolution
// of a gaussian blur along the line, and the line's blur told from its slopes.
#ifndef BARCODE_GREY_DEBLUR_H
#define BARCODE_GREY_DEBLUR_H

#include <cstddef>
#include <vector>

namespace barcode {
namespace grey {

// out gets the n samples of in with a gaussian blur of sigma samples undone
// in part by steps steps of x += y - G x (x starts at y); scratch is reused.
void Deblur(const float* in, size_t n, float sigma, int steps, std::vector<float>* out, std::vector<float>* scratch);

// The gaussian blur of the line in samples, from its steepest slope against
// its contrast (a blurred step of height c rises at most c / (sigma sqrt(2 pi))).
float BlurOf(const float* samples, size_t n);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DEBLUR_H
