// SPDX-License-Identifier: Apache-2.0
// GS1 DataBar Limited over real element widths: guards, the left and right
// data characters, the check character that spells their mod-89 checksum,
// and the GTIN they hold.
#include <algorithm>
#include <string>

#include "databar_common.h"
#include "decoders.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

namespace databar = symbology::databar;

// Elements from the first guard bar: left character, check character,
// right character (14 elements each, space first), guard space and bar.
constexpr size_t kLeft = 1, kCheck = 15, kRight = 29, kLastBar = 44;
// Modules from the first guard bar to the last.
constexpr float kModules = 73.0f;
// The space before the first guard bar: its guard space and a little more.
// After the last one the symbol asks for five modules; four leave room for
// ink spread and blur. Stretches of Codabar and UPC bars read as Limited on
// single lines were followed by three.
constexpr float kQuietBefore = 1.5f;
constexpr float kQuietAfter = 4.0f;
// IsGuardElement's widest guard element, in modules, and room for the
// rounding of the quotients that test it.
constexpr float kWidestGuard = 2.2f;
constexpr float kRoundingSlack = 0.95f;

// Bars of the three characters (21 in all) measured 1.5 modules or wider:
// zint's symbols of 1500 random GTINs have 3 to 14 of two modules or more;
// stretches of symbols whose bars are all one module wide (BC412) passed
// the check with none or one.
constexpr float kWideBar = 1.5f;
constexpr int kMinWideBars = 2;

}  // namespace

bool DecodeDataBarLimited(const ElementLine& line, size_t start, const DecodeOptions&, SymbolRead* read) {
    if (start % 2 == 0 || start + kLastBar + 1 >= line.count) return false;
    const size_t after = start + kLastBar + 1;
    // Before the sum of 45 widths, what the tests below imply: guards under
    // kWidestGuard modules make a module wider than the widest guard over
    // kWidestGuard, which the quiet zones need their share of.
    const float guard = std::max(line[start], std::max(line[start + kLastBar - 1], line[start + kLastBar]));
    if ((start > 1 && line[start - 1] < kRoundingSlack * kQuietBefore / kWidestGuard * guard) ||
        (after + 1 < line.count && line[after] < kRoundingSlack * kQuietAfter / kWidestGuard * guard))
        return false;
    const float module = line.Sum(start, kLastBar + 1) / kModules;
    if (!IsGuardElement(line, start, module) || !IsGuardElement(line, start + kLastBar - 1, module) ||
        !IsGuardElement(line, start + kLastBar, module))
        return false;
    if (start > 1 && line[start - 1] < kQuietBefore * module) return false;
    if (after + 1 < line.count && line[after] < kQuietAfter * module) return false;
    if (!SpansModules(line, start + kLeft, 14, 26.0f, module) || !SpansModules(line, start + kCheck, 14, 18.0f, module) ||
        !SpansModules(line, start + kRight, 14, 26.0f, module))
        return false;
    // Most starts come this far; few have widths any check character fits.
    if (!AnyPatternInReach(line, start + kCheck, 14, 18, databar::kLimitedCheck[0], databar::kLimitedChecks))
        return false;
    const CharMatch check = RoundDataBarWidths(line, start + kCheck, 14, 18, false, databar::LimitedCheckValue);
    if (check.value < 0) return false;
    const CharMatch left = ReadDataBarChar(line, start + kLeft, false, databar::kLimitedData);
    const CharMatch right = ReadDataBarChar(line, start + kRight, false, databar::kLimitedData);
    if (left.value < 0 || right.value < 0) return false;
    int left_widths[14], right_widths[14];
    if (!databar::CharacterWidths(left.value, databar::kLimitedData, left_widths) ||
        !databar::CharacterWidths(right.value, databar::kLimitedData, right_widths))
        return false;
    int32_t checksum = 0;
    for (size_t e = 0; e < 14; ++e)
        checksum += databar::kLimitedWeights[e] * left_widths[e] + databar::kLimitedWeights[14 + e] * right_widths[e];
    if (checksum % databar::kLimitedChecks != check.value) return false;
    int wide_bars = 0;
    for (size_t e = start + kLeft + 1; e < start + kLastBar - 1; e += 2) wide_bars += line[e] >= kWideBar * module;
    if (wide_bars < kMinWideBars) return false;
    int64_t value = int64_t{left.value} * databar::kLimitedFactor + right.value;
    // A symbol linked to a composite component adds this; the GTIN's
    // indicator digit is 0 or 1.
    constexpr int64_t kLinked = 2015133531096;
    constexpr int64_t kLimit = 2000000000000;
    if (value >= kLinked) value -= kLinked;
    if (value >= kLimit) return false;
    GtinRead(value, symbology::kDataBarLimitedName, read);
    read->first = start;
    read->end = after;
    read->chars = {CharRead{left.value, start + kLeft, left.confidence},
                   CharRead{check.value, start + kCheck, check.confidence},
                   CharRead{right.value, start + kRight, right.confidence}};
    return true;
}

}  // namespace grey
}  // namespace barcode
