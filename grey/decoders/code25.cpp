// SPDX-License-Identifier: Apache-2.0
// 2 of 5 over real element widths: interleaved (a digit in the bars and the
// next in the spaces of each ten elements) and the engine's plain layout
// (five elements and a gap per digit), both between the start pattern (bar,
// space, bar, space, all narrow) and the stop (wide bar, narrow space, bar);
// and industrial and IATA 2 of 5, a digit in five bars with narrow spaces.
#include <algorithm>
#include <limits>
#include <string>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// Narrow/wide patterns of the digits 0 to 9 (ISO/IEC 16390), two wide of five.
const uint32_t kDigitMasks[] = {
    WideMask("nnwwn"), WideMask("wnnnw"), WideMask("nwnnw"), WideMask("wwnnn"), WideMask("nnwnw"),
    WideMask("wnwnn"), WideMask("nwwnn"), WideMask("nnnww"), WideMask("wnnwn"), WideMask("nwnwn"),
};
constexpr size_t kDigits = sizeof kDigitMasks / sizeof kDigitMasks[0];
static_assert(kDigits == 10, "one pattern per digit");

// Masks of the ten elements of an interleaved pair, value 10 * first + second:
// the first digit's elements are the bars, the second's the spaces.
struct PairMasks {
    uint32_t masks[kDigits * kDigits];
    PairMasks() {
        for (size_t a = 0; a < kDigits; ++a)
            for (size_t b = 0; b < kDigits; ++b) {
                uint32_t m = 0;
                for (uint32_t k = 0; k < 5; ++k) {
                    if ((kDigitMasks[a] >> k) & 1u) m |= 1u << (2 * k);
                    if ((kDigitMasks[b] >> k) & 1u) m |= 1u << (2 * k + 1);
                }
                masks[a * kDigits + b] = m;
            }
    }
};

// Masks of a digit in bars alone (industrial and IATA 2 of 5): its five
// bars, each followed by a narrow space, the last of them the gap to the
// next digit.
struct BarMasks {
    uint32_t masks[kDigits];
    BarMasks() {
        for (size_t d = 0; d < kDigits; ++d) {
            masks[d] = 0;
            for (uint32_t k = 0; k < 5; ++k)
                if ((kDigitMasks[d] >> k) & 1u) masks[d] |= 1u << (2 * k);
        }
    }
};

// Start and stop patterns of the bars-only layouts, the spaces behind the
// start's bars included.
struct BarsOnlyLayout {
    const char* start;
    const char* stop;
    const char* type;
};
const BarsOnlyLayout kIndustrial = {"wnwnnn", "wnnnw", symbology::kCode25IndustrialName};
const BarsOnlyLayout kIata = {"nnnn", "wnn", symbology::kCode25IataName};

constexpr size_t kStartElements = 4;
constexpr size_t kStopElements = 3;
constexpr size_t kPairElements = 10;
constexpr size_t kPlainStep = 6;  // a plain digit's five elements and the narrow gap behind it
// Fewer digits are too easily found in other print (the engine's rule).
constexpr size_t kMinDigits = 4;

// The start pattern at the scale of the first character read.
bool StartFits(const ElementLine& line, size_t start, const PatternFit& fit) {
    for (size_t i = start; i < start + kStartElements; ++i)
        if (!IsNarrow(i % 2 == 1 ? fit.Bar(line[i]) : fit.Space(line[i]), fit)) return false;
    return true;
}

// The stop pattern at pos, at the scale of the last character read.
bool StopFits(const ElementLine& line, size_t pos, const PatternFit& fit) {
    return IsWide(fit.Bar(line[pos]), fit) && IsNarrow(fit.Space(line[pos + 1]), fit) &&
           IsNarrow(fit.Bar(line[pos + 2]), fit);
}

// Whether the n elements from line[first] are narrow and wide as pattern
// says ('n'/'w'), at the scale of fit.
bool ElementsFit(const ElementLine& line, size_t first, const char* pattern, const PatternFit& fit) {
    for (size_t k = 0; pattern[k] != '\0'; ++k) {
        const size_t i = first + k;
        if (i >= line.count) return false;
        const float w = i % 2 == 1 ? fit.Bar(line[i]) : fit.Space(line[i]);
        if (!(pattern[k] == 'w' ? IsWide(w, fit) : IsNarrow(w, fit))) return false;
    }
    return true;
}

// The checks after the digits: stop pattern at pos (stop_elements long,
// as the caller tested it), quiet zones, length rules; fills *read.
bool Finish(const ElementLine& line, size_t start, size_t pos, size_t stop_elements, bool stop_fits,
            const PatternFit& first, const PatternFit& last, const SymbolFits& fits, std::vector<CharRead> digits,
            const char* type, bool even, const DecodeOptions& options, SymbolRead* read) {
    if (digits.size() < kMinDigits || (even && digits.size() % 2 != 0)) return false;
    if (pos + stop_elements >= line.count || !stop_fits || !fits.Agree(line)) return false;
    const size_t end = pos + stop_elements;
    const float symbol_narrow = line.Sum(start, end - start) / ((first.narrow + last.narrow) / 2.0f);
    // The start pattern also occurs among the digits of a longer symbol, so
    // the end of the line stands in for no quiet zone.
    if (!QuietZoneFits(line, start - 1, first, symbol_narrow, false) ||
        !QuietZoneFits(line, end, last, symbol_narrow, false))
        return false;
    std::string text;
    for (const CharRead& d : digits) text += static_cast<char>('0' + d.value);
    if (!LengthFits(text, options)) return false;
    read->type = type;
    read->text = text;
    read->first = start;
    read->end = end;
    read->chars = std::move(digits);
    read->checked = false;
    read->gs1 = false;
    return true;
}

// A quick look before any fit, which most starts fail: four elements of
// about one width (ink spread may make bars twice the spaces) behind a light
// run several times as wide.
bool StartPossible(const ElementLine& line, size_t start) {
    if (line.widths == nullptr || start < 1 || start % 2 != 1 || start + kStartElements >= line.count) return false;
    float least = line[start], most = line[start];
    for (size_t i = start + 1; i < start + kStartElements; ++i) {
        least = std::min(least, line[i]);
        most = std::max(most, line[i]);
    }
    return most <= 2.5f * least && line[start - 1] >= 0.75f * line.Sum(start, kStartElements);
}

// A quick look at a bars-only start before any fit: its wide bars wider
// than its narrow elements, behind a light run most of its length.
bool BarsOnlyStartPossible(const ElementLine& line, size_t start, const BarsOnlyLayout& layout) {
    const size_t n = std::char_traits<char>::length(layout.start);
    if (line.widths == nullptr || start < 1 || start % 2 != 1 || start + n >= line.count) return false;
    float narrowest_wide = std::numeric_limits<float>::max(), widest_narrow = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        if (layout.start[k] == 'w') narrowest_wide = std::min(narrowest_wide, line[start + k]);
        else widest_narrow = std::max(widest_narrow, line[start + k]);
    }
    if (narrowest_wide < widest_narrow) return false;
    return line[start - 1] >= 0.75f * line.Sum(start, n);
}

bool DecodeBarsOnly(const ElementLine& line, size_t start, const BarsOnlyLayout& layout, const DecodeOptions& options,
                    SymbolRead* read) {
    if (read == nullptr || !BarsOnlyStartPossible(line, start, layout)) return false;
    static const BarMasks bars;
    const size_t start_elements = std::char_traits<char>::length(layout.start);
    const size_t stop_elements = std::char_traits<char>::length(layout.stop);

    std::vector<CharRead> digits;
    SymbolFits fits(kPairElements, bars.masks, kDigits);
    PatternFit first, previous;
    size_t pos = start + start_elements;
    for (; pos + kPairElements < line.count; pos += kPairElements) {
        const PatternFit fit = FitPattern(line, pos, kPairElements, bars.masks, kDigits);
        if (!fit.ok() || (previous.ok() && !SameScale(fit, previous))) break;
        if (!previous.ok()) {
            if (!ElementsFit(line, start, layout.start, fit)) return false;
            first = fit;
        }
        previous = fit;
        fits.Add(pos, fit);
        digits.push_back({fit.pattern, pos, fit.confidence});
    }
    if (!previous.ok()) return false;
    const bool stop = ElementsFit(line, pos, layout.stop, previous);
    return Finish(line, start, pos, stop_elements, stop, first, previous, fits, std::move(digits), layout.type, false,
                  options, read);
}

}  // namespace

bool DecodeCode25Industrial(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeBarsOnly(line, start, kIndustrial, options, read);
}

bool DecodeCode25Iata(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeBarsOnly(line, start, kIata, options, read);
}

bool DecodeCode25Interleaved(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || !StartPossible(line, start)) return false;
    static const PairMasks pairs;
    constexpr size_t kPairs = sizeof pairs.masks / sizeof pairs.masks[0];

    std::vector<CharRead> digits;
    SymbolFits fits(kPairElements, pairs.masks, kPairs);
    PatternFit first, previous;
    size_t pos = start + kStartElements;
    for (; pos + kPairElements < line.count; pos += kPairElements) {
        const PatternFit fit = FitPattern(line, pos, kPairElements, pairs.masks, kPairs);
        if (!fit.ok() || (previous.ok() && !SameScale(fit, previous))) break;
        if (!previous.ok()) {
            if (!StartFits(line, start, fit)) return false;
            first = fit;
        }
        previous = fit;
        fits.Add(pos, fit);
        digits.push_back({fit.pattern / 10, pos, fit.confidence});
        digits.push_back({fit.pattern % 10, pos + 1, fit.confidence});
    }
    if (!previous.ok()) return false;
    const bool stop = pos + kStopElements < line.count && StopFits(line, pos, previous);
    return Finish(line, start, pos, kStopElements, stop, first, previous, fits, std::move(digits),
                  symbology::kCode25Name, true, options, read);
}

bool DecodeCode25NonInterleaved(const ElementLine& line, size_t start, const DecodeOptions& options,
                                SymbolRead* read) {
    if (read == nullptr || !StartPossible(line, start)) return false;

    std::vector<CharRead> digits;
    SymbolFits fits(kPlainStep, kDigitMasks, kDigits);
    PatternFit first, previous;
    size_t pos = start + kStartElements;
    for (; pos + kPlainStep < line.count; pos += kPlainStep) {
        // The narrow gap joins the fit: digits whose wide elements are both
        // spaces have no other narrow space to measure the ink spread by.
        const PatternFit fit = FitPattern(line, pos, kPlainStep, kDigitMasks, kDigits);
        if (!fit.ok()) break;
        if (previous.ok() && !SameScale(fit, previous)) break;
        if (!previous.ok()) {
            if (!StartFits(line, start, fit)) return false;
            first = fit;
        }
        previous = fit;
        fits.Add(pos, fit);
        digits.push_back({fit.pattern, pos, fit.confidence});
    }
    if (!previous.ok()) return false;
    const bool stop = pos + kStopElements < line.count && StopFits(line, pos, previous);
    return Finish(line, start, pos, kStopElements, stop, first, previous, fits, std::move(digits),
                  symbology::kCode25NiName, true, options, read);
}

}  // namespace grey
}  // namespace barcode
