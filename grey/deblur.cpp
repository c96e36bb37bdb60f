// SPDX-License-Identifier: Apache-2.0
// Van Cittert deconvolution of a scan line: each step adds back what the
// gaussian takes from the current estimate, restoring narrow elements' swing.
#include "deblur.h"

#include <algorithm>
#include <cmath>

namespace barcode {
namespace grey {

namespace {

// The kernel reaches three sigma: beyond, its weights are below 1 %.
constexpr float kReach = 3.0f;
constexpr size_t kMaxRadius = 32;
// Each step adds back this many times the residual: over-relaxed, so that
// few steps restore much of the swing of one-module elements (stable below 2).
constexpr float kRelax = 1.5f;

}  // namespace

void Deblur(const float* in, size_t n, float sigma, int steps, std::vector<float>* out, std::vector<float>* scratch) {
    out->assign(in, in + n);
    if (n < 2 || !(sigma > 0.0f) || steps <= 0) return;
    const size_t radius = std::min(kMaxRadius, static_cast<size_t>(std::ceil(kReach * sigma)));
    float kernel[kMaxRadius + 1];
    float total = 0.0f;
    for (size_t k = 0; k <= radius; ++k) {
        const float t = static_cast<float>(k) / sigma;
        kernel[k] = std::exp(-0.5f * t * t);
        total += k == 0 ? kernel[k] : 2.0f * kernel[k];
    }
    for (size_t k = 0; k <= radius; ++k) kernel[k] /= total;
    std::vector<float>& x = *out;
    std::vector<float>& blurred = *scratch;
    blurred.resize(n);
    const ptrdiff_t last = static_cast<ptrdiff_t>(n) - 1;
    for (int s = 0; s < steps; ++s) {
        // The line's ends repeat outwards: a quiet zone cut by the picture's
        // edge stays flat.
        for (ptrdiff_t i = 0; i <= last; ++i) {
            float v = kernel[0] * x[i];
            for (size_t k = 1; k <= radius; ++k) {
                const ptrdiff_t d = static_cast<ptrdiff_t>(k);
                v += kernel[k] * (x[std::max<ptrdiff_t>(0, i - d)] + x[std::min(last, i + d)]);
            }
            blurred[i] = v;
        }
        for (ptrdiff_t i = 0; i <= last; ++i) x[i] += kRelax * (in[i] - blurred[i]);
    }
}

float BlurOf(const float* s, size_t n) {
    if (n < 3) return 0.0f;
    float lo = s[0], hi = s[0], slope = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        lo = std::min(lo, s[i]);
        hi = std::max(hi, s[i]);
    }
    // Over two samples: a step between two samples still counts whole.
    for (size_t i = 0; i + 2 < n; ++i) slope = std::max(slope, std::fabs(s[i + 2] - s[i]));
    slope *= 0.5f;
    if (!(slope > 0.0f)) return 0.0f;
    return (hi - lo) / (slope * 2.5066283f);
}

}  // namespace grey
}  // namespace barcode
