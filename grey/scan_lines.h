// SPDX-License-Identifier: Apache-2.0
// The geometry of scan lines: rows, columns and lines at angles across the
// plane, at a spacing that adapts to the picture's size; lines beside a
// given one (to read more lines of a symbol found); sampling along a line.
#ifndef BARCODE_GREY_SCAN_LINES_H
#define BARCODE_GREY_SCAN_LINES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grey_reader.h"

namespace barcode {
namespace grey {

// A line of samples one pixel apart: sample k is at (x0 + k dx, y0 + k dy)
// in pixel-index coordinates (pixel (x, y) at integer x, y); (dx, dy) is a
// unit vector. Every sample lies inside the plane.
struct ScanLine {
    float x0 = 0, y0 = 0;
    float dx = 1, dy = 0;
    int32_t length = 0;
    float angle = 0;       // degrees, 0 for rows, 90 for columns
    float offset = 0.0f;   // signed distance of the line from the plane's centre
};

// The line at angle degrees (0 = rows left to right, 90 = columns top to
// bottom) whose signed distance from the centre is offset, clipped to the
// width x height plane; length 0 when it misses the plane.
ScanLine LineAt(int32_t width, int32_t height, float angle, float offset);
// The offset of the line at angle degrees through the point (x, y): the
// inverse of LineAt.
float OffsetAt(int32_t width, int32_t height, float angle, float x, float y);

// The widest spacing of rows and columns, on pages: 16 pixels are 1.4 mm at
// 300 dpi, a few lines across the shortest symbol.
constexpr float kMaxLineSpacing = 16.0f;
// Rows (and columns) across the shorter side of a plane, up to that spacing.
constexpr float kLinesAcross = 80.0f;

// The spacing of the first pass's lines for a plane of this size, in pixels.
float LineSpacing(int32_t width, int32_t height);

// The spacing of the first pass's lines at angles other than 0 and 90 degrees.
float AngledLineSpacing(int32_t width, int32_t height);

// Degrees between the first pass's angles.
float AngleStep(int32_t width, int32_t height);

// The first pass: rows and columns, and lines at angles when asked for.
void PlanLines(int32_t width, int32_t height, bool angles, std::vector<ScanLine>* lines);

// Pixel x of a row of bits as Plane::bits holds them: 0 for a set bit, 255
// for a clear one.
inline uint8_t BitLevel(const uint32_t* row, int32_t x) { return (row[x >> 5] >> (31 - (x & 31)) & 1u) != 0 ? 0 : 255; }

// The pixels of a plane, from its bytes or from its bits, for readers that
// take both alike.
struct PlaneBytes {
    const uint8_t* pixels;
    ptrdiff_t stride;
    uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<ptrdiff_t>(y) * stride + x]; }
};

struct PlaneBits {
    const uint32_t* words;
    ptrdiff_t stride;
    uint8_t at(int32_t x, int32_t y) const { return BitLevel(words + static_cast<ptrdiff_t>(y) * stride, x); }
};

// Calls read with the plane's pixel source: its bytes, or else its bits.
template <class Read>
void WithPixels(const Plane& plane, Read read) {
    if (plane.pixels != nullptr)
        read(PlaneBytes{plane.pixels, plane.stride});
    else
        read(PlaneBits{plane.bits, plane.bits_stride});
}

// Samples the line into out (line.length values): straight copies for rows
// and columns, bilinear interpolation at angles.
void SampleLine(const Plane& plane, const ScanLine& line, float* out);
// The same for samples first to first + count - 1 of the line only.
void SampleLine(const Plane& plane, const ScanLine& line, int32_t first, int32_t count, float* out);
// Samples first to first + count - 1 of the line twice as densely, at
// first - 0.25, first + 0.25, ... (2 * count values), by bicubic
// interpolation (Keys, a = -0.5), clamped to 0..255: the slight overshoot
// deepens narrow elements that blur left short of the full contrast.
void SampleLineFine(const Plane& plane, const ScanLine& line, int32_t first, int32_t count, float* out);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_SCAN_LINES_H
