// SPDX-License-Identifier: Apache-2.0
// Hand-drawn patch codes and 2 of 5 symbols, and run arrays from widths.
#include "draw_symbols.h"

namespace testsupport {

namespace {

// Bars of each patch type, first bar first ('W' wide, 'N' narrow).
struct PatchPattern {
    PatchType type;
    const char* bars;
    const char* name;
};
const PatchPattern kPatchPatterns[] = {
    {PatchType::I, "WWNN", "Type I"},   {PatchType::II, "WNNW", "Type II"}, {PatchType::III, "WNWN", "Type III"},
    {PatchType::IV, "NWWN", "Type IV"}, {PatchType::VI, "NNWW", "Type VI"}, {PatchType::T, "NWNW", "Type T"},
};

// The table has a row for each enumerator, so the fallback to the first row serves only a value
// cast from outside the enum and keeps the returned reference valid.
const PatchPattern& PatternOf(PatchType type) {
    for (const PatchPattern& p : kPatchPatterns)
        if (p.type == type) return p;
    return kPatchPatterns[0];
}

// Wide elements of the 2 of 5 digits 0 to 9 (element weights 1, 2, 4, 7, 0).
const char* const kCode25Digits[] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                     "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

}  // namespace

std::string PatchName(PatchType type) { return PatternOf(type).name; }

// Four bars with three narrow spaces between them. Type II with narrow 2 and wide 5 gives 5 2 2 2
// 2 2 5.
std::vector<int> PatchWidths(PatchType type, int narrow_px, int wide_px) {
    const char* bars = PatternOf(type).bars;
    std::vector<int> widths;
    for (int i = 0; i < 4; i++) {
        if (i > 0) widths.push_back(narrow_px);
        widths.push_back(bars[i] == 'W' ? wide_px : narrow_px);
    }
    return widths;
}

OneBitImage DrawPatch(PatchType type, int narrow_px, int wide_px, int height_px, int quiet_px) {
    return DrawBars(PatchWidths(type, narrow_px, wide_px), height_px, quiet_px);
}

std::vector<int> Code25DigitWidths(char digit, int narrow_px, int wide_px) {
    std::vector<int> widths;
    // The range check must come before the table lookup, which uses digit - '0' as its index.
    // Other characters give an empty vector.
    if (digit < '0' || digit > '9') return widths;
    for (const char* p = kCode25Digits[digit - '0']; *p != '\0'; p++) widths.push_back(*p == 'W' ? wide_px : narrow_px);
    return widths;
}

// Start has four elements and each digit six with its gap, both even, so every digit and the stop
// begin on a bar. One digit gives 4 + 6 + 3 = 13 widths. The text must hold digits only: another
// character would add just its gap and swap bars and spaces after it.
std::vector<int> Code25PlainWidths(const std::string& digits, int narrow_px, int wide_px, int gap_px) {
    if (gap_px < 0) gap_px = narrow_px;
    std::vector<int> widths(4, narrow_px);
    for (char d : digits) {
        const std::vector<int> e = Code25DigitWidths(d, narrow_px, wide_px);
        widths.insert(widths.end(), e.begin(), e.end());
        widths.push_back(gap_px);
    }
    widths.push_back(wide_px);
    widths.push_back(narrow_px);
    widths.push_back(narrow_px);
    return widths;
}

OneBitImage DrawCode25Plain(const std::string& digits, int narrow_px, int wide_px, int height_px, int quiet_px) {
    return DrawBars(Code25PlainWidths(digits, narrow_px, wide_px), height_px, quiet_px);
}

std::vector<int> Code25InterleavedWidths(const std::string& digits, int narrow_px, int wide_px) {
    std::vector<int> widths(4, narrow_px);
    // Takes whole pairs only; the last digit of an odd-length text is left out.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const std::vector<int> bars = Code25DigitWidths(digits[i], narrow_px, wide_px);
        const std::vector<int> spaces = Code25DigitWidths(digits[i + 1], narrow_px, wide_px);
        // Bars and spaces alternate, ten elements to a pair. For "31" with narrow 2 and wide 5 the
        // bars 5 5 2 2 2 and the spaces 5 2 2 2 5 become 5 5 5 2 2 2 2 2 2 5. If either character
        // is not a digit, its list is empty and the pair adds nothing.
        for (size_t k = 0; k < bars.size() && k < spaces.size(); k++) {
            widths.push_back(bars[k]);
            widths.push_back(spaces[k]);
        }
    }
    widths.push_back(wide_px);
    widths.push_back(narrow_px);
    widths.push_back(narrow_px);
    return widths;
}

// The leading run is stored even when it is 0, which puts the bars at odd indexes. A trail_px of 0
// still adds an entry, and only a negative one leaves it out. Widths must fit in 16 bits, as
// larger ones wrap in the cast.
std::vector<uint16_t> RunsFromWidths(int lead_px, const std::vector<int>& widths, int trail_px) {
    std::vector<uint16_t> runs;
    runs.push_back(static_cast<uint16_t>(lead_px));
    for (int w : widths) runs.push_back(static_cast<uint16_t>(w));
    if (trail_px >= 0) runs.push_back(static_cast<uint16_t>(trail_px));
    return runs;
}

}  // namespace testsupport
