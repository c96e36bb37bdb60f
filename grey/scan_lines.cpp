// SPDX-License-Identifier: Apache-2.0
// Scan-line geometry and sampling: lines defined by angle and distance from
// the centre, clipped to the plane, sampled one pixel apart.
#include "scan_lines.h"

#include <algorithm>
#include <cmath>

namespace barcode {
namespace grey {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles of the first pass besides rows and columns: every 15 degrees, so a
// symbol at any angle is crossed within 7.5 degrees of its axis.
constexpr int32_t kAngleStep = 15;

}  // namespace

ScanLine LineAt(int32_t width, int32_t height, int32_t angle, float offset) {
    ScanLine line;
    line.angle = angle;
    line.offset = offset;
    const double a = angle * kPi / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    if (std::fabs(dx) < 1e-9) dx = 0.0;
    if (std::fabs(dy) < 1e-9) dy = 0.0;
    // The normal (-dy, dx) points away from the centre by offset.
    const double cx = (width - 1) / 2.0 - dy * offset;
    const double cy = (height - 1) / 2.0 + dx * offset;
    // Clip the infinite line cx + t d to [0, width-1] x [0, height-1].
    double t0 = -1e18, t1 = 1e18;
    auto clip = [&](double p, double d, double hi) {
        if (d == 0.0) {
            if (p < 0.0 || p > hi) t0 = 1e18;
            return;
        }
        double ta = (0.0 - p) / d, tb = (hi - p) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    };
    clip(cx, dx, width - 1.0);
    clip(cy, dy, height - 1.0);
    if (!(t1 > t0)) return line;
    // Inside by a hair, so that rounding never samples past the last pixel.
    t0 += 1e-4;
    t1 -= 1e-4;
    line.x0 = static_cast<float>(cx + t0 * dx);
    line.y0 = static_cast<float>(cy + t0 * dy);
    line.dx = static_cast<float>(dx);
    line.dy = static_cast<float>(dy);
    line.length = static_cast<int32_t>(std::floor(t1 - t0)) + 1;
    if (dy == 0.0) {
        line.x0 = 0.0f;
        line.y0 = std::round(line.y0);
        line.length = width;
    } else if (dx == 0.0) {
        line.y0 = 0.0f;
        line.x0 = std::round(line.x0);
        line.length = height;
    }
    return line;
}

float LineSpacing(int32_t width, int32_t height) {
    // About 80 lines across the shorter side: a small photo gets lines two
    // pixels apart, a page every twelfth row.
    const float s = static_cast<float>(std::min(width, height)) / 80.0f;
    return std::min(12.0f, std::max(2.0f, s));
}

void PlanLines(int32_t width, int32_t height, bool angles, std::vector<ScanLine>* lines) {
    lines->clear();
    const float spacing = LineSpacing(width, height);
    const double half_diagonal = 0.5 * std::sqrt(double(width) * width + double(height) * height);
    for (int32_t angle = 0; angle < 180; angle += kAngleStep) {
        const bool axis = angle == 0 || angle == 90;
        if (!axis && !angles) continue;
        // Angled lines a little wider apart: they are dearer to sample.
        const float step = axis ? spacing : spacing * 1.5f;
        const double a = angle * kPi / 180.0;
        const double reach = axis ? (angle == 0 ? height : width) / 2.0
                                  : std::fabs(std::cos(a)) * height / 2.0 + std::fabs(std::sin(a)) * width / 2.0;
        const int32_t n = static_cast<int32_t>(std::min(reach, half_diagonal) / step);
        for (int32_t k = -n; k <= n; ++k) {
            const ScanLine line = LineAt(width, height, angle, static_cast<float>(k * step));
            if (line.length >= 16) lines->push_back(line);
        }
    }
}

void SampleLine(const Plane& plane, const ScanLine& line, float* out) {
    const int32_t n = line.length;
    if (line.dy == 0.0f && line.dx > 0.0f) {
        const uint8_t* row = plane.pixels + static_cast<ptrdiff_t>(line.y0) * plane.stride;
        for (int32_t k = 0; k < n; ++k) out[k] = row[k];
        return;
    }
    if (line.dx == 0.0f && line.dy > 0.0f) {
        const uint8_t* p = plane.pixels + static_cast<ptrdiff_t>(line.x0);
        for (int32_t k = 0; k < n; ++k) out[k] = p[static_cast<ptrdiff_t>(k) * plane.stride];
        return;
    }
    const int32_t xmax = plane.width - 1, ymax = plane.height - 1;
    for (int32_t k = 0; k < n; ++k) {
        const float x = line.x0 + k * line.dx, y = line.y0 + k * line.dy;
        int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
        ix = std::min(std::max(ix, 0), xmax);
        iy = std::min(std::max(iy, 0), ymax);
        const float fx = std::min(std::max(x - ix, 0.0f), 1.0f), fy = std::min(std::max(y - iy, 0.0f), 1.0f);
        const int32_t ix1 = std::min(ix + 1, xmax), iy1 = std::min(iy + 1, ymax);
        const uint8_t* r0 = plane.pixels + static_cast<ptrdiff_t>(iy) * plane.stride;
        const uint8_t* r1 = plane.pixels + static_cast<ptrdiff_t>(iy1) * plane.stride;
        const float top = r0[ix] + fx * (r0[ix1] - r0[ix]);
        const float bottom = r1[ix] + fx * (r1[ix1] - r1[ix]);
        out[k] = top + fy * (bottom - top);
    }
}

}  // namespace grey
}  // namespace barcode
