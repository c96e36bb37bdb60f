// SPDX-License-Identifier: Apache-2.0
// What the narrow/wide decoders (Code 39, 2 of 5, Codabar) share: fitting a
// character's real element widths to its patterns (narrow and wide told apart
// per character, ink spread taken out), scale and gap checks between
// characters, and the quiet-zone test in narrow elements.
#ifndef BARCODE_GREY_DECODERS_NARROW_WIDE_H
#define BARCODE_GREY_DECODERS_NARROW_WIDE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "element_line.h"

namespace barcode {
namespace grey {

// Wide-element mask of a pattern written 'n'/'w', first element first:
// bit k set when element k is wide.
constexpr uint32_t WideMask(const char* pattern) {
    uint32_t mask = 0;
    for (uint32_t k = 0; pattern[k] != '\0'; ++k)
        if (pattern[k] == 'w') mask |= 1u << k;
    return mask;
}

// How one character's widths fit the best of its patterns.
struct PatternFit {
    int32_t pattern = -1;     // index of the pattern, -1 when none fits
    float narrow = 0.0f;      // narrow width, ink spread taken out
    float wide = 0.0f;        // wide width, ink spread taken out
    float spread = 0.0f;      // bars measure this much wider, spaces this much narrower
    float confidence = 0.0f;  // 0 (narrow and wide barely apart) to 1 (exact widths)

    bool ok() const { return pattern >= 0; }
    // A measured space or bar with the ink spread taken out.
    float Space(float width) const { return width + spread; }
    float Bar(float width) const { return width - spread; }
};

// Fits the n widths line[first], line[first + step], ... (step 1: bars and
// spaces alternate, and their ink spread is estimated; step 2: one colour)
// to each of the masks, every one with at least one wide and one narrow
// element. Returns the pattern that fits best with a wide/narrow ratio of 2
// to 3.5 (loosely: see SymbolRatio) and a clear gap between the widest narrow and the
// narrowest wide element; pattern -1 when none does. The caller keeps
// first + (n - 1) * step below line.count.
PatternFit FitPattern(const ElementLine& line, size_t first, size_t n, size_t step, const uint32_t* masks,
                      size_t mask_count);

// Whether a width (ink spread already taken out) is a narrow element, or a
// wide one, of the scale that fit measured.
bool IsNarrow(float width, const PatternFit& fit);
bool IsWide(float width, const PatternFit& fit);

// Whether two characters' narrow widths belong to one symbol: the scale
// drifts slowly along a line in perspective, never by a jump.
bool SameScale(const PatternFit& a, const PatternFit& b);

// Whether the space between two characters (measured) is a plausible
// inter-character gap: at least about half a narrow element, at most a few.
bool GapFits(float gap, const PatternFit& fit);

// Whether a light run (measured) is wide enough to be a symbol's quiet zone:
// about ten narrow elements, fewer for a long symbol (symbol_narrow: its
// length in narrow elements), as photographs are often cropped close.
bool QuietZoneFits(float space, const PatternFit& fit, float symbol_narrow);

// The mean wide/narrow ratio of a symbol's characters, which must lie
// closer to 2 to 3.5 than any one character's.
class SymbolRatio {
public:
    void Add(const PatternFit& fit);
    bool Fits() const;

private:
    float sum_ = 0.0f;
    int32_t count_ = 0;
};

// The length rules a text must pass whatever its symbology.
bool LengthFits(const std::string& text, const DecodeOptions& options);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_NARROW_WIDE_H
