// SPDX-License-Identifier: Apache-2.0
// GS1 DataBar Omnidirectional, Truncated, Stacked and Stacked
// Omnidirectional: the whole symbol on one line, or one row of a stacked
// symbol (a pair of characters around its finder) for joining across rows.
#include <string>

#include "databar_common.h"
#include "decoders.h"
#include "symbol_frames.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

namespace databar = symbology::databar;

// Elements from the first guard bar: outer character 1, left finder, inner
// character 2 (read right to left), inner character 4, right finder
// (mirrored), outer character 3 (right to left), guard space and bar.
constexpr size_t kChar1 = 1, kLeftFinder = 9, kChar2 = 14, kChar4 = 22, kRightFinder = 30, kChar3 = 35;
constexpr size_t kLastBar = 44;
// A bottom row starts with a guard bar and space, then character 4: its
// elements lie this many before the whole symbol's.
constexpr size_t kRowShift = kChar4 - 2;

// A space before the first guard bar of at least this many modules (its
// guard space and a little of a quiet zone).
constexpr float kQuietModules = 1.5f;

const uint8_t* Finders() { return &databar::kOmniFinder[0][0]; }

CharMatch Finder(const ElementLine& line, size_t first, bool mirrored) {
    return MatchDataBarFinder(line, first, mirrored, Finders(), databar::kOmniFinders, 15);
}

void Put(SymbolRead* frame, const CharMatch& m, size_t element) {
    frame->chars.push_back(CharRead{m.value, element, m.confidence});
}

// The whole symbol whose first guard bar is line[origin], or lies just
// before the line where the picture's edge cut it off (origin -1: character
// 1 then starts in the line's first space); the last guard bar may be cut
// off likewise. False where its finders, widths or end are not there.
bool WholeSymbol(const ElementLine& line, ptrdiff_t origin, float module, const CharMatch& left, SymbolRead* frame) {
    auto at = [origin](size_t k) { return static_cast<size_t>(origin + static_cast<ptrdiff_t>(k)); };
    const size_t last_bar = at(kLastBar);
    const bool cut_right = last_bar == line.count;
    if (!cut_right && last_bar + 1 >= line.count) return false;
    const CharMatch right = Finder(line, at(kRightFinder), true);
    if (right.value < 0) return false;
    const float right_module = line.Sum(at(kRightFinder), 5) / 15.0f;
    if (!SpansModules(line, at(kChar4), 8, 15.0f, right_module) || !SpansModules(line, at(kChar3), 8, 16.0f, right_module) ||
        !SpansModules(line, at(kRightFinder), 5, 15.0f, module))
        return false;
    if (cut_right) {
        if (line[last_bar - 1] < 0.5f * right_module) return false;
    } else {
        if (!IsGuardElement(line, last_bar - 1, right_module) || !IsGuardElement(line, last_bar, right_module))
            return false;
        if (last_bar + 2 < line.count && line[last_bar + 1] < kQuietModules * right_module) return false;
    }
    frame->chars.clear();
    Put(frame,
        origin < 0 ? ReadCutChar(line, 0, 0, false, module, databar::kOmniOuter)
                   : ReadDataBarChar(line, at(kChar1), false, databar::kOmniOuter),
        at(kChar1));
    Put(frame, ReadDataBarChar(line, at(kChar2), true, databar::kOmniInner), at(kChar2));
    Put(frame, ReadDataBarChar(line, at(kChar3), true, databar::kOmniOuter), at(kChar3));
    Put(frame, ReadDataBarChar(line, at(kChar4), false, databar::kOmniInner), at(kChar4));
    Put(frame, left, at(kLeftFinder));
    Put(frame, right, at(kRightFinder));
    frame->end = cut_right ? line.count - 1 : last_bar + 1;
    return true;
}

// The top row (characters 1 and 2 around the left finder) from line[start].
bool TopRow(const ElementLine& line, size_t start, float module, const CharMatch& left, SymbolRead* frame) {
    const size_t guard = start + kChar2 + 8;
    if (!IsGuardElement(line, guard, module) || !EndsRow(line, guard + 1, module)) return false;
    const CharMatch c1 = ReadDataBarChar(line, start + kChar1, false, databar::kOmniOuter);
    const CharMatch c2 = ReadDataBarChar(line, start + kChar2, true, databar::kOmniInner);
    if (c1.value < 0 || c2.value < 0) return false;
    frame->chars.clear();
    Put(frame, c1, start + kChar1);
    Put(frame, c2, start + kChar2);
    Put(frame, left, start + kLeftFinder);
    frame->chars.push_back(CharRead{kDataBarTopRow, start, 1.0f});
    frame->end = guard + 1;
    return true;
}

// The bottom row (characters 4 and 3 around the right finder) from the
// guard bar line[origin]; as for the whole symbol, either guard bar may lie
// outside a picture cropped close (origin -1, or the last bar one past the line).
bool BottomRow(const ElementLine& line, ptrdiff_t origin, SymbolRead* frame) {
    auto at = [origin](size_t k) { return static_cast<size_t>(origin + static_cast<ptrdiff_t>(k - kRowShift)); };
    const size_t finder = at(kRightFinder), c4 = at(kChar4), c3 = at(kChar3), last = at(kLastBar);
    const bool cut_left = origin < 0, cut_right = last == line.count;
    if (!cut_right && last + 1 >= line.count) return false;
    const CharMatch right = Finder(line, finder, true);
    if (right.value < 0) return false;
    const float module = line.Sum(finder, 5) / 15.0f;
    if (!SpansModules(line, c4, 8, 15.0f, module) || !SpansModules(line, c3, 8, 16.0f, module))
        return false;
    if (!cut_left) {
        const size_t start = static_cast<size_t>(origin);
        if (!IsGuardElement(line, start, module) || !IsGuardElement(line, start + 1, module)) return false;
        if (start > 1 && line[start - 1] < kQuietModules * module) return false;
    }
    if (cut_right) {
        if (line[last - 1] < 0.5f * module) return false;
    } else if (!IsGuardElement(line, last - 1, module) || !IsGuardElement(line, last, module) ||
               !EndsRow(line, last + 1, module)) {
        return false;
    }
    const CharMatch outer = ReadDataBarChar(line, c3, true, databar::kOmniOuter);
    const CharMatch inner = ReadDataBarChar(line, c4, false, databar::kOmniInner);
    if (outer.value < 0 || inner.value < 0) return false;
    frame->chars.clear();
    Put(frame, outer, c3);
    Put(frame, inner, c4);
    Put(frame, right, finder);
    frame->chars.push_back(CharRead{kDataBarBottomRow, c4, 1.0f});
    frame->end = cut_right ? line.count - 1 : last + 1;
    return true;
}

}  // namespace

bool FindDataBarFrame(const ElementLine& line, size_t start, SymbolRead* frame) {
    // (The shortest, a bottom row with both guards cut off, has 23 elements.)
    if (start % 2 == 0 || start + 22 > line.count) return false;
    frame->type = symbology::kDataBarName;
    frame->first = start;
    const CharMatch left = Finder(line, start + kLeftFinder, false);
    if (left.value >= 0) {
        const float module = line.Sum(start + kLeftFinder, 5) / 15.0f;
        if (IsGuardElement(line, start, module) && SpansModules(line, start + kChar1, 8, 16.0f, module) &&
            SpansModules(line, start + kChar2, 8, 15.0f, module) &&
            (start == 1 || line[start - 1] >= kQuietModules * module) &&
            (WholeSymbol(line, static_cast<ptrdiff_t>(start), module, left, frame) ||
             TopRow(line, start, module, left, frame)))
            return true;
    }
    // At the line's start the first guard bar may lie outside the picture.
    if (start == 1) {
        const CharMatch cut_left = Finder(line, kLeftFinder - 1, false);
        if (cut_left.value >= 0) {
            const float module = line.Sum(kLeftFinder - 1, 5) / 15.0f;
            if (SpansModules(line, kChar2 - 1, 8, 15.0f, module) && WholeSymbol(line, -1, module, cut_left, frame))
                return true;
        }
    }
    return BottomRow(line, static_cast<ptrdiff_t>(start), frame) || (start == 1 && BottomRow(line, -1, frame));
}

bool FinishDataBar(const std::vector<CharRead>& chars, SymbolRead* read) {
    if (chars.size() != 6) return false;
    const databar::CharSet* sets[4] = {&databar::kOmniOuter, &databar::kOmniInner, &databar::kOmniOuter,
                                       &databar::kOmniInner};
    int32_t checksum = 0;
    for (size_t c = 0; c < 4; ++c) {
        int widths[8];
        if (!databar::CharacterWidths(chars[c].value, *sets[c], widths)) return false;
        for (size_t e = 0; e < 8; ++e) checksum += databar::kOmniWeights[8 * c + e] * widths[e];
    }
    const int32_t left = chars[4].value, right = chars[5].value;
    if (left < 0 || left >= databar::kOmniFinders || right < 0 || right >= databar::kOmniFinders) return false;
    // The finders spell the checksum as 9 * left + right, leaving out 8 and 72.
    int32_t spelled = 9 * left + right;
    if (spelled == 8 || spelled == 72) return false;
    if (spelled > 72) --spelled;
    if (spelled > 8) --spelled;
    if (checksum % 79 != spelled) return false;
    const int64_t left_pair = int64_t{chars[0].value} * databar::kOmniCharFactor + chars[1].value;
    const int64_t right_pair = int64_t{chars[2].value} * databar::kOmniCharFactor + chars[3].value;
    int64_t value = left_pair * databar::kOmniPairFactor + right_pair;
    // A symbol linked to a composite component adds 10^13.
    constexpr int64_t kLinked = 10000000000000;
    if (value >= kLinked) value -= kLinked;
    if (value >= kLinked) return false;
    GtinRead(value, symbology::kDataBarName, read);
    return true;
}

bool JoinDataBarRows(const std::vector<CharRead>& top, const std::vector<CharRead>& bottom, SymbolRead* read) {
    if (top.size() != 4 || bottom.size() != 4 || top[3].value != kDataBarTopRow || bottom[3].value != kDataBarBottomRow)
        return false;
    const std::vector<CharRead> chars = {top[0], top[1], bottom[0], bottom[1], top[2], bottom[2]};
    return FinishDataBar(chars, read);
}

}  // namespace grey
}  // namespace barcode
