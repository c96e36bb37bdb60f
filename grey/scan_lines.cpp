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
// symbol at any angle is crossed within 7.5 degrees of its axis; on a page
// (sides of 1200 pixels and more, where symbols are large) every 22.5
// degrees, within 11.25 degrees, for speed.
constexpr float kAngleStep = 15.0f;
constexpr float kPageAngleStep = 22.5f;
constexpr int32_t kPageSide = 1200;

}  // namespace

ScanLine LineAt(int32_t width, int32_t height, float angle, float offset) {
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

float OffsetAt(int32_t width, int32_t height, float angle, float x, float y) {
    const double a = angle * kPi / 180.0;
    return static_cast<float>(-(x - (width - 1) / 2.0) * std::sin(a) + (y - (height - 1) / 2.0) * std::cos(a));
}

float LineSpacing(int32_t width, int32_t height) {
    // About 80 lines across the shorter side: a small photo gets lines two
    // pixels apart, a page every sixteenth row.
    const float s = static_cast<float>(std::min(width, height)) / kLinesAcross;
    return std::min(kMaxLineSpacing, std::max(2.0f, s));
}

float AngledLineSpacing(int32_t width, int32_t height) {
    // Wider apart than rows: they are dearer to sample, and turned symbols
    // are the rarer. On a page (sides of 1200 pixels and more) three row
    // spacings still put several lines across a symbol of a few hundred pixels.
    const float factor = std::min(4.0f, std::max(1.5f, static_cast<float>(std::min(width, height)) / 300.0f));
    return LineSpacing(width, height) * factor;
}

float AngleStep(int32_t width, int32_t height) {
    return std::min(width, height) >= kPageSide ? kPageAngleStep : kAngleStep;
}

void PlanLines(int32_t width, int32_t height, bool angles, std::vector<ScanLine>* lines) {
    lines->clear();
    const float spacing = LineSpacing(width, height);
    const double half_diagonal = 0.5 * std::sqrt(double(width) * width + double(height) * height);
    const float angle_step = AngleStep(width, height);
    for (float angle = 0.0f; angle < 179.9f; angle += angle_step) {
        const bool axis = angle == 0.0f || angle == 90.0f;
        if (!axis && !angles) continue;
        const float step = axis ? spacing : AngledLineSpacing(width, height);
        const double a = angle * kPi / 180.0;
        const double reach = axis ? (angle == 0.0f ? height : width) / 2.0
                                  : std::fabs(std::cos(a)) * height / 2.0 + std::fabs(std::sin(a)) * width / 2.0;
        const int32_t n = static_cast<int32_t>(std::min(reach, half_diagonal) / step);
        for (int32_t k = -n; k <= n; ++k) {
            const ScanLine line = LineAt(width, height, angle, static_cast<float>(k * step));
            if (line.length >= 16) lines->push_back(line);
        }
    }
}

void SampleLine(const Plane& plane, const ScanLine& line, float* out) { SampleLine(plane, line, 0, line.length, out); }

namespace {

// Each pixel level as a float, looked up: cheaper than converting four
// levels and two differences at every sample, and the same to the bit (the
// difference of two levels is a whole number either way).
struct Levels {
    float value[256];
    constexpr Levels() : value() {
        for (int i = 0; i < 256; ++i) value[i] = static_cast<float>(i);
    }
};
constexpr Levels kLevels;

template <class Pixels>
void SampleWith(const Pixels& px, const Plane& plane, const ScanLine& line, int32_t first, int32_t count, float* out) {
    const int32_t n = count;
    if (line.dy == 0.0f && line.dx > 0.0f) {
        const int32_t y = static_cast<int32_t>(line.y0);
        for (int32_t k = 0; k < n; ++k) out[k] = px.at(first + k, y);
        return;
    }
    if (line.dx == 0.0f && line.dy > 0.0f) {
        const int32_t x = static_cast<int32_t>(line.x0);
        for (int32_t k = 0; k < n; ++k) out[k] = px.at(x, first + k);
        return;
    }
    // The line lies inside the plane, so only the last column and row need
    // care: there the right (lower) neighbour is the pixel itself.
    const int32_t xlast = std::max(0, plane.width - 2), ylast = std::max(0, plane.height - 2);
    const int32_t dx1 = plane.width > 1 ? 1 : 0;
    const int32_t dy1 = plane.height > 1 ? 1 : 0;
    // The steps held apart from the line: out might alias it, and the
    // compiler would load them again after every store.
    const float step_x = line.dx, step_y = line.dy;
    float x = line.x0, y = line.y0;
    if (first > 0) {
        x += static_cast<float>(first) * step_x;
        y += static_cast<float>(first) * step_y;
    }
    for (int32_t k = 0; k < n; ++k, x += step_x, y += step_y) {
        const int32_t ix = std::min(static_cast<int32_t>(x), xlast), iy = std::min(static_cast<int32_t>(y), ylast);
        const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
        const float p00 = kLevels.value[px.at(ix, iy)], p01 = kLevels.value[px.at(ix + dx1, iy)];
        const float p10 = kLevels.value[px.at(ix, iy + dy1)], p11 = kLevels.value[px.at(ix + dx1, iy + dy1)];
        const float top = p00 + fx * (p01 - p00);
        const float bottom = p10 + fx * (p11 - p10);
        out[k] = top + fy * (bottom - top);
    }
}

}  // namespace

void SampleLine(const Plane& plane, const ScanLine& line, int32_t first, int32_t count, float* out) {
    WithPixels(plane, [&](const auto& pixels) { SampleWith(pixels, plane, line, first, count, out); });
}

namespace {

// Weights of the four pixels around a point at fraction f past the second.
void CubicWeights(float f, float* w) {
    constexpr float a = -0.5f;
    auto near = [&](float t) { return ((a + 2.0f) * t - (a + 3.0f)) * t * t + 1.0f; };
    auto far = [&](float t) { return ((a * t - 5.0f * a) * t + 8.0f * a) * t - 4.0f * a; };
    w[0] = far(1.0f + f);
    w[1] = near(f);
    w[2] = near(1.0f - f);
    w[3] = far(2.0f - f);
}

}  // namespace

namespace {

template <class Pixels>
void SampleFineWith(const Pixels& px, const Plane& plane, const ScanLine& line, int32_t first, int32_t count,
                    float* out) {
    const int32_t xmax = plane.width - 1, ymax = plane.height - 1;
    const bool row = line.dy == 0.0f;
    // Weights kept by the parity of k, with the fraction they are for: along
    // rows and columns the fractions alternate between three quarters and a
    // quarter (and stay 0 across), so each set is computed once.
    float x_fraction[2] = {-1.0f, -1.0f}, y_fraction[2] = {-1.0f, -1.0f};
    float x_weights[2][4], y_weights[2][4];
    for (int32_t k = 0; k < 2 * count; ++k) {
        const float t = static_cast<float>(first) + 0.5f * static_cast<float>(k) - 0.25f;
        // Points before the line's start or past its end take the end's pixel.
        const float x = std::min(static_cast<float>(xmax), std::max(0.0f, line.x0 + t * line.dx));
        const float y = std::min(static_cast<float>(ymax), std::max(0.0f, line.y0 + t * line.dy));
        const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
        const int32_t parity = k & 1;
        const float fx = x - static_cast<float>(ix);
        if (fx != x_fraction[parity]) {
            CubicWeights(fx, x_weights[parity]);
            x_fraction[parity] = fx;
        }
        const float* wx = x_weights[parity];
        int32_t cols[4];
        for (int j = 0; j < 4; ++j) cols[j] = std::min(xmax, std::max(0, ix - 1 + j));
        float v = 0.0f;
        if (row) {
            for (int j = 0; j < 4; ++j) v += wx[j] * px.at(cols[j], iy);
        } else {
            const float fy = y - static_cast<float>(iy);
            if (fy != y_fraction[parity]) {
                CubicWeights(fy, y_weights[parity]);
                y_fraction[parity] = fy;
            }
            const float* wy = y_weights[parity];
            for (int i = 0; i < 4; ++i) {
                const int32_t yy = std::min(ymax, std::max(0, iy - 1 + i));
                float h = 0.0f;
                for (int j = 0; j < 4; ++j) h += wx[j] * px.at(cols[j], yy);
                v += wy[i] * h;
            }
        }
        out[k] = std::min(255.0f, std::max(0.0f, v));
    }
}

}  // namespace

void SampleLineFine(const Plane& plane, const ScanLine& line, int32_t first, int32_t count, float* out) {
    WithPixels(plane, [&](const auto& pixels) { SampleFineWith(pixels, plane, line, first, count, out); });
}

}  // namespace grey
}  // namespace barcode
