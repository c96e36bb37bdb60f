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
    // x is kept with radius samples repeated beyond each end (a quiet zone
    // cut by the picture's edge stays flat), so that the kernel's loops run
    // straight over the line and vectorise.
    std::vector<float>& x = *scratch;
    x.assign(n + 2 * radius, 0.0f);
    std::vector<float>& blurred = *out;
    std::copy(in, in + n, x.begin() + static_cast<ptrdiff_t>(radius));
    for (int s = 0; s < steps; ++s) {
        std::fill(x.begin(), x.begin() + static_cast<ptrdiff_t>(radius), x[radius]);
        std::fill(x.end() - static_cast<ptrdiff_t>(radius), x.end(), x[radius + n - 1]);
        const float* c = x.data() + radius;
        blurred.assign(n, 0.0f);
        float* b = blurred.data();
        for (size_t i = 0; i < n; ++i) b[i] = kernel[0] * c[i];
        for (size_t k = 1; k <= radius; ++k) {
            const float* before = c - k;
            const float* after = c + k;
            for (size_t i = 0; i < n; ++i) b[i] += kernel[k] * (before[i] + after[i]);
        }
        float* xc = x.data() + radius;
        for (size_t i = 0; i < n; ++i) xc[i] += kRelax * (in[i] - b[i]);
    }
    blurred.assign(x.begin() + static_cast<ptrdiff_t>(radius), x.begin() + static_cast<ptrdiff_t>(radius + n));
}

float BlurOf(const float* s, size_t n) {
    if (n < 3) return 0.0f;
    float lo = std::min(s[0], s[1]), hi = std::max(s[0], s[1]), slope = 0.0f;
    for (size_t i = 2; i < n; ++i) {
        lo = s[i] < lo ? s[i] : lo;
        hi = s[i] > hi ? s[i] : hi;
        // Over two samples: a step between two samples still counts whole.
        const float d = std::fabs(s[i] - s[i - 2]);
        slope = d > slope ? d : slope;
    }
    slope *= 0.5f;
    if (!(slope > 0.0f)) return 0.0f;
    return (hi - lo) / (slope * 2.5066283f);
}

}  // namespace grey
}  // namespace barcode
