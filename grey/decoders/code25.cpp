// SPDX-License-Identifier: Apache-2.0
// 2 of 5 over real element widths: interleaved (a digit in the bars and the
// next in the spaces of each ten elements) and the engine's plain layout
// (five elements and a gap per digit), both between the start pattern (bar,
// space, bar, space, all narrow) and the stop (wide bar, narrow space, bar);
// and industrial and IATA 2 of 5, a digit in five bars with narrow spaces.
#include <algorithm>
#include <cstring>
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

const PairMasks kPairMasks;
const BarMasks kBarMasks;

// A 2 of 5 layout: its start and stop patterns ('n'/'w', the spaces behind
// the start's bars included), its characters (elements elements each, the
// best of masks: one digit, or with pairs an interleaved pair, value
// 10 * first + second), whether only even digit counts are read, its type.
struct Layout {
    const char* start;
    const char* stop;
    size_t elements;
    const uint32_t* masks;
    size_t mask_count;
    bool pairs;
    bool even;
    const char* type;
};
// Interleaved: ten elements per pair. The plain layout: a digit's five
// elements and the narrow gap behind it, which joins the fit: digits whose
// wide elements are both spaces have no other narrow space to measure the
// ink spread by; even counts, as the engine reads it. Industrial and IATA:
// five bars and their narrow spaces.
const Layout kInterleaved = {"nnnn", "wnn", 10, kPairMasks.masks, kDigits * kDigits, true, true,
                             symbology::kCode25Name};
const Layout kPlain = {"nnnn", "wnn", 6, kDigitMasks, kDigits, false, true, symbology::kCode25NiName};
const Layout kIndustrial = {"wnwnnn", "wnnnw", 10, kBarMasks.masks, kDigits, false, false,
                            symbology::kCode25IndustrialName};
const Layout kIata = {"nnnn", "wnn", 10, kBarMasks.masks, kDigits, false, false, symbology::kCode25IataName};

// Fewer digits are too easily found in other print (the engine's rule).
constexpr size_t kMinDigits = 4;

// Whether the elements from line[first] are narrow and wide as pattern
// says, at the scale of fit.
bool ElementsFit(const ElementLine& line, size_t first, const char* pattern, const PatternFit& fit) {
    for (size_t k = 0; pattern[k] != '\0'; ++k) {
        const size_t i = first + k;
        if (i >= line.count) return false;
        const float w = i % 2 == 1 ? fit.Bar(line[i]) : fit.Space(line[i]);
        if (!(pattern[k] == 'w' ? IsWide(w, fit) : IsNarrow(w, fit))) return false;
    }
    return true;
}

// A quick look before any fit, which most starts fail: behind a light run
// several times as wide, a start of narrow elements alone has them of about
// one width (ink spread may make bars twice the spaces); one with wide bars
// has them no narrower than its narrow elements (blur thins a narrow bar
// between wide ones, so their widths are left to the fit).
bool StartPossible(const ElementLine& line, size_t start, const char* pattern) {
    const size_t n = std::strlen(pattern);
    if (line.widths == nullptr || start < 1 || start % 2 != 1 || start + n >= line.count) return false;
    float least = std::numeric_limits<float>::max(), most = 0.0f, narrowest_wide = least;
    bool wide = false;
    for (size_t k = 0; k < n; ++k) {
        if (pattern[k] == 'w') {
            wide = true;
            narrowest_wide = std::min(narrowest_wide, line[start + k]);
        } else {
            least = std::min(least, line[start + k]);
            most = std::max(most, line[start + k]);
        }
    }
    const bool widths = wide ? narrowest_wide >= most : most <= 2.5f * least;
    return widths && line[start - 1] >= 0.75f * line.Sum(start, n);
}

bool Decode(const ElementLine& line, size_t start, const Layout& layout, const DecodeOptions& options,
            SymbolRead* read) {
    if (read == nullptr || !StartPossible(line, start, layout.start)) return false;
    const size_t n = layout.elements;

    std::vector<CharRead> digits;
    SymbolFits fits(n, layout.masks, layout.mask_count);
    PatternFit first, last;
    size_t pos = start + std::strlen(layout.start);
    for (; pos + n < line.count; pos += n) {
        const PatternFit fit = FitPattern(line, pos, n, layout.masks, layout.mask_count);
        if (!fit.ok() || (last.ok() && !SameScale(fit, last))) break;
        if (!last.ok()) {
            if (!ElementsFit(line, start, layout.start, fit)) return false;
            first = fit;
        }
        last = fit;
        fits.Add(pos, fit);
        if (layout.pairs) {
            digits.push_back({fit.pattern / 10, pos, fit.confidence});
            digits.push_back({fit.pattern % 10, pos + 1, fit.confidence});
        } else {
            digits.push_back({fit.pattern, pos, fit.confidence});
        }
    }
    if (!last.ok()) return false;

    // The stop pattern, and after it the quiet zone.
    if (digits.size() < kMinDigits || (layout.even && digits.size() % 2 != 0)) return false;
    const size_t end = pos + std::strlen(layout.stop);
    if (end >= line.count || !ElementsFit(line, pos, layout.stop, last) || !fits.Agree(line)) return false;
    const float symbol_narrow = line.Sum(start, end - start) / ((first.narrow + last.narrow) / 2.0f);
    // The start pattern also occurs among the digits of a longer symbol, so
    // the end of the line stands in for no quiet zone.
    if (!QuietZoneFits(line, start - 1, first, symbol_narrow, false) ||
        !QuietZoneFits(line, end, last, symbol_narrow, false))
        return false;
    std::string text;
    for (const CharRead& d : digits) text += static_cast<char>('0' + d.value);
    if (!LengthFits(text, options)) return false;
    read->type = layout.type;
    read->text = text;
    read->first = start;
    read->end = end;
    read->chars = std::move(digits);
    read->checked = false;
    read->gs1 = false;
    return true;
}

}  // namespace

bool DecodeCode25Interleaved(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return Decode(line, start, kInterleaved, options, read);
}

bool DecodeCode25NonInterleaved(const ElementLine& line, size_t start, const DecodeOptions& options,
                                SymbolRead* read) {
    return Decode(line, start, kPlain, options, read);
}

bool DecodeCode25Industrial(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return Decode(line, start, kIndustrial, options, read);
}

bool DecodeCode25Iata(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return Decode(line, start, kIata, options, read);
}

}  // namespace grey
}  // namespace barcode
