// SPDX-License-Identifier: Apache-2.0
// EAN/UPC reads of sharpened lines checked on the blurred samples: a least-
// squares fit of the drawn and blurred digits, against the same with a 1/7 or
// 2/8 swapped. Sharpening moves bar edges, which those pairs hang on.
#include "upc_ean_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace barcode {
namespace grey {

namespace {

// The fit reaches this many sigma beyond the guards, into the quiet zones.
constexpr float kMargin = 3.0f;

// The least-squares residual of samples first..last against a + b * the
// darkness of bars of widths (modules of module samples from t0, or back
// from t1 when reversed) blurred by sigma.
double Residual(const std::vector<uint8_t>& widths, bool reversed, const float* samples, size_t first, size_t last,
                float t0, float t1, float module, float sigma) {
    const double scale = 1.0 / (std::sqrt(2.0) * sigma);
    double sd = 0, sy = 0, sdd = 0, sdy = 0, syy = 0;
    const size_t count = last - first + 1;
    for (size_t i = first; i <= last; ++i) {
        const double x = static_cast<double>(i);
        double dark = 0.0, at = 0.0;
        for (size_t k = 0; k < widths.size(); ++k) {
            const double next = at + widths[k];
            if (k % 2 == 0) {
                double a = reversed ? t1 - next * module : t0 + at * module;
                double b = reversed ? t1 - at * module : t0 + next * module;
                dark += 0.5 * (std::erf((b - x) * scale) - std::erf((a - x) * scale));
            }
            at = next;
        }
        const double y = samples[i];
        sd += dark;
        sy += y;
        sdd += dark * dark;
        sdy += dark * y;
        syy += y * y;
    }
    const double nn = static_cast<double>(count);
    const double var = sdd - sd * sd / nn;
    const double cov = sdy - sd * sy / nn;
    const double total = syy - sy * sy / nn;
    if (!(var > 0.0)) return total;
    return total - cov * cov / var;
}

// The digit of the same set whose similar-edge sums are v's: 1 and 7, 2 and 8.
int32_t Partner(int32_t v) {
    const int32_t d = v % 10;
    if (d == 1 || d == 7) return v - d + (8 - d);
    if (d == 2 || d == 8) return v - d + (10 - d);
    return -1;
}

}  // namespace

bool BlurredProfileFits(Family family, const std::vector<CharRead>& chars, bool reversed, const float* samples,
                        size_t n, float t0, float t1, float sigma) {
    std::vector<uint8_t> widths;
    if (n == 0 || !(sigma > 0.0f) || !EanFrameWidths(family, chars, &widths)) return false;
    int32_t modules = 0;
    for (uint8_t w : widths) modules += w;
    const float module = (t1 - t0) / static_cast<float>(modules);
    if (!(module > 0.0f)) return false;
    const float reach = kMargin * sigma;
    const size_t first = static_cast<size_t>(std::max(0.0f, std::floor(t0 - reach)));
    const size_t last = std::min(n - 1, static_cast<size_t>(std::max(0.0f, std::ceil(t1 + reach))));
    if (first >= last) return false;
    const double read = Residual(widths, reversed, samples, first, last, t0, t1, module, sigma);
    std::vector<CharRead> swapped = chars;
    for (size_t k = 0; k < chars.size(); ++k) {
        const int32_t partner = Partner(chars[k].value);
        if (partner < 0) continue;
        swapped[k].value = partner;
        std::vector<uint8_t> other;
        if (EanFrameWidths(family, swapped, &other) &&
            Residual(other, reversed, samples, first, last, t0, t1, module, sigma) <= read)
            return false;
        swapped[k].value = chars[k].value;
    }
    return true;
}

}  // namespace grey
}  // namespace barcode
