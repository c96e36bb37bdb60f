// SPDX-License-Identifier: Apache-2.0
// Code 39 over real element widths: '*' start and stop, nine elements per
// character with three wide, the optional mod-43 check character and the
// full-ASCII conversion.
#include <string>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/code39_full_ascii.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// Characters in the order of their values (the check character is the sum
// of the values mod 43), then the start/stop character '*'.
const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// Narrow/wide patterns of ISO/IEC 16388, bar first, in the order of kChars.
const uint32_t kMasks[] = {
    WideMask("nnnwwnwnn"), WideMask("wnnwnnnnw"), WideMask("nnwwnnnnw"), WideMask("wnwwnnnnn"),  // 0-3
    WideMask("nnnwwnnnw"), WideMask("wnnwwnnnn"), WideMask("nnwwwnnnn"), WideMask("nnnwnnwnw"),  // 4-7
    WideMask("wnnwnnwnn"), WideMask("nnwwnnwnn"),                                                // 8-9
    WideMask("wnnnnwnnw"), WideMask("nnwnnwnnw"), WideMask("wnwnnwnnn"), WideMask("nnnnwwnnw"),  // A-D
    WideMask("wnnnwwnnn"), WideMask("nnwnwwnnn"), WideMask("nnnnnwwnw"), WideMask("wnnnnwwnn"),  // E-H
    WideMask("nnwnnwwnn"), WideMask("nnnnwwwnn"), WideMask("wnnnnnnww"), WideMask("nnwnnnnww"),  // I-L
    WideMask("wnwnnnnwn"), WideMask("nnnnwnnww"), WideMask("wnnnwnnwn"), WideMask("nnwnwnnwn"),  // M-P
    WideMask("nnnnnnwww"), WideMask("wnnnnnwwn"), WideMask("nnwnnnwwn"), WideMask("nnnnwnwwn"),  // Q-T
    WideMask("wwnnnnnnw"), WideMask("nwwnnnnnw"), WideMask("wwwnnnnnn"), WideMask("nwnnwnnnw"),  // U-X
    WideMask("wwnnwnnnn"), WideMask("nwwnwnnnn"),                                                // Y-Z
    WideMask("nwnnnnwnw"), WideMask("wwnnnnwnn"), WideMask("nwwnnnwnn"),                         // - . space
    WideMask("nwnwnwnnn"), WideMask("nwnwnnnwn"), WideMask("nwnnnwnwn"), WideMask("nnnwnwnwn"),  // $ / + %
    WideMask("nwnnwnwnn"),                                                                       // *
};
constexpr size_t kCharCount = sizeof kMasks / sizeof kMasks[0];
static_assert(sizeof kChars - 1 == kCharCount, "one pattern per Code 39 character");
constexpr int32_t kStar = static_cast<int32_t>(kCharCount) - 1;
constexpr int32_t kModulus = 43;

constexpr size_t kCharElements = 9;
constexpr size_t kWideElements = 3;  // of every character
constexpr size_t kCharStep = 10;  // the character and the gap behind it
// Fewest characters read, as the engine has them: two between start and
// stop; without start and stop characters shorter reads are too easily
// chance patterns.
constexpr size_t kMinCharsStartStop = 2;
constexpr size_t kMinCharsNoStartStop = 7;

// A character's length in narrow widths: six narrow and three wide
// elements and its gap.
float CharNarrowWidths(const PatternFit& fit) { return 7.0f + 3.0f * fit.wide / fit.narrow; }

// The check character's rule: the last character is the sum of the values
// before it mod 43. '*' has no value.
bool CheckFits(const std::vector<CharRead>& chars) {
    if (chars.size() < 2) return false;
    int32_t sum = 0;
    for (size_t i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i].value >= kModulus) return false;
        sum += chars[i].value;
    }
    return chars.back().value == sum % kModulus;
}

// Whether the character's pattern read backwards is the start/stop
// character's: without start and stop characters a symbol read from its end
// decodes too ('*' backwards is 'P'), and must not be reported so.
bool MirroredStar(int32_t value) {
    uint32_t mirrored = 0;
    for (size_t k = 0; k < kCharElements; ++k)
        if ((kMasks[value] >> k) & 1u) mirrored |= 1u << (kCharElements - 1 - k);
    return mirrored == kMasks[kStar];
}

}  // namespace

bool DecodeCode39(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    // Every character needs its nine elements and a space behind it.
    if (start + kCharElements >= line.count) return false;

    const bool need_start_stop = options.code39_need_start_stop;
    PatternFit first;
    if (need_start_stop) {
        // The start character alone first: most starts fail here, cheaply.
        // Then what it must have whatever the symbol's length, before the
        // whole table (whose best fit, where it is the star, is this one):
        // the least quiet zone, and a gap and a character behind it.
        if (!QuietZoneMayFit(line, start, kCharElements, kWideElements)) return false;
        const PatternFit star = FitPattern(line, start, kCharElements, &kMasks[kStar], 1);
        if (!star.ok() || !QuietZoneFits(line, start - 1, star, kAnyLength, true)) return false;
        if (start + kCharStep + kCharElements >= line.count || !GapFits(line[start + kCharStep - 1], star))
            return false;
        first = FitPattern(line, start, kCharElements, kMasks, kCharCount);
        if (first.pattern != kStar) return false;
    } else {
        first = FitPattern(line, start, kCharElements, kMasks, kCharCount);
        if (!first.ok()) return false;
    }

    std::vector<CharRead> chars;
    SymbolFits fits(kCharElements, kMasks, kCharCount);
    fits.Add(start, first);
    float symbol_narrow = CharNarrowWidths(first);
    if (!need_start_stop) chars.push_back({first.pattern, start, first.confidence});
    PatternFit previous = first;
    size_t last = start;  // first element of the last character read
    bool stopped = false;
    for (size_t pos = start + kCharStep; pos + kCharElements < line.count; pos += kCharStep) {
        if (!GapFits(line[pos - 1], previous)) break;
        const PatternFit fit = FitPattern(line, pos, kCharElements, kMasks, kCharCount);
        if (!fit.ok() || !SameScale(fit, previous)) break;
        last = pos;
        previous = fit;
        fits.Add(pos, fit);
        symbol_narrow += CharNarrowWidths(fit);
        if (need_start_stop && fit.pattern == kStar) {
            stopped = true;
            break;
        }
        chars.push_back({fit.pattern, pos, fit.confidence});
    }
    if (need_start_stop && !stopped) return false;
    if (chars.size() < (need_start_stop ? kMinCharsStartStop : kMinCharsNoStartStop) || !fits.Agree(line)) return false;
    if (!need_start_stop && MirroredStar(chars.front().value) && MirroredStar(chars.back().value)) return false;

    const size_t end = last + kCharElements;
    // Only the stars are unique to a symbol's ends; without them the end of
    // the line stands in for no quiet zone.
    if (!QuietZoneFits(line, start - 1, first, symbol_narrow, need_start_stop) ||
        !QuietZoneFits(line, end, previous, symbol_narrow, need_start_stop))
        return false;

    // Without start/stop characters a symbol's own stars are text, and the
    // check character stands before the closing one.
    size_t data_first = 0, data_end = chars.size();
    if (!need_start_stop && chars.size() >= 2 && chars.front().value == kStar && chars.back().value == kStar) {
        data_first = 1;
        data_end = chars.size() - 1;
    }
    bool checked = false;
    std::string text;
    if (options.code39_check_character) {
        const std::vector<CharRead> data(chars.begin() + static_cast<std::ptrdiff_t>(data_first),
                                         chars.begin() + static_cast<std::ptrdiff_t>(data_end));
        if (!CheckFits(data)) return false;
        checked = true;
        for (size_t i = 0; i < chars.size(); ++i)
            if (i + 1 != data_end) text += kChars[chars[i].value];
    } else {
        for (const CharRead& c : chars) text += kChars[c.value];
    }
    if (!LengthFits(text, options)) return false;
    if (options.code39_full_ascii) text = symbology::FullAsciiOrSame(text);

    read->type = symbology::kCode39Name;
    read->text = text;
    read->first = start;
    read->end = end;
    read->chars = chars;
    read->checked = checked;
    read->gs1 = false;
    return true;
}

}  // namespace grey
}  // namespace barcode
