// SPDX-License-Identifier: Apache-2.0
// Codabar over real element widths: a start letter A to D, data characters
// of seven elements each, a stop letter A to D; the letters stay in the text
// as the engine writes them (start a to d, stop t, n, * or e).
#include <algorithm>
#include <cstdint>
#include <string>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

const char kChars[] = "0123456789-$:/.+ABCD";
// Narrow/wide patterns of EN 798, bar first, in the order of kChars.
constexpr uint32_t kMasks[] = {
    WideMask("nnnnnww"), WideMask("nnnnwwn"), WideMask("nnnwnnw"), WideMask("wwnnnnn"),  // 0-3
    WideMask("nnwnnwn"), WideMask("wnnnnwn"), WideMask("nwnnnnw"), WideMask("nwnnwnn"),  // 4-7
    WideMask("nwwnnnn"), WideMask("wnnwnnn"), WideMask("nnnwwnn"), WideMask("nnwwnnn"),  // 8 9 - $
    WideMask("wnnnwnw"), WideMask("wnwnnnw"), WideMask("wnwnwnn"), WideMask("nnwnwnw"),  // : / . +
    WideMask("nnwwnwn"), WideMask("nwnwnnw"), WideMask("nnnwnww"), WideMask("nnnwwwn"),  // A-D
};
constexpr size_t kCharCount = sizeof kMasks / sizeof kMasks[0];
static_assert(sizeof kChars - 1 == kCharCount, "one pattern per Codabar character");
constexpr int32_t kFirstLetter = 16;  // A; the letters are start and stop characters
const char kStopText[] = "tn*e";      // how the engine writes stop A to D

constexpr size_t kCharElements = 7;
constexpr size_t kLetterWide = 3;  // wide elements of each start letter
constexpr size_t kCharStep = 8;  // the character and the gap behind it

bool IsLetter(int32_t value) { return value >= kFirstLetter; }

// Each start letter has one wide bar and one narrow space. A fit needs every
// wide element of a class wider than its narrow ones (one ink spread shifts
// a class alike), so a letter fits only where its wide bar is strictly the
// widest of the character's four bars and its narrow space strictly the
// narrowest of its three spaces. Those two places name one letter at most:
// letter_at[bar][space] (bars and spaces counted from 0), -1 for none.
struct LetterPlaces {
    int8_t letter_at[4][3];
};
constexpr LetterPlaces MakeLetterPlaces() {
    LetterPlaces p{};
    for (auto& bars : p.letter_at)
        for (int8_t& l : bars) l = -1;
    for (int32_t l = 0; l < 4; ++l) {
        int32_t bar = -1, space = -1, wide_bars = 0, narrow_spaces = 0;
        for (int32_t k = 0; k < static_cast<int32_t>(kCharElements); ++k) {
            const bool wide = (kMasks[kFirstLetter + l] >> k) & 1u;
            if (k % 2 == 0 && wide) bar = k / 2, ++wide_bars;
            if (k % 2 == 1 && !wide) space = k / 2, ++narrow_spaces;
        }
        if (wide_bars != 1 || narrow_spaces != 1 || p.letter_at[bar][space] != -1) return LetterPlaces{};
        p.letter_at[bar][space] = static_cast<int8_t>(l);
    }
    return p;
}
constexpr LetterPlaces kLetterPlaces = MakeLetterPlaces();
static_assert(kLetterPlaces.letter_at[1][0] == 0 && kLetterPlaces.letter_at[3][2] == 1,
              "each start letter has one wide bar and one narrow space, at places of its own");

// The one letter whose wide bar and narrow space the widths from
// line[start] allow, or -1: where none is, FitPattern over the four letters
// fits none. (Widths that are no lengths may name one; the fit rejects them.)
int32_t LetterCandidate(const ElementLine& line, size_t start) {
    const float* w = line.widths + start;
    int32_t space;
    if (w[1] < w[3] && w[1] < w[5]) space = 0;
    else if (w[5] < w[1] && w[5] < w[3]) space = 2;
    else if (w[3] < w[1] && w[3] < w[5]) space = 1;
    else return -1;
    int32_t bar = 0;
    bool alone = true;
    for (int32_t b = 1; b < 4; ++b) {
        if (w[2 * b] > w[2 * bar]) bar = b, alone = true;
        else if (w[2 * b] == w[2 * bar]) alone = false;
    }
    return alone ? kLetterPlaces.letter_at[bar][space] : -1;
}

}  // namespace

bool DecodeCodabar(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    // Room for the start letter, the fewest data characters the options
    // and the text's length allow (one at least) and the stop letter.
    const int64_t least_data = std::max<int64_t>({1, options.min_codabar_data, int64_t{options.min_length} - 2});
    if (static_cast<int64_t>(start) + (least_data + 1) * static_cast<int64_t>(kCharStep) +
            static_cast<int64_t>(kCharElements) >= static_cast<int64_t>(line.count))
        return false;

    // The start letter alone first: most starts fail here, cheaply.
    const int32_t letter = LetterCandidate(line, start);
    if (letter < 0 || !QuietZoneMayFit(line, start, kCharElements, kLetterWide)) return false;
    const PatternFit first = FitPattern(line, start, kCharElements, &kMasks[kFirstLetter + letter], 1);
    if (!first.ok()) return false;
    // Then what the start must have whatever the symbol's length, before
    // the whole table (whose best fit, where it is a letter, is this one):
    // the least quiet zone, and a gap behind it.
    if (!QuietZoneFits(line, start - 1, first, kAnyLength, true)) return false;
    if (!GapFits(line[start + kCharStep - 1], first)) return false;
    const PatternFit best = FitPattern(line, start, kCharElements, kMasks, kCharCount);
    if (!IsLetter(best.pattern)) return false;

    std::vector<CharRead> chars;
    SymbolFits fits(kCharElements, kMasks, kCharCount);
    fits.Add(start, best);
    PatternFit previous = best;
    PatternFit stop;
    size_t last = start;
    for (size_t pos = start + kCharStep; pos + kCharElements < line.count; pos += kCharStep) {
        if (!GapFits(line[pos - 1], previous)) return false;
        const PatternFit fit = FitPattern(line, pos, kCharElements, kMasks, kCharCount);
        if (!fit.ok() || !SameScale(fit, previous)) return false;
        previous = fit;
        last = pos;
        fits.Add(pos, fit);
        if (IsLetter(fit.pattern)) {
            stop = fit;
            break;
        }
        chars.push_back({fit.pattern, pos, fit.confidence});
    }
    if (!stop.ok() || static_cast<int64_t>(chars.size()) < options.min_codabar_data || chars.empty() ||
        !fits.Agree(line))
        return false;

    const size_t end = last + kCharElements;
    // The symbol's length in narrow widths, at the mean scale of its ends.
    const float symbol_narrow = line.Sum(start, end - start) / ((best.narrow + stop.narrow) / 2.0f);
    if (!QuietZoneFits(line, start - 1, best, symbol_narrow, true) ||
        !QuietZoneFits(line, end, stop, symbol_narrow, true))
        return false;

    std::string text(1, static_cast<char>('a' + (best.pattern - kFirstLetter)));
    for (const CharRead& c : chars) text += kChars[c.value];
    text += kStopText[stop.pattern - kFirstLetter];
    if (!LengthFits(text, options)) return false;

    read->type = symbology::kCodabarName;
    read->text = text;
    read->first = start;
    read->end = end;
    read->chars = chars;
    read->checked = false;
    read->gs1 = false;
    return true;
}

}  // namespace grey
}  // namespace barcode
