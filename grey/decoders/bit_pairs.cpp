// SPDX-License-Identifier: Apache-2.0
// Reading the four-bit groups of bar/space bit pairs up to a stop pattern,
// for MSI and UK Plessey.
#include "bit_pairs.h"

namespace barcode {
namespace grey {

bool ReadGroups(const ElementLine& line, size_t pos, const uint32_t* masks, size_t mask_count, StopTest stop,
                size_t stop_elements, SymbolFits* fits, std::vector<CharRead>* groups, PatternFit* last,
                size_t* stop_pos) {
    const uint32_t all_narrow_bars = PairMask(0), all_wide_bars = PairMask(0xF);
    for (;; pos += kGroupElements) {
        if (pos + stop_elements < line.count && stop(line, pos, *last) &&
            QuietZoneFits(line, pos + stop_elements, *last, 0.0f, false)) {
            *stop_pos = pos;
            return true;
        }
        if (pos + kGroupElements >= line.count) return false;
        PatternFit fit = FitPattern(line, pos, kGroupElements, masks, mask_count);
        if (!fit.ok() || masks[fit.pattern] == all_narrow_bars || masks[fit.pattern] == all_wide_bars ||
            !SameScale(fit, *last))
            fit = FitPatternWithSpread(line, pos, kGroupElements, masks, mask_count, last->spread);
        if (!fit.ok() || !SameScale(fit, *last)) return false;
        *last = fit;
        fits->Add(pos, fit);
        groups->push_back({fit.pattern, pos, fit.confidence});
    }
}

}  // namespace grey
}  // namespace barcode
