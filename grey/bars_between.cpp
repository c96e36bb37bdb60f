// SPDX-License-Identifier: Apache-2.0
// The lines between two reads compared one with the next.
#include "bars_between.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scan_lines.h"

namespace barcode {
namespace grey {

namespace {

// Neighbouring lines across one blurred, noisy symbol correlate above 0.9
// (zint symbols blurred by 0.5 to 1.2 modules with noise, and the blurred
// photographs); a line into a light margin, the human-readable digits or
// another symbol's bars does not.
constexpr double kSameBars = 0.8;
constexpr double kKeptContrast = 0.5;

struct Moments {
    double mean = 0;
    double deviation = 0;
};

Moments MomentsOf(const std::vector<float>& v) {
    double sum = 0, squares = 0;
    for (float s : v) {
        sum += s;
        squares += static_cast<double>(s) * s;
    }
    const double n = static_cast<double>(v.size());
    return {sum / n, std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)))};
}

double Correlation(const std::vector<float>& a, const Moments& ma, const std::vector<float>& b, const Moments& mb) {
    double ab = 0;
    for (size_t k = 0; k < a.size(); ++k) ab += (a[k] - ma.mean) * (b[k] - mb.mean);
    const double scale = static_cast<double>(a.size()) * ma.deviation * mb.deviation;
    return scale > 0 ? ab / scale : 0.0;
}

}  // namespace

bool BarsContinue(const Plane& plane, bool rows, int32_t first, int32_t last, int32_t from, int32_t to) {
    const int32_t lines = rows ? plane.height : plane.width;
    const int32_t samples = rows ? plane.width : plane.height;
    if (first < 0 || last >= samples || last <= first || from < 0 || to >= lines || to <= from) return false;
    bool continues = true;
    WithPixels(plane, [&](auto pixels) {
        auto line = [&](int32_t at, std::vector<float>* out) {
            out->clear();
            for (int32_t k = first; k <= last; ++k)
                out->push_back(static_cast<float>(rows ? pixels.at(k, at) : pixels.at(at, k)));
        };
        std::vector<float> before, next;
        line(from, &before);
        Moments mb = MomentsOf(before);
        const double contrast = mb.deviation;
        for (int32_t at = from + 1; at <= to && continues; ++at) {
            line(at, &next);
            const Moments mn = MomentsOf(next);
            continues = mn.deviation >= kKeptContrast * contrast && Correlation(before, mb, next, mn) >= kSameBars;
            before.swap(next);
            mb = mn;
        }
    });
    return continues;
}

}  // namespace grey
}  // namespace barcode
