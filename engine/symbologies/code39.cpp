// SPDX-License-Identifier: Apache-2.0
// Code 39 decoder: reads one symbol from the runs of a scan line, nine runs
// per character plus the inter-character gap, with the widest three elements
// of each character giving its pattern and a pitch check that resynchronises
// the character loop after a split or merged element.
#include <cmath>

#include "engine_internal.h"
#include "symbology/type_names.h"

namespace {

// Character set and wide-element masks of Code 39 (ISO/IEC 16388): element i
// of a character (0 = first bar, 8 = last bar) is bit 0x100 >> i.
constexpr char kCode39Chars[] = "* 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.$/+%";
constexpr uint16_t kCode39Masks[] = {
    0x094, 0x0C4,                                                  // '*', space
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // '0'-'9'
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // 'A'-'J'
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // 'K'-'T'
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                             // 'U'-'Z'
    0x085, 0x184, 0x0A8, 0x0A2, 0x08A, 0x02A,                             // '-' '.' '$' '/' '+' '%'
};
static_assert(sizeof kCode39Chars - 1 == sizeof kCode39Masks / sizeof kCode39Masks[0],
              "one mask per Code 39 character");
// The mask of the start/stop character '*'.
constexpr uint16_t kStartStopMask = kCode39Masks[0];
static_assert(kCode39Chars[0] == '*', "the start/stop character comes first");

// Runs of one character: five bars and the four spaces between them.
const uint32_t kCharRuns = 9;
// A character and the gap that follows it.
const uint32_t kCharStep = 10;
// The pitch check looks at the gap in front and up to eleven runs after it.
const uint32_t kPitchWindow = 12;
// Characters read must exceed the unrecognised ones by more than this.
const int kMinDecoded = 3;
// Without start/stop characters shorter reads are too easily chance patterns.
const int kMinLengthNoStartStop = 6;
// Room for the characters and the terminating zero.
const int kMaxTextChars = KZ_TEXT_BUFFER - 1;

// "Next runs length = ..." line: the nine runs from index that lie inside the array.
void trace_runs(void* hBarcode, const uint16_t* runs, uint32_t index, uint32_t length) {
    if (kz_state(hBarcode)->log_file == nullptr) return;
    _kz_trace(hBarcode, "Next runs length = %d.... ", static_cast<int>(length));
    for (uint32_t i = index; i < index + kCharRuns && i < length; i++) _kz_trace(hBarcode, "%d ", runs[i]);
    _kz_trace(hBarcode, "\n");
}

}  // namespace

// Mask of the three widest of nine runs, or -1 when a run other than the
// first bar lies outside [min, max]. Ties for the third element go to the
// parity that a real character needs: two wide bars and one wide space, or
// three wide spaces.
static int _kz_mask_c39(const uint16_t* runs, uint16_t min, uint16_t max) {
    for (uint32_t i = 1; i < kCharRuns; i++)
        if (runs[i] < min || runs[i] > max) return -1;

    uint32_t w1 = 0;
    for (uint32_t i = 1; i < kCharRuns; i++)
        if (runs[i] > runs[w1]) w1 = i;

    uint32_t w2 = w1 == 0 ? 1 : 0;
    for (uint32_t i = w2 + 1; i < kCharRuns; i++)
        if (i != w1 && runs[i] > runs[w2]) w2 = i;

    const uint32_t preferred_parity = (w1 % 2 == w2 % 2) ? 1 : 0;
    bool chosen = false;
    uint32_t w3 = 0;
    for (uint32_t i = 0; i < kCharRuns; i++) {
        if (i == w1 || i == w2) continue;
        if (!chosen || runs[i] > runs[w3] || (runs[i] == runs[w3] && i % 2 == preferred_parity)) {
            w3 = i;
            chosen = true;
        }
    }
    return (0x100 >> w1) | (0x100 >> w2) | (0x100 >> w3);
}

// The character whose pattern the nine runs at runs show, or 0.
static int _kz_match_char(void* hBarcode, const uint16_t* runs, uint16_t min, uint16_t max) {
    (void)hBarcode;
    const int mask = _kz_mask_c39(runs, min, max);
    if (mask < 0) return 0;
    for (size_t i = 0; i < sizeof kCode39Masks / sizeof kCode39Masks[0]; i++)
        if (kCode39Masks[i] == mask) return kCode39Chars[i];
    return 0;
}

// Runs by which the character at index falls short of one of average pitch
// (0 = normal, positive = elements merged, negative = a bar split). The
// bar end nearest to where an average character would end wins; a later end
// wins only when strictly closer. *pChar receives the mark for a character
// whose runs do not add up.
static int _code39_check_length(void* hBarcode, const uint16_t* runs, uint32_t start_index, uint32_t index,
                                int count, uint32_t length, uint16_t min, uint16_t max, char* pChar) {
    (void)hBarcode;
    (void)min;
    (void)max;
    *pChar = KZ_WILDCARD;
    if (static_cast<uint64_t>(index) + kPitchWindow > length || count <= 0 || index <= start_index) return 0;

    const float pitch = static_cast<float>(kz_sum_runs(runs, start_index, index - 1)) / static_cast<float>(count);
    const uint32_t gap = index - 1;
    float d[kPitchWindow];
    uint32_t span = 0;
    for (uint32_t k = 0; k < kPitchWindow; k++) {
        span += runs[gap + k];
        d[k] = static_cast<float>(span) - pitch;
    }
    uint32_t best = 1;
    for (uint32_t k = 3; k < kPitchWindow; k += 2)
        if (d[k] < std::fabs(d[best])) best = k;
    return 9 - static_cast<int>(best);
}

extern "C" int _code39_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs,
                                         uint32_t index, uint32_t length, uint32_t quiet_size) {
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (runs == nullptr || static_cast<uint64_t>(index) + kCharRuns > length) return 0;
    const bool need_start_stop = s->code39_need_start_stop != 0;
    // Without a trace, a symbol that must begin with '*' is over when the
    // first runs cannot show its mask (see the test below).
    if (need_start_stop && s->log_file == nullptr && !kz_may_be_widest(runs + index, kCharRuns, kStartStopMask))
        return 0;

    // The first character fixes the width limits for the whole symbol.
    uint16_t widest = 0;
    for (uint32_t i = index; i < index + kCharRuns; i++)
        if (runs[i] > widest) widest = runs[i];
    uint16_t min = static_cast<uint16_t>(widest / 5);
    if (min < 5) min = 1;  // at small widths a fifth of the widest says nothing
    const uint16_t max = static_cast<uint16_t>(2 * widest);

    _kz_trace(hBarcode, "Min = %d, Max = %d\n", min, max);
    _kz_trace(hBarcode, "Check for barcode\n");
    trace_runs(hBarcode, runs, index, length);

    // A symbol that must begin with '*' is over at once when its first
    // character is anything else (the loop below would read that one
    // character and give up); only a trace needs the loop's lines for it.
    if (need_start_stop && s->log_file == nullptr && _kz_mask_c39(runs + index, min, max) != kStartStopMask) return 0;
    const uint32_t start_index = index;
    char text[KZ_TEXT_BUFFER];
    int count = 0;
    int unknown = 0;
    bool stopped = false;

    for (;;) {
        int adjustment = 0;
        char ch = 0;
        if (count > 0) adjustment = _code39_check_length(hBarcode, runs, start_index, index, count, length, min, max, &ch);
        bool unrecognised = adjustment != 0;
        if (adjustment == 0) {
            ch = static_cast<char>(_kz_match_char(hBarcode, runs + index, min, max));
            if (ch == 0) {
                if (static_cast<uint64_t>(index) + kCharStep >= length) break;
                ch = KZ_WILDCARD;
                unrecognised = true;
            }
        }

        // Where the character would go in the text, or -1 when it is not stored.
        int slot = -1;
        if (need_start_stop) {
            if (count > 0 && ch != '*') slot = count - 1;
        } else {
            slot = count;
        }
        // A full text buffer ends the symbol as if the runs had run out.
        if (slot >= kMaxTextChars) break;

        if (unrecognised) unknown++;
        index = static_cast<uint32_t>(static_cast<int64_t>(index) + kCharStep - adjustment);
        _kz_trace(hBarcode, "Found char %c\n", ch);
        trace_runs(hBarcode, runs, index, length);

        count++;
        if (need_start_stop) {
            if (count == 1) {
                if (ch != '*') break;  // no start character
            } else if (ch == '*') {
                stopped = true;
                break;
            }
        }
        if (slot >= 0) text[slot] = ch;

        if (static_cast<uint64_t>(index) + kCharRuns > length) break;
    }

    if (count <= unknown + kMinDecoded) {
        _kz_trace(hBarcode, "Too many unkown characters in this barcode\n");
        return 0;
    }

    const uint32_t nEnd = iPos + kz_sum_runs(runs, start_index, index - 2);
    const bool quiet_behind = index - 1 >= length || runs[index - 1] >= quiet_size;
    const char* const type = barcode::symbology::kCode39Name;

    if (need_start_stop) {
        if (!stopped || !quiet_behind) return 1;
        text[count - 2] = '\0';
        _kz_add_bar_code(hBarcode, text, type, iRow, iPos, nEnd);
        return 1;
    }

    if (!quiet_behind) return 1;
    text[count] = '\0';
    _kz_trace(hBarcode, "Found string %s at %d %d %d\n", text, static_cast<int>(iRow), static_cast<int>(iPos),
              static_cast<int>(nEnd));
    if (count > kMinLengthNoStartStop) _kz_add_bar_code(hBarcode, text, type, iRow, iPos, nEnd);
    return 1;
}
