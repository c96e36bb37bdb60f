// SPDX-License-Identifier: Apache-2.0
// The lines between two reads compared one with the next, and the band
// without bars between two symbols stacked close.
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
// Nor does a line with a light stretch over a quarter of its span: the
// margin between two symbols stacked at a slant, which each line between
// them crosses aslant (a space in a symbol is 4 modules at most).
constexpr size_t kLightShare = 4;

// Two symbols of one text stacked closer than half their length read as
// one group of lines; between them the lines cross no bars. A printed
// damage band, a fold or a specular stripe across one symbol is narrower: 3
// to 6 modules, where labels stacked close lie 12 modules apart or more
// (blur narrows that by about a module). A mean element is 1.3 (Code 39 at
// 2:1) to 1.85 (Code 128) modules: 6 modules are at most 4.6 elements, 11
// at least 6; 5.25 lies between, by 1.14 times either way.
constexpr float kSymbolsApart = 5.25f;
// Light lines among them, two mean elements in a row: the margin between
// the symbols, or between one's bars and its digits; a band of dirt or
// texture across one symbol has none.
constexpr float kLightApart = 2.0f;
// A light line deviates less than this part of the bars' lines beside the
// band (a blurred bar's end fades within a module or two; noise of a tenth
// of the contrast stays light).
constexpr double kLightLine = 0.25;
// A line crosses the bars where its samples correlate with a line across
// them beside the band this well: bars broken by damage still do, printed
// digits and the margin do not.
constexpr double kCrossesBars = 0.5;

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

// The samples at across from first to last along, nearest pixels; false
// where the line leaves the plane.
template <class Pixels>
bool SampleLine(const Pixels& pixels, const Plane& plane, const SymbolAxes& axes, float across, float first,
                float last, std::vector<float>* out) {
    out->clear();
    for (float t = first; t <= last; t += 1.0f) {
        const int32_t x = static_cast<int32_t>(std::lround(t * axes.ux + across * axes.nx));
        const int32_t y = static_cast<int32_t>(std::lround(t * axes.uy + across * axes.ny));
        if (x < 0 || y < 0 || x >= plane.width || y >= plane.height) return false;
        out->push_back(static_cast<float>(pixels.at(x, y)));
    }
    return !out->empty();
}

// The most samples in a row above the line's mean.
size_t LongestLightRun(const std::vector<float>& line, const Moments& m) {
    size_t run = 0, longest = 0;
    for (float v : line) {
        run = v > m.mean ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

bool SymbolsApart(const Plane& plane, const SymbolAxes& axes, float first, float last, float from, float to,
                  float element) {
    const float band = kSymbolsApart * element;
    if (!(to - from > band) || !(last > first)) return false;
    bool apart = false;
    WithPixels(plane, [&](auto pixels) {
        // On each side the line of most contrast within half a band: those
        // at from and to may cross the faded ends of the bars only.
        std::vector<float> line, sides[2];
        Moments side_moments[2];
        for (int side = 0; side < 2; ++side)
            for (float d = 0; d <= 0.5f * band; d += 1.0f) {
                if (!SampleLine(pixels, plane, axes, side == 0 ? from - d : to + d, first, last, &line)) break;
                const Moments m = MomentsOf(line);
                if (m.deviation > side_moments[side].deviation) {
                    side_moments[side] = m;
                    sides[side] = line;
                }
            }
        if (sides[0].empty() || sides[1].empty()) return;
        const double bars = std::max(side_moments[0].deviation, side_moments[1].deviation);
        float without = 0, light = 0, most_light = 0;
        for (float s = std::ceil(from); s < to && !apart; s += 1.0f) {
            bool crosses = true, is_light = false;
            if (SampleLine(pixels, plane, axes, s, first, last, &line)) {
                const Moments m = MomentsOf(line);
                is_light = m.deviation < kLightLine * bars;
                crosses = !is_light && std::max(Correlation(line, m, sides[0], side_moments[0]),
                                                Correlation(line, m, sides[1], side_moments[1])) >= kCrossesBars;
            }
            without = crosses ? 0 : without + 1;
            light = is_light ? light + 1 : 0;
            most_light = crosses ? 0 : std::max(most_light, light);
            apart = without >= band && most_light >= kLightApart * element;
        }
    });
    return apart;
}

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
            continues = mn.deviation >= kKeptContrast * contrast && Correlation(before, mb, next, mn) >= kSameBars &&
                        LongestLightRun(next, mn) * kLightShare <= next.size();
            before.swap(next);
            mb = mn;
        }
    });
    return continues;
}

}  // namespace grey
}  // namespace barcode
