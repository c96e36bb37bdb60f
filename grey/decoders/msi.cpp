// SPDX-License-Identifier: Apache-2.0
// MSI over real element widths: a wide bar and narrow space to start, four
// bar/space pairs per digit (wide bar first for a one bit, most significant
// first), narrow bar, wide space and narrow bar to stop; the check digits
// the options name verified and removed.
#include <string>
#include <utility>

#include "bit_pairs.h"
#include "decoders.h"
#include "symbology/msi.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// The digits' masks, most significant bit first; with_start: the start's
// wide bar and narrow space before them.
struct DigitMasks {
    uint32_t masks[10];
    uint32_t with_start[10];
    DigitMasks() {
        for (uint32_t d = 0; d < 10; ++d) {
            const uint32_t printed = (d >> 3 & 1u) | (d >> 1 & 2u) | (d << 1 & 4u) | (d << 3 & 8u);
            masks[d] = PairMask(printed);
            with_start[d] = 1u | masks[d] << 2;
        }
    }
};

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
    if (start + 2 + kGroupElements + kStopElements >= line.count) return false;
    // A cheap look first: the start's bar wider than its space, ink spread
    // and all.
    if (!(line[start] > line[start + 1])) return false;
    static const DigitMasks digits;

    // The first digit is fitted with the start: its ink spread then
    // holds for a digit of four narrow bars too.
    const PatternFit first = FitPattern(line, start, 2 + kGroupElements, digits.with_start, 10);
    if (!first.ok()) return false;
    SymbolFits fits(kGroupElements, digits.masks, 10);
    fits.Add(start + 2, first);
    std::vector<CharRead> chars{{first.pattern, start + 2, first.confidence}};
    PatternFit previous = first;
    size_t pos = 0;
    if (!ReadGroups(line, start + 2 + kGroupElements, digits.masks, 10, StopFits, kStopElements, &fits, &chars,
                    &previous, &pos))
        return false;
    if (chars.size() < kMinDigits || !fits.Agree(line)) return false;
    std::string text;
    for (const CharRead& c : chars) text += static_cast<char>('0' + c.value);
    const size_t end = pos + kStopElements;
    if (!BothQuietZonesFit(line, start, end, first, previous)) return false;

    std::string data;
    int32_t matched = -1;
    for (symbology::msi::Check kind : ChecksToTry(options))
        if (matched < 0 && symbology::msi::StripCheck(text, kind, &data)) matched = static_cast<int32_t>(kind);
    if (matched < 0 || !LengthFits(data, options)) return false;

    CheckedRead(symbology::kMsiName, data, start, end, std::move(chars), read);
    read->form = matched;
    return true;
}

}  // namespace grey
}  // namespace barcode
