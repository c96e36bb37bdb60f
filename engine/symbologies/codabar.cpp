// SPDX-License-Identifier: Apache-2.0
// Codabar decoder: the start character, the data characters and the stop
// character, each told by the mask of its widest elements, read from the run
// array of one scan line.
#include <cstdint>

#include "engine_internal.h"
#include "symbology/type_names.h"

namespace {

const int kCharRuns = 7;  // bar, space, bar, space, bar, space, bar
const int kCharStep = 8;  // the seven runs and the gap behind them

// Wide-element mask of a pattern written bar first, '1' for a wide element:
// element i is 0x100 >> i.
constexpr int32_t wide(const char* pattern) {
    int32_t mask = 0;
    for (int i = 0; i < kCharRuns; i++)
        if (pattern[i] == '1') mask |= 0x100 >> i;
    return mask;
}

struct CodabarChar {
    char ch;
    int32_t mask;
};

// Character patterns of EN 798. The start characters A to D read as a to d,
// the same patterns as stop characters as t, n, * and e.
const CodabarChar codabar_table[] = {
    {'0', wide("0000011")}, {'1', wide("0000110")}, {'2', wide("0001001")}, {'3', wide("1100000")},
    {'4', wide("0010010")}, {'5', wide("1000010")}, {'6', wide("0100001")}, {'7', wide("0100100")},
    {'8', wide("0110000")}, {'9', wide("1001000")}, {'-', wide("0001100")}, {'$', wide("0011000")},
    {':', wide("1000101")}, {'/', wide("1010001")}, {'.', wide("1010100")}, {'+', wide("0010101")},
    {'a', wide("0011010")}, {'b', wide("0101001")}, {'c', wide("0001011")}, {'d', wide("0001110")},
    {'t', wide("0011010")}, {'n', wide("0101001")}, {'*', wide("0001011")}, {'e', wide("0001110")},
};
static_assert(sizeof codabar_table / sizeof codabar_table[0] == 24, "16 data, 4 start and 4 stop characters");

// Groups of the table: [first, end).
const int kPairDataFirst = 0, kPairDataEnd = 12;  // one wide bar, one wide space
const int kBarDataFirst = 12, kBarDataEnd = 16;   // three wide bars
const int kStartFirst = 16, kStartEnd = 20;
const int kStopFirst = 20, kStopEnd = 24;

const int32_t kCharStart = 1;
const int32_t kCharStop = 2;
const int32_t kCharData = 0;

// Stored characters end here, leaving room for the stop character and the
// terminator of the 512-byte text.
const int kMaxLoopChars = KZ_TEXT_BUFFER - 2;

// Main mask (three widest elements) of the seven runs, and through pAltMask
// the two widest; -1 and nothing stored when a run after the first is outside
// [min, max].
int32_t _kz_mask_codabar(const uint16_t* runs, uint16_t min, uint16_t max, int32_t* pAltMask) {
    for (int i = 1; i < kCharRuns; i++)
        if (runs[i] < min || runs[i] > max) return -1;
    int w1 = 0;
    for (int i = 1; i < kCharRuns; i++)
        if (runs[i] > runs[w1]) w1 = i;
    int w2 = -1;
    for (int i = 0; i < kCharRuns; i++)
        if (i != w1 && (w2 < 0 || runs[i] > runs[w2])) w2 = i;
    int w3 = -1;
    for (int i = 0; i < kCharRuns; i++)
        if (i != w1 && i != w2 && (w3 < 0 || runs[i] > runs[w3])) w3 = i;
    *pAltMask = (0x100 >> w1) | (0x100 >> w2);
    return *pAltMask | (0x100 >> w3);
}

char find_mask(int32_t mask, int first, int end) {
    for (int i = first; i < end; i++)
        if (codabar_table[i].mask == mask) return codabar_table[i].ch;
    return 0;
}

// The character of kind nType (start, stop or data) in the seven runs from
// runs[index], or 0.
char _kz_codabar_match_char(void* hBarcode, const uint16_t* runs, int32_t index, int32_t length, uint16_t min,
                            uint16_t max, int32_t nType) {
    if (index < 0 || int64_t{index} + kCharRuns > length) return 0;
    int32_t alt_mask = 0;  // traced as 0 when the runs give no mask at all
    const int32_t mask = _kz_mask_codabar(runs + index, min, max, &alt_mask);
    _kz_trace(hBarcode, "ch = %X, alt_ch = %X\n", static_cast<unsigned>(mask), static_cast<unsigned>(alt_mask));
    if (mask == -1) return 0;
    if (nType == kCharStart) return find_mask(mask, kStartFirst, kStartEnd);
    if (nType == kCharStop) return find_mask(mask, kStopFirst, kStopEnd);
    const char ch = find_mask(mask, kBarDataFirst, kBarDataEnd);
    return ch != 0 ? ch : find_mask(alt_mask, kPairDataFirst, kPairDataEnd);
}

// Whether the seven runs can show the mask of a start character.
bool may_start(const uint16_t* runs) {
    for (int i = kStartFirst; i < kStartEnd; i++)
        if (kz_may_be_widest(runs, kCharRuns, static_cast<uint32_t>(codabar_table[i].mask))) return true;
    return false;
}

void trace_next_runs(void* hBarcode, const uint16_t* runs, uint32_t index, uint32_t length) {
    if (kz_state(hBarcode)->log_file == nullptr) return;
    _kz_trace(hBarcode, "Next runs length = %d.... ", static_cast<int>(length));
    for (uint64_t i = index; i < uint64_t{index} + kCharRuns && i < length; i++) _kz_trace(hBarcode, "%d ", runs[i]);
    _kz_trace(hBarcode, "\n");
}

}  // namespace

extern "C" int _codabar_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs,
                                          uint32_t index, uint32_t length, uint32_t quiet_size) {
    _kz_trace(hBarcode, "Start of Codabar\n");
    // The character reader counts runs in 32-bit signed integers.
    if (length > INT32_MAX || uint64_t{index} + kCharRuns > length) return 0;
    // Without a trace, a position whose runs can show the mask of no start
    // character reads nothing.
    if (kz_state(hBarcode)->log_file == nullptr && !may_start(runs + index)) return 0;

    // Width limits from the start character: below 25 pixels a fifth of the
    // widest run is no useful floor, so only empty runs are refused.
    uint16_t widest = 0;
    for (int i = 0; i < kCharRuns; i++)
        if (runs[index + i] > widest) widest = runs[index + i];
    uint16_t min = static_cast<uint16_t>(widest / 5);
    if (min < 5) min = 1;
    const uint16_t max = static_cast<uint16_t>(2 * widest);
    _kz_trace(hBarcode, "Min = %d, Max = %d\n", min, max);
    _kz_trace(hBarcode, "Check for barcode\n");
    trace_next_runs(hBarcode, runs, index, length);

    const int32_t len = static_cast<int32_t>(length);
    const uint32_t start = index;
    char text[KZ_TEXT_BUFFER];
    int count = 0;
    char ch = _kz_codabar_match_char(hBarcode, runs, static_cast<int32_t>(index), len, min, max, kCharStart);
    if (ch == 0) {
        _kz_trace(hBarcode, "Count is %d\n", 0);
        return 0;
    }
    while (ch != 0) {
        _kz_trace(hBarcode, "Found char %c\n", ch);
        index += kCharStep;
        trace_next_runs(hBarcode, runs, index, length);
        text[count++] = ch;
        if (count >= kMaxLoopChars) break;
        ch = _kz_codabar_match_char(hBarcode, runs, static_cast<int32_t>(index), len, min, max, kCharData);
    }
    _kz_trace(hBarcode, "Count is %d\n", count);

    // The two widest elements of stop character A form the mask of '$', so a
    // stop may have been taken as data: look one character back.
    ch = _kz_codabar_match_char(hBarcode, runs, static_cast<int32_t>(index), len, min, max, kCharStop);
    if (ch == 0) {
        index -= kCharStep;
        count--;
        ch = _kz_codabar_match_char(hBarcode, runs, static_cast<int32_t>(index), len, min, max, kCharStop);
        if (ch == 0) return 1;
    }
    _kz_trace(hBarcode, "Found char %c\n", ch);
    text[count++] = ch;
    index += kCharStep;

    const uint32_t nEnd = iPos + kz_sum_runs(runs, start, index - 2);
    if (index - 1 < length && runs[index - 1] < quiet_size) return 1;

    text[count] = '\0';
    _kz_add_bar_code(hBarcode, text, barcode::symbology::kCodabarName, iRow, iPos, nEnd);
    return 1;
}
