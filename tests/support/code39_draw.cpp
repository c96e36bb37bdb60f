// SPDX-License-Identifier: Apache-2.0
// Code 39 drawing for tests: patterns written out from the symbology's own
// narrow/wide table, independent of the engine's mask table.
#include "code39_draw.h"

#include <cmath>

namespace testsupport {

namespace {

// Letters at even positions are bars and those at odd positions are spaces, so a pattern both
// begins and ends with a bar. Three of the nine are wide: with narrow 2 and wide 5 a character
// takes 6 * 2 + 3 * 5 = 27 pixels.
struct Code39Entry {
    char c;
    const char* pattern;  // b s b s b s b s b
};

// Narrow/wide patterns of Code 39 (ISO/IEC 16388).
const Code39Entry kPatterns[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'*', "nwnnwnwnn"},
    {'$', "nwnwnwnnn"}, {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"},
};
static_assert(sizeof kPatterns / sizeof kPatterns[0] == 44, "43 data characters and '*'");

}  // namespace

// Linear search with an exact match: lower-case letters have no entry and give the empty string.
std::string Code39Pattern(char c) {
    for (const Code39Entry& e : kPatterns)
        if (e.c == c) return e.pattern;
    return std::string();
}

std::vector<int> Code39Widths(const std::string& chars, int narrow_px, int wide_px, int gap_px) {
    if (gap_px < 0) gap_px = narrow_px;
    std::vector<int> widths;
    for (size_t i = 0; i < chars.size(); i++) {
        const std::string pattern = Code39Pattern(chars[i]);
        // One unknown character discards the widths gathered so far, so a caller gets no partial
        // symbol. DrawCode39 then draws nothing but the white margin.
        if (pattern.empty()) return std::vector<int>();
        // The gap is the tenth element of a character and keeps the alternation: even indexes stay
        // bars, as DrawBars expects. Two characters give 9 + 1 + 9 = 19 widths.
        if (i > 0) widths.push_back(gap_px);
        for (char p : pattern) widths.push_back(p == 'w' ? wide_px : narrow_px);
    }
    return widths;
}

std::vector<uint16_t> Code39Runs(const std::string& chars, int narrow_px, int wide_px, int quiet_px,
                                 int trailing_px) {
    std::vector<uint16_t> runs{static_cast<uint16_t>(quiet_px)};
    for (int w : Code39Widths(chars, narrow_px, wide_px)) runs.push_back(static_cast<uint16_t>(w));
    // Without this run the array for n known characters has 1 + 10n - 1 = 10n entries, an even
    // count that ends in a bar.
    if (trailing_px > 0) runs.push_back(static_cast<uint16_t>(trailing_px));
    return runs;
}

OneBitImage DrawCode39(const std::string& chars, int narrow_px, double ratio, int height_px, int quiet_px) {
    // Halves round away from zero: narrow 3 at ratio 2.5 gives 7.5, drawn as 8 pixels.
    const int wide_px = static_cast<int>(std::lround(narrow_px * ratio));
    return DrawBars(Code39Widths(chars, narrow_px, wide_px), height_px, quiet_px);
}

}  // namespace testsupport
