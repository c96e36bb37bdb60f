// SPDX-License-Identifier: Apache-2.0
// What the narrow/wide decoders (Code 39, 2 of 5, Codabar) share: fitting a
// character's real element widths to its patterns (narrow and wide told apart
// per character, ink spread taken out), scale and gap checks between
// characters, and the quiet-zone test in narrow elements.
#ifndef BARCODE_GREY_DECODERS_NARROW_WIDE_H
#define BARCODE_GREY_DECODERS_NARROW_WIDE_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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

// Fits the n widths from line[first] (bars and spaces alternating) to each
// of the masks, every one with at least one wide and one narrow element, with
// the ink spread that makes bars wider and spaces narrower estimated from
// them. Returns the pattern that fits best with a wide/narrow ratio of 2 to
// 3.5 (loosely: see SymbolFits) and a clear gap between the widest narrow
// and the narrowest wide element; pattern -1 when none does. The caller
// keeps first + n within line.count.
PatternFit FitPattern(const ElementLine& line, size_t first, size_t n, const uint32_t* masks, size_t mask_count);
// The same with the ink spread given rather than estimated, and looser
// limits: narrow and wide need only stay apart.
PatternFit FitPatternWithSpread(const ElementLine& line, size_t first, size_t n, const uint32_t* masks,
                                size_t mask_count, float spread);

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

// Whether the light run line[index] is wide enough to be the quiet zone of
// a symbol symbol_narrow narrow widths long: ten narrow widths for a short
// symbol, down to five for a long one, as photographs are often cropped
// close. With at_border, a run that reaches the end of the line (element 0
// or the last) passes whatever its width: the picture ends there, and a
// symbol with unique start and stop characters cannot be part of another.
bool QuietZoneFits(const ElementLine& line, size_t index, const PatternFit& fit, float symbol_narrow,
                   bool at_border);
// A symbol_narrow for QuietZoneFits that asks for the least quiet zone a
// symbol of any length needs.
constexpr float kAnyLength = std::numeric_limits<float>::infinity();
// False only where QuietZoneFits(line, first - 1, fit, kAnyLength, true)
// fails for every fit a FitPattern of the n elements from line[first] (a
// bar, n odd) with wide of them wide can pass, from the widths alone: a cheap
// rejection of a start before its fit.
bool QuietZoneMayFit(const ElementLine& line, size_t first, size_t n, size_t wide);

// What the characters of one symbol must share. Their mean wide/narrow ratio
// lies closer to 2 to 3.5 than any one character's. And their ink spread is
// one, a property of the print: every character, fitted again with the
// symbol's median spread, keeps its pattern (blur at small modules can make
// a character fit a wrong pattern, but only with a spread of its own).
class SymbolFits {
public:
    // Every character is n elements (bars and spaces alternating) fitted to masks.
    SymbolFits(size_t n, const uint32_t* masks, size_t mask_count) : n_(n), masks_(masks), mask_count_(mask_count) {}
    void Add(size_t first, const PatternFit& fit);
    bool Agree(const ElementLine& line) const;

private:
    struct Fitted {
        size_t first;
        int32_t pattern;
        float spread;
    };
    size_t n_;
    const uint32_t* masks_;
    size_t mask_count_;
    float ratio_sum_ = 0.0f;
    std::vector<Fitted> chars_;
};

// The length rules a text must pass whatever its symbology.
bool LengthFits(const std::string& text, const DecodeOptions& options);

// Whether both quiet zones of the symbol from line[first] to line[end - 1]
// fit (QuietZoneFits, never at the line's end), at the scales of its first
// and last characters.
bool BothQuietZonesFit(const ElementLine& line, size_t first, size_t end, const PatternFit& first_fit,
                       const PatternFit& last_fit);

// Fills *read with a checked symbol of no GS1 data.
void CheckedRead(const char* type, std::string text, size_t first, size_t end, std::vector<CharRead> chars,
                 SymbolRead* read);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_NARROW_WIDE_H
