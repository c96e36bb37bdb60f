// SPDX-License-Identifier: Apache-2.0
// MSI over real element widths: a wide bar and narrow space to start, four
// bar/space pairs per digit (wide bar first for a one bit, most significant
// first), narrow bar, wide space and narrow bar to stop; the check digits
// the options name verified and removed.
#include <string>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/msi.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// The digits' masks: bit b of the digit (from the most significant) wide
// bar then narrow space when set, narrow bar then wide space when clear.
// with_start: the start's wide bar and narrow space before them.
struct DigitMasks {
    uint32_t masks[10];
    uint32_t with_start[10];
    DigitMasks() {
        for (uint32_t d = 0; d < 10; ++d) {
            uint32_t m = 0;
            for (uint32_t b = 0; b < 4; ++b) m |= ((d >> (3 - b)) & 1u) ? 1u << (2 * b) : 1u << (2 * b + 1);
            masks[d] = m;
            with_start[d] = 1u | m << 2;
        }
    }
};

constexpr size_t kDigitElements = 8;
constexpr size_t kStopElements = 3;
// Data and check digits together; fewer are too easily found in other print.
constexpr size_t kMinDigits = 4;

bool StopFits(const ElementLine& line, size_t pos, const PatternFit& fit) {
    return pos + kStopElements < line.count && IsNarrow(fit.Bar(line[pos]), fit) &&
           IsWide(fit.Space(line[pos + 1]), fit) && IsNarrow(fit.Bar(line[pos + 2]), fit);
}

// The checks to try: the one the options name, or every kind in order.
std::vector<symbology::msi::Check> ChecksToTry(const DecodeOptions& options) {
    using symbology::msi::Check;
    if (options.msi_check >= 0 && options.msi_check <= static_cast<int32_t>(Check::kMod11Mod10))
        return {static_cast<Check>(options.msi_check)};
    return {Check::kMod10, Check::kMod10Mod10, Check::kMod11, Check::kMod11Mod10};
}

}  // namespace

bool DecodeMsi(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    if (start + 2 + kDigitElements + kStopElements >= line.count) return false;
    // A cheap look first: the start's bar wider than its space, ink spread
    // and all.
    if (!(line[start] > line[start + 1])) return false;
    static const DigitMasks digits;

    std::string text;
    std::vector<CharRead> chars;
    SymbolFits fits(kDigitElements, digits.masks, 10);
    PatternFit first, previous;
    size_t pos = start + 2;
    for (; pos + kDigitElements < line.count; pos += kDigitElements) {
        // The stop, behind which a quiet zone lies, ends the digits.
        if (previous.ok() && StopFits(line, pos, previous) && QuietZoneFits(line, pos + kStopElements, previous, 0.0f, false))
            break;
        // A 0 is four narrow bars and four wide spaces, whose ink spread
        // cannot be told from their ratio: the first digit is fitted with
        // the start, and a later one that fits nothing alone, or fits
        // as 0, or at another scale, with the spread of the digit before it.
        PatternFit fit;
        if (!previous.ok()) {
            fit = FitPattern(line, start, 2 + kDigitElements, digits.with_start, 10);
            first = fit;
        } else {
            fit = FitPattern(line, pos, kDigitElements, digits.masks, 10);
            if (!fit.ok() || fit.pattern == 0 || !SameScale(fit, previous))
                fit = FitPatternWithSpread(line, pos, kDigitElements, digits.masks, 10, previous.spread);
            if (fit.ok() && !SameScale(fit, previous)) return false;
        }
        if (!fit.ok()) return false;
        previous = fit;
        fits.Add(pos, fit);
        chars.push_back({fit.pattern, pos, fit.confidence});
        text += static_cast<char>('0' + fit.pattern);
    }
    if (!previous.ok() || chars.size() < kMinDigits || !StopFits(line, pos, previous) || !fits.Agree(line))
        return false;
    const size_t end = pos + kStopElements;
    const float symbol_narrow = line.Sum(start, end - start) / ((first.narrow + previous.narrow) / 2.0f);
    if (!QuietZoneFits(line, start - 1, first, symbol_narrow, false) ||
        !QuietZoneFits(line, end, previous, symbol_narrow, false))
        return false;

    std::string data;
    bool found = false;
    for (symbology::msi::Check kind : ChecksToTry(options))
        if (!found && symbology::msi::StripCheck(text, kind, &data)) found = true;
    if (!found || !LengthFits(data, options)) return false;

    read->type = symbology::kMsiName;
    read->text = data;
    read->first = start;
    read->end = end;
    read->chars = chars;
    read->checked = true;
    read->gs1 = false;
    return true;
}

}  // namespace grey
}  // namespace barcode
