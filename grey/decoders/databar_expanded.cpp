// SPDX-License-Identifier: Apache-2.0
// GS1 DataBar Expanded and the rows of Expanded Stacked over real element
// widths: pairs of characters around finders 21 elements apart, the finder
// sequence, the mod-211 check character and the data's element string.
#include <string>

#include "databar_common.h"
#include "symbol_frames.h"
#include "symbology/databar_expanded_data.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

namespace databar = symbology::databar;

constexpr size_t kPairElements = 21;  // left character, finder, right character
constexpr size_t kMaxPairs = 11;
// The space before a row's first guard bar, and the quiet zone after its
// last guard, in modules (the guard's own module and a little more).
constexpr float kQuietModules = 1.5f;

CharMatch Finder(const ElementLine& line, size_t first) {
    return MatchDataBarFinder(line, first, false, &databar::kExpandedFinder[0][0], databar::kExpandedFinders, 15);
}

// Whether the row's content ends with element last: a guard of one module
// (a bar after a space; a space and a bar after a bar), then a quiet zone or
// the line's end. Pictures cropped close cut the guard: where the line ends
// within it, what is left of it will do. *end is one past the row's last
// element read.
bool RowEndsAt(const ElementLine& line, size_t last, float module, size_t* end) {
    const size_t bar = last % 2 == 0 ? last + 1 : last + 2;
    if (last + 1 >= line.count) return false;
    if (bar + 1 >= line.count) {
        for (size_t i = last + 1; i + 1 < line.count; ++i)
            if (!IsGuardElement(line, i, module)) return false;
        *end = line.count - 1;
        return true;
    }
    for (size_t i = last + 1; i <= bar; ++i)
        if (!IsGuardElement(line, i, module)) return false;
    if (bar + 2 < line.count && line[bar + 1] < kQuietModules * module) return false;
    *end = bar + 1;
    return true;
}

// A finder at a row's end whose guard the picture's edge cut off: its last
// element runs to the line's end and is measured as what 15 modules (of the
// character before it) leave of it.
CharMatch CutFinder(const ElementLine& line, size_t f) {
    const float module = line.Sum(f - 8, 8) / 17.0f;
    float w[6];
    const size_t shift = f % 2;
    for (size_t i = 0; i < 4; ++i) w[shift + i] = line[f + i];
    w[shift + 4] = 15.0f * module - line.Sum(f, 4);
    if (w[shift + 4] < 0.5f * module || w[shift + 4] > line[f + 4] + 0.5f * module) return CharMatch();
    return Finder(ElementLine{w, shift + 5}, shift);
}

// The pairs of one row with its first character at line[first]: its
// finders and ends found first, its characters read once they are there.
bool RowFrom(const ElementLine& line, size_t start, size_t first, SymbolRead* frame) {
    std::vector<CharRead> codes;
    struct Place {
        size_t first;
        bool reversed;
        bool cut;  // its outer element runs to the line's end
        float module;
    };
    std::vector<Place> places;
    size_t end = 0;
    for (size_t k = 0; k < kMaxPairs && end == 0; ++k) {
        const size_t f = first + 8 + kPairElements * k;
        if (f + 5 > line.count || f < 8) return false;
        // (Its last element may be the line's, where the edge cut the guard.)
        const bool cut_end = f + 5 == line.count;
        const CharMatch finder = cut_end ? CutFinder(line, f) : Finder(line, f);
        if (finder.value < 0) return false;
        const float module = cut_end ? line.Sum(f - 8, 8) / 17.0f : line.Sum(f, 5) / 15.0f;
        const bool cut = k == 0 && first == 0;
        if (!cut && !SpansModules(line, f - 8, 8, 17.0f, module)) return false;
        if (k == 0 && !cut &&
            (!IsGuardElement(line, start, module) || (first == start + 2 && !IsGuardElement(line, start + 1, module)) ||
             (start > 1 && line[start - 1] < kQuietModules * module)))
            return false;
        codes.push_back(CharRead{finder.value, f, finder.confidence});
        places.push_back(Place{f - 8, false, cut, module});
        // A right character, then the next pair or the row's end; or the
        // row's end right after the finder (the symbol's last pair, alone).
        const size_t right = f + 5;
        if (cut_end) {
            end = line.count - 1;
        } else if (right + 8 == line.count) {
            // The last character reaches the line's end, its guard cut off.
            places.push_back(Place{right, true, true, module});
            end = line.count - 1;
        } else if (SpansModules(line, right, 8, 17.0f, module)) {
            const size_t next = f + kPairElements;
            const bool more = SpansModules(line, right + 8, 8, 17.0f, module) &&
                              ((next + 5 < line.count && Finder(line, next).value >= 0) ||
                               (next + 5 == line.count && CutFinder(line, next).value >= 0));
            if (more || RowEndsAt(line, right + 7, module, &end)) {
                places.push_back(Place{right, true, false, module});
            } else if (!RowEndsAt(line, f + 4, module, &end)) {
                return false;
            }
        } else if (!RowEndsAt(line, f + 4, module, &end)) {
            return false;
        }
    }
    if (end == 0) return false;
    frame->type = symbology::kDataBarExpandedName;
    frame->first = start;
    frame->end = end;
    frame->chars.clear();
    frame->chars.push_back(CharRead{static_cast<int32_t>(codes.size()), start, 1.0f});
    frame->chars.insert(frame->chars.end(), codes.begin(), codes.end());
    for (const Place& p : places) {
        const CharMatch c = !p.cut ? ReadDataBarChar(line, p.first, p.reversed, databar::kExpandedData)
                                   : ReadCutChar(line, p.first, p.reversed ? p.first + 7 : p.first, p.reversed,
                                                 p.module, databar::kExpandedData);
        frame->chars.push_back(CharRead{c.value, p.first, c.confidence});
    }
    return true;
}

}  // namespace

bool FindDataBarExpandedFrame(const ElementLine& line, size_t start, SymbolRead* frame) {
    if (start % 2 == 0) return false;
    // The first character follows the guard bar, or the guard bar and a
    // guard space where it starts with a bar.
    // Where the line starts at the picture's edge, the guard may lie outside
    // it and the first character start in the line's first space.
    return RowFrom(line, start, start + 1, frame) || RowFrom(line, start, start + 2, frame) ||
           (start == 1 && RowFrom(line, start, 0, frame));
}

bool FinishDataBarExpanded(const std::vector<CharRead>& chars, SymbolRead* read) {
    if (chars.empty() || chars[0].value < 2 || chars[0].value > static_cast<int32_t>(kMaxPairs)) return false;
    const size_t pairs = static_cast<size_t>(chars[0].value);
    if (chars.size() < 1 + pairs) return false;
    const size_t n = chars.size() - 1 - pairs;  // symbol characters, the check character first
    if (n != 2 * pairs && n + 1 != 2 * pairs) return false;
    const int8_t* sequence = databar::kExpandedSequence[pairs - 2];
    for (size_t k = 0; k < pairs; ++k)
        if (chars[1 + k].value != sequence[k]) return false;
    if (pairs < databar::kExpandedSequences + 1 && pairs < kMaxPairs && sequence[pairs] != -1) return false;
    const CharRead* symbol = &chars[1 + pairs];
    int32_t checksum = 0;
    std::vector<int32_t> values;
    for (size_t j = 1; j < n; ++j) {
        int widths[8];
        if (!databar::CharacterWidths(symbol[j].value, databar::kExpandedData, widths)) return false;
        const int32_t f = sequence[j / 2];
        const int32_t row = j % 2 == 0 ? 2 * f - 1 : 2 * f;
        for (size_t e = 0; e < 8; ++e) checksum += databar::kExpandedWeights[row][e] * widths[e];
        values.push_back(symbol[j].value);
    }
    if (n < 4) return false;
    const int32_t check = databar::kExpandedCheckModulus * static_cast<int32_t>(n - 4) +
                          checksum % databar::kExpandedCheckModulus;
    if (symbol[0].value != check) return false;
    std::string text;
    if (!databar::ExpandedElementString(values, &text) || text.empty()) return false;
    read->type = symbology::kDataBarExpandedName;
    read->text = text;
    read->checked = true;
    read->gs1 = true;
    return true;
}

}  // namespace grey
}  // namespace barcode
