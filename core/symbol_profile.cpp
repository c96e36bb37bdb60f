// SPDX-License-Identifier: Apache-2.0
// The grey profile of a result's rectangle: elements, contrast and quiet
// zones measured on a few lines across it, from the plane's samples or bits.
#include "symbol_profile.h"

#include <algorithm>
#include <array>
#include <vector>

namespace barcode {
namespace core {

namespace {

struct LineProfile {
    int32_t elements = 0;
    float element_px = 0;
    int32_t contrast = 0;
    float quiet_low = 0;
    float quiet_high = 0;
    bool cut_low = false;
    bool cut_high = false;  // the quiet zones reach the picture's edge
};

// One line: samples[0 .. n-1] over the whole picture, the rectangle's span
// from a to b inclusive. The quiet zones run from the first and last bar
// outwards to the first dark sample or the picture's edge.
LineProfile ProfileLine(const std::vector<uint8_t>& samples, int32_t a, int32_t b) {
    LineProfile p;
    const int32_t n = static_cast<int32_t>(samples.size());
    a = std::clamp(a, 0, n - 1);
    b = std::clamp(b, a, n - 1);
    const auto [lo, hi] = std::minmax_element(samples.begin() + a, samples.begin() + b + 1);
    p.contrast = *hi - *lo;
    if (p.contrast == 0) return p;
    const int32_t threshold = (*lo + *hi + 1) / 2;
    auto dark = [&](int32_t i) { return samples[i] < threshold; };
    // The first and last bar, followed outwards when the span starts or ends inside one.
    int32_t first = a;
    while (first <= b && !dark(first)) ++first;
    while (first > 0 && dark(first - 1)) --first;
    int32_t last = b;
    while (last >= a && !dark(last)) --last;
    while (last + 1 < n && dark(last + 1)) ++last;
    if (first > last) return p;
    p.elements = 1;
    for (int32_t i = first + 1; i <= last; ++i) p.elements += dark(i) != dark(i - 1);
    p.element_px = static_cast<float>(last - first + 1) / static_cast<float>(p.elements);
    int32_t low = first;
    while (low > 0 && !dark(low - 1)) --low;
    int32_t high = last;
    while (high + 1 < n && !dark(high + 1)) ++high;
    p.cut_low = low == 0;
    p.cut_high = high == n - 1;
    p.quiet_low = static_cast<float>(first - low) / p.element_px;
    p.quiet_high = static_cast<float>(high - last) / p.element_px;
    return p;
}

template <class T, class Get>
T Median(const std::array<LineProfile, 3>& lines, Get get) {
    std::array<T, 3> v{get(lines[0]), get(lines[1]), get(lines[2])};
    std::sort(v.begin(), v.end());
    return v[1];
}

}  // namespace

SymbolProfile ProfileOf(const grey::Plane& plane, const Rect& rect, Direction direction) {
    SymbolProfile out;
    if (plane.width < 1 || plane.height < 1 || (plane.pixels == nullptr && plane.bits == nullptr)) return out;
    const bool rows = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const int32_t length = rows ? plane.width : plane.height;
    const int32_t across = rows ? plane.height : plane.width;
    const int32_t a = rows ? rect.x : rect.y;
    const int32_t b = a + (rows ? rect.width : rect.height);
    const int32_t c0 = rows ? rect.y : rect.x;
    const int32_t span = rows ? rect.height : rect.width;
    std::array<LineProfile, 3> lines;
    std::vector<uint8_t> samples(static_cast<size_t>(length));
    for (int k = 0; k < 3; ++k) {
        const int32_t c = std::clamp(c0 + span * (k + 1) / 4, 0, across - 1);
        for (int32_t i = 0; i < length; ++i) samples[i] = rows ? SampleAt(plane, i, c) : SampleAt(plane, c, i);
        lines[k] = ProfileLine(samples, a, b);
    }
    out.elements = Median<int32_t>(lines, [](const LineProfile& l) { return l.elements; });
    out.element_px = Median<float>(lines, [](const LineProfile& l) { return l.element_px; });
    out.contrast = Median<int32_t>(lines, [](const LineProfile& l) { return l.contrast; });
    const float low = Median<float>(lines, [](const LineProfile& l) { return l.quiet_low; });
    const float high = Median<float>(lines, [](const LineProfile& l) { return l.quiet_high; });
    const bool cutLow = Median<int32_t>(lines, [](const LineProfile& l) { return l.cut_low ? 1 : 0; }) != 0;
    const bool cutHigh = Median<int32_t>(lines, [](const LineProfile& l) { return l.cut_high ? 1 : 0; }) != 0;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::BottomToTop;
    out.quiet_before = reversed ? high : low;
    out.quiet_after = reversed ? low : high;
    out.cut_before = reversed ? cutHigh : cutLow;
    out.cut_after = reversed ? cutLow : cutHigh;
    out.lines_agree = lines[0].elements == lines[1].elements && lines[1].elements == lines[2].elements;
    out.quiet_least = std::min({lines[0].quiet_low, lines[0].quiet_high, lines[1].quiet_low, lines[1].quiet_high,
                                lines[2].quiet_low, lines[2].quiet_high});
    return out;
}

}  // namespace core
}  // namespace barcode
