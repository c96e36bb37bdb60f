// SPDX-License-Identifier: Apache-2.0
// Code 11 over real element widths: start and stop characters of one
// pattern, five elements and a narrow gap per character, the check
// characters C (and K where the symbol has it) verified and removed.
#include <string>
#include <utility>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/code11.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// Narrow/wide patterns of 0-9, "-" and the start/stop character, bar first.
const uint32_t kMasks[] = {
    WideMask("nnnnw"), WideMask("wnnnw"), WideMask("nwnnw"), WideMask("wwnnn"), WideMask("nnwnw"),
    WideMask("wnwnn"), WideMask("nwwnn"), WideMask("nnnww"), WideMask("wnnwn"), WideMask("wnnnn"),
    WideMask("nnwnn"), WideMask("nnwwn"),
};
constexpr size_t kCharCount = sizeof kMasks / sizeof kMasks[0];
constexpr int32_t kStartStop = static_cast<int32_t>(kCharCount) - 1;
static_assert(kStartStop == symbology::code11::kDash + 1, "the digits, the dash, then start/stop");

constexpr size_t kCharElements = 5;
constexpr size_t kCharStep = 6;  // the character and the gap behind it
// Data and at least one check character between start and stop: a shorter
// symbol's check is too easily met by chance.
constexpr size_t kMinChars = 3;

// A character's length in narrow widths, with its gap.
float CharNarrowWidths(const PatternFit& fit, int32_t value) {
    int wide = 0;
    for (size_t k = 0; k < kCharElements; ++k) wide += (kMasks[value] >> k) & 1u;
    return static_cast<float>(kCharStep - wide) + static_cast<float>(wide) * fit.wide / fit.narrow;
}

}  // namespace

bool DecodeCode11(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    if (start + kCharElements >= line.count) return false;
    // The start character alone first: most starts fail here, cheaply.
    if (!FitPattern(line, start, kCharElements, &kMasks[kStartStop], 1).ok()) return false;
    const PatternFit first = FitPattern(line, start, kCharElements, kMasks, kCharCount);
    if (first.pattern != kStartStop) return false;

    std::vector<CharRead> chars;
    SymbolFits fits(kCharElements, kMasks, kCharCount);
    fits.Add(start, first);
    float symbol_narrow = CharNarrowWidths(first, kStartStop);
    PatternFit previous = first;
    size_t last = start;
    bool stopped = false;
    for (size_t pos = start + kCharStep; pos + kCharElements < line.count; pos += kCharStep) {
        if (!GapFits(line[pos - 1], previous)) break;
        const PatternFit fit = FitPattern(line, pos, kCharElements, kMasks, kCharCount);
        if (!fit.ok() || !SameScale(fit, previous)) break;
        last = pos;
        previous = fit;
        fits.Add(pos, fit);
        symbol_narrow += CharNarrowWidths(fit, fit.pattern);
        if (fit.pattern == kStartStop) {
            stopped = true;
            break;
        }
        chars.push_back({fit.pattern, pos, fit.confidence});
    }
    if (!stopped || chars.size() < kMinChars || !fits.Agree(line)) return false;
    const size_t end = last + kCharElements;
    // Its few patterns recur in other print, so the end of the line stands
    // in for no quiet zone.
    if (!QuietZoneFits(line, start - 1, first, symbol_narrow, false) ||
        !QuietZoneFits(line, end, previous, symbol_narrow, false))
        return false;

    std::vector<int32_t> values;
    for (const CharRead& c : chars) values.push_back(c.value);
    const size_t checks = symbology::code11::CheckCount(values);
    if (checks == 0) return false;
    std::string text;
    for (size_t i = 0; i + checks < values.size(); ++i)
        text += values[i] == symbology::code11::kDash ? '-' : static_cast<char>('0' + values[i]);
    if (!LengthFits(text, options)) return false;

    CheckedRead(symbology::kCode11Name, text, start, end, std::move(chars), read);
    return true;
}

}  // namespace grey
}  // namespace barcode
