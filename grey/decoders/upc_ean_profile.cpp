// SPDX-License-Identifier: Apache-2.0
// EAN/UPC reads of sharpened lines checked on the blurred samples: a least-
// squares fit of the drawn and blurred digits, against the same with a 1/7 or
// 2/8 swapped. Sharpening moves bar edges, which those pairs hang on.
#include "upc_ean_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace barcode {
namespace grey {

namespace {

// The fit reaches this many sigma beyond the guards, into the quiet zones.
constexpr float kMargin = 3.0f;
// A bar this many sigma beyond the fitted samples darkens them by less than
// 1e-4 of its swing: left out of a digit's fit.
constexpr float kFarBar = 4.0f;

// The least-squares residual of samples first..last against a + b * the
// darkness of bars (from, to: sample positions of their edges, from < to),
// each bar's at sample x given by dark(from, to, x), added to base[i - first]
// where base is given (the darkness of bars shared by several fits).
template <typename Dark>
double Residual(const std::vector<std::pair<double, double>>& bars, const float* samples, size_t first, size_t last,
                const Dark& dark, const double* base = nullptr) {
    double sd = 0, sy = 0, sdd = 0, sdy = 0, syy = 0;
    const size_t count = last - first + 1;
    for (size_t i = first; i <= last; ++i) {
        const double x = static_cast<double>(i);
        double d = base != nullptr ? base[i - first] : 0.0;
        for (const auto& bar : bars) d += dark(bar.first, bar.second, x);
        const double y = samples[i];
        sd += d;
        sy += y;
        sdd += d * d;
        sdy += d * y;
        syy += y * y;
    }
    const double nn = static_cast<double>(count);
    const double var = sdd - sd * sd / nn;
    const double cov = sdy - sd * sy / nn;
    const double total = syy - sy * sy / nn;
    if (!(var > 0.0)) return total;
    return total - cov * cov / var;
}

// Residual with bars blurred by a gaussian of sigma samples.
double BlurredResidual(const std::vector<std::pair<double, double>>& bars, const float* samples, size_t first,
                       size_t last, float sigma) {
    const double scale = 1.0 / (std::sqrt(2.0) * sigma);
    return Residual(bars, samples, first, last, [scale](double a, double b, double x) {
        return 0.5 * (std::erf((b - x) * scale) - std::erf((a - x) * scale));
    });
}

// The share of a unit gaussian below z, from a table with linear steps (an
// error below 1e-4, far cheaper than std::erf): a digit's fit weighs two
// patterns that differ by a module's shift of two edges, on every frame of
// a blurred line.
class GaussianTable {
public:
    GaussianTable() {
        for (int i = 0; i <= kSteps; ++i)
            table_[i] = 0.5 * (1.0 + std::erf((-kReach + i * (2.0 * kReach / kSteps)) / std::sqrt(2.0)));
    }
    double operator()(double z) const {
        const double at = (z + kReach) * (kSteps / (2.0 * kReach));
        if (!(at > 0.0)) return 0.0;
        if (at >= kSteps) return 1.0;
        const int i = static_cast<int>(at);
        return table_[i] + (at - i) * (table_[i + 1] - table_[i]);
    }

private:
    static constexpr double kReach = 4.5;
    static constexpr int kSteps = 288;
    double table_[kSteps + 1];
};

// The bars of widths (modules of module samples from t0, or back from t1
// when reversed).
std::vector<std::pair<double, double>> DrawnBars(const std::vector<uint8_t>& widths, bool reversed, float t0,
                                                 float t1, float module) {
    std::vector<std::pair<double, double>> bars;
    double at = 0.0;
    for (size_t k = 0; k < widths.size(); ++k) {
        const double next = at + widths[k];
        if (k % 2 == 0)
            bars.emplace_back(reversed ? t1 - next * module : t0 + at * module,
                              reversed ? t1 - at * module : t0 + next * module);
        at = next;
    }
    return bars;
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
    const double read = BlurredResidual(DrawnBars(widths, reversed, t0, t1, module), samples, first, last, sigma);
    std::vector<CharRead> swapped = chars;
    for (size_t k = 0; k < chars.size(); ++k) {
        const int32_t partner = Partner(chars[k].value);
        if (partner < 0) continue;
        swapped[k].value = partner;
        std::vector<uint8_t> other;
        if (EanFrameWidths(family, swapped, &other) &&
            BlurredResidual(DrawnBars(other, reversed, t0, t1, module), samples, first, last, sigma) <= read)
            return false;
        swapped[k].value = chars[k].value;
    }
    return true;
}

bool DigitProfileFits(Family family, const std::vector<CharRead>& chars, size_t k, size_t first_element,
                      const std::vector<float>& edges, const float* samples, size_t n, float sigma) {
    const int32_t partner = Partner(chars[k].value);
    if (partner < 0) return true;
    const size_t at = chars[k].element - first_element;
    if (n == 0 || !(sigma > 0.0f) || at + 4 >= edges.size()) return false;
    // The digit's patterns, drawn as a frame with every other digit 0.
    std::vector<CharRead> drawn(chars.size());
    for (CharRead& c : drawn) c.value = 0;
    auto pattern = [&](int32_t value, std::vector<uint8_t>* widths) {
        drawn[k].value = value;
        return EanFrameWidths(family, drawn, widths) && at + 4 <= widths->size();
    };
    std::vector<uint8_t> mine, theirs;
    if (!pattern(chars[k].value, &mine) || !pattern(partner, &theirs)) return false;
    // The samples about the digit, from its measured ends.
    const float p0 = edges[at], p1 = edges[at + 4];
    const float module = (p1 - p0) / 7.0f;
    const float reach = std::fabs(module) + kMargin * sigma;
    const float lo = std::min(p0, p1) - reach, hi = std::max(p0, p1) + reach;
    const size_t first = static_cast<size_t>(std::max(0.0f, std::floor(lo)));
    const size_t last = std::min(n - 1, static_cast<size_t>(std::max(0.0f, std::ceil(hi))));
    if (first >= last) return false;
    static const GaussianTable below;
    const double inverse = 1.0 / sigma;
    auto dark = [inverse](double a, double b, double x) { return below((b - x) * inverse) - below((a - x) * inverse); };
    // The line's other bars near the fitted samples (those further than
    // kFarBar sigma add nothing), their darkness summed once for both.
    const float far = kFarBar * sigma;
    std::vector<std::pair<double, double>> others, digit;
    for (size_t j = 0; j + 1 < edges.size(); j += 2) {
        const float a = std::min(edges[j], edges[j + 1]), b = std::max(edges[j], edges[j + 1]);
        if (j >= at && j < at + 4) continue;
        if (b < lo - far || a > hi + far) continue;
        others.emplace_back(a, b);
    }
    std::vector<double> base(last - first + 1, 0.0);
    for (size_t i = first; i <= last; ++i)
        for (const auto& bar : others) base[i - first] += dark(bar.first, bar.second, static_cast<double>(i));
    // The digit's bars drawn between its measured ends.
    auto fit = [&](const std::vector<uint8_t>& widths) {
        float edge[5] = {p0, 0, 0, 0, p1};
        float sum = 0.0f;
        for (size_t j = 0; j < 3; ++j) edge[j + 1] = p0 + (sum += widths[at + j]) * module;
        digit.clear();
        for (size_t j = (at % 2 == 0 ? 0 : 1); j < 4; j += 2)
            digit.emplace_back(std::min(edge[j], edge[j + 1]), std::max(edge[j], edge[j + 1]));
        return Residual(digit, samples, first, last, dark, base.data());
    };
    return fit(mine) < fit(theirs);
}

}  // namespace grey
}  // namespace barcode
