// SPDX-License-Identifier: Apache-2.0
// Internal: what the grey samples say about a result's rectangle: its
// elements, contrast and the light margins before and after it along the
// reading direction.
#ifndef BARCODE_CORE_SYMBOL_PROFILE_H
#define BARCODE_CORE_SYMBOL_PROFILE_H

#include <cstddef>
#include <cstdint>

#include "barcode_types.h"
#include "grey_reader.h"

namespace barcode {
namespace core {

struct SymbolProfile {
    int32_t elements = 0;      // bars and spaces crossed inside the rectangle (median of the lines)
    float element_px = 0;      // mean element width in pixels
    int32_t contrast = 0;      // lightest minus darkest sample inside, 0 to 255
    float quiet_before = 0;    // light margin before the first bar, in mean element widths
    float quiet_after = 0;     // the same after the last bar
    bool cut_before = false;   // the margin before reaches the picture's edge
    bool cut_after = false;
    bool lines_agree = false;  // all three lines cross the same number of elements
    float quiet_least = 0;     // the narrowest margin of any line on either side, in mean element widths
};

// The sample at (x, y) of a plane given by bytes or by bits (0 or 255).
inline uint8_t SampleAt(const grey::Plane& plane, int32_t x, int32_t y) {
    if (plane.pixels != nullptr) return plane.pixels[static_cast<ptrdiff_t>(y) * plane.stride + x];
    const uint32_t word = plane.bits[static_cast<ptrdiff_t>(y) * plane.bits_stride + (x >> 5)];
    return (word >> (31 - (x & 31)) & 1u) != 0 ? 0 : 255;
}

inline bool AlongRows(Direction d) { return d == Direction::LeftToRight || d == Direction::RightToLeft; }

// A result's first and last pixel along or across its reading direction.
struct Span {
    int64_t first = 0;
    int64_t last = 0;
    int64_t length() const { return last - first; }
};

inline Span Along(const Result& r) {
    return AlongRows(r.direction) ? Span{r.rect.x, int64_t{r.rect.x} + r.rect.width}
                                  : Span{r.rect.y, int64_t{r.rect.y} + r.rect.height};
}

inline Span Across(const Result& r) {
    return AlongRows(r.direction) ? Span{r.rect.y, int64_t{r.rect.y} + r.rect.height}
                                  : Span{r.rect.x, int64_t{r.rect.x} + r.rect.width};
}

// Measures along three lines across the rectangle (a quarter, half and three
// quarters of the way through it) in the direction of reading.
SymbolProfile ProfileOf(const grey::Plane& plane, const Rect& rect, Direction direction);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_SYMBOL_PROFILE_H
