// SPDX-License-Identifier: Apache-2.0
// Code 2 of 5 decoder, interleaved and not: the start pattern and the width
// classes taken from it, the digits, the stop pattern and the quiet zones on
// both sides, read from the run array of one scan line.
#include "engine_internal.h"
#include "symbology/type_names.h"

namespace {

// Pattern value of each digit 0 to 9: two wide elements out of five, the first
// element in the most significant bit (2 of 5 digit set, weights 1, 2, 4, 7, 0).
const int code25_values[] = {6, 17, 9, 24, 5, 20, 12, 3, 18, 10};
static_assert(sizeof code25_values / sizeof code25_values[0] == 10, "one pattern value per digit");

const uint32_t kStartRuns = 4;     // bar, space, bar, space, all narrow
const uint32_t kStopRuns = 3;      // wide bar, narrow space, narrow bar
const uint32_t kPairRuns = 10;     // interleaved: five bars and five spaces
const uint32_t kPlainRuns = 6;     // plain layout: five elements and a gap
const uint32_t kDigitElements = 5;
// The text buffer holds this many digits and the terminator.
const int kMaxDigits = KZ_TEXT_BUFFER - 1;

// A width for a trace line: runs at or past the count show as 0, as nothing
// may be read there.
int traced_run(const uint16_t* runs, uint64_t i, uint32_t length) { return i < length ? runs[i] : 0; }

// Start pattern: three more runs as wide as the first. The floor of 3 pixels
// keeps one pixel of print growth from failing a small symbol.
int _code25_start_test(const uint16_t* runs) {
    const int ref = runs[0];
    int tolerance = static_cast<uint16_t>(3 * ref) / 10;
    if (tolerance < 3) tolerance = 3;
    for (uint32_t i = 1; i < kStartRuns; i++) {
        int diff = runs[i] - ref;
        if (diff < 0) diff = -diff;
        if (diff > tolerance) return 0;
    }
    return 1;
}

// Classifies the five elements of one digit; step is the distance in runs
// between them, used only to name positions in the trace. Returns 0 to 9 or -1.
int code25_classify(void* hBarcode, const uint16_t* e, int step, uint16_t lower, uint16_t lower_middle,
                    uint16_t upper_middle, uint16_t upper) {
    if (kz_state(hBarcode)->log_file != nullptr) {
        _kz_trace(hBarcode, "RUNS = ");
        for (uint32_t i = 0; i < kDigitElements; i++) _kz_trace(hBarcode, "%d ", e[i]);
        _kz_trace(hBarcode, "\n");
    }

    int idx0 = 0;
    for (int i = 1; i < static_cast<int>(kDigitElements); i++)
        if (e[i] > e[idx0]) idx0 = i;
    int idx1 = idx0 == 0 ? 1 : 0;
    for (int i = 0; i < static_cast<int>(kDigitElements); i++)
        if (i != idx0 && e[i] > e[idx1]) idx1 = i;

    if (e[idx0] <= lower_middle || e[idx0] > upper || e[idx1] <= lower_middle || e[idx1] > upper) {
        _kz_trace(hBarcode, "Test A Failed\n");
        return -1;
    }
    for (int i = 0; i < static_cast<int>(kDigitElements); i++) {
        if (i == idx0 || i == idx1) continue;
        // A narrow element as wide as a wide one leaves the pattern ambiguous.
        if (e[i] <= lower || e[i] > upper_middle || e[i] == e[idx0] || e[i] == e[idx1]) {
            _kz_trace(hBarcode,
                      "Test B Failed idx0 = %d, idx1 = %d, i = %d, runs[i] = %d, lower = %d, upper_middle = %d\n",
                      idx0 * step, idx1 * step, i * step, e[i], lower, upper_middle);
            return -1;
        }
    }

    const int value = (1 << (4 - idx0)) | (1 << (4 - idx1));
    _kz_trace(hBarcode, "Value is %d\n", value);
    for (int d = 0; d < 10; d++)
        if (code25_values[d] == value) return d;
    return -1;  // every pair of wide positions has a digit; kept for safety
}

// Whether one of the count runs is wider than any element may be: such a run
// belongs to no digit, whichever its class.
bool any_wider(const uint16_t* runs, uint32_t count, uint16_t upper) {
    for (uint32_t i = 0; i < count; i++)
        if (runs[i] > upper) return true;
    return false;
}

// One digit of an interleaved pair: the bars (odd 0) or the spaces (odd 1) of
// the ten runs from runs[0] or runs[-1]. The first digit of a pair also bounds
// every run of the pair.
int icode25_char_check(void* hBarcode, const uint16_t* runs, uint16_t odd, uint32_t length, uint16_t lower,
                       uint16_t lower_middle, uint16_t upper_middle, uint16_t upper) {
    (void)length;
    if (odd == 0 && any_wider(runs, kPairRuns, upper)) return -1;
    uint16_t e[kDigitElements];
    for (uint32_t i = 0; i < kDigitElements; i++) e[i] = runs[2 * i];
    return code25_classify(hBarcode, e, 2, lower, lower_middle, upper_middle, upper);
}

// One digit of the plain layout: five consecutive elements, bar first.
int code25_char_check(void* hBarcode, const uint16_t* runs, uint16_t odd, uint32_t length, uint16_t lower,
                      uint16_t lower_middle, uint16_t upper_middle, uint16_t upper) {
    (void)length;
    if (odd == 0 && any_wider(runs, kDigitElements, upper)) return -1;
    return code25_classify(hBarcode, runs, 1, lower, lower_middle, upper_middle, upper);
}

}  // namespace

extern "C" int _code25_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs,
                                         uint32_t index, uint32_t length, uint32_t quiet_size,
                                         uint16_t interleaved) {
    _kz_trace(hBarcode, "Start of Code 2 of 5: %d %d %d %d\n", traced_run(runs, index, length),
              traced_run(runs, uint64_t{index} + 1, length), traced_run(runs, uint64_t{index} + 2, length),
              traced_run(runs, uint64_t{index} + 3, length));
    if (uint64_t{index} + kStartRuns >= length) return 0;
    if (!_code25_start_test(runs + index)) return 0;

    // Width classes from the start pattern, about four narrow widths long.
    const uint16_t upper =
        static_cast<uint16_t>(runs[index] + runs[index + 1] + runs[index + 2] + runs[index + 3]);
    _kz_trace(hBarcode, "Upper Value = %d\n", upper);
    const uint16_t lower = static_cast<uint16_t>(static_cast<int>(upper * 0.08333333333333333 - 0.5));
    uint16_t lower_middle;
    uint16_t upper_middle;
    if (upper < 20) {
        lower_middle = static_cast<uint16_t>(upper >> 2);
        upper_middle = static_cast<uint16_t>(upper >> 1);
    } else {
        // Small symbols get a band between narrow and wide; from 100 pixels on the
        // two classes meet at 1.5 narrow widths. The margin is single precision,
        // which moves some boundaries by one pixel (40 gives 11, not 12).
        const float f = upper < 100 ? static_cast<float>((100 - upper) * 0.00125) : 0.0f;
        lower_middle = static_cast<uint16_t>(static_cast<int>((0.375 - static_cast<double>(f)) * upper));
        upper_middle = static_cast<uint16_t>(static_cast<int>((0.375 + static_cast<double>(f)) * upper));
    }
    _kz_trace(hBarcode,
              "Code 25 Start Found: lower = %d, lower_midle = %d, higher_middle = %d, upper = %d\n", lower,
              lower_middle, upper_middle, upper);

    char text[KZ_TEXT_BUFFER];
    uint32_t position = index + kStartRuns;
    int digits = 0;
    while (digits < kMaxDigits) {
        const uint16_t odd = static_cast<uint16_t>(digits % 2);
        if (odd == 0 && uint64_t{position} + kPairRuns > length) break;
        // The span of ten runs covers the second plain digit only from an odd
        // start; any other start must not read past the count.
        if (interleaved == 0 && uint64_t{position} + kDigitElements > length) break;
        const int digit = interleaved != 0
                              ? icode25_char_check(hBarcode, runs + position, odd, length, lower, lower_middle,
                                                   upper_middle, upper)
                              : code25_char_check(hBarcode, runs + position, odd, length, lower, lower_middle,
                                                  upper_middle, upper);
        if (digit < 0) break;
        _kz_trace(hBarcode, "Read char %d\n", digit);
        text[digits++] = static_cast<char>('0' + digit);
        if (interleaved != 0)
            position += odd == 0 ? 1 : kPairRuns - 1;
        else
            position += kPlainRuns;
    }

    if (digits == 0 || digits % 2 != 0) return 0;
    text[digits] = '\0';
    _kz_trace(hBarcode, "Check for stop pattern against %d %d %d\n", traced_run(runs, position, length),
              traced_run(runs, uint64_t{position} + 1, length), traced_run(runs, uint64_t{position} + 2, length));
    if (uint64_t{position} + 2 >= length) return 0;
    if (runs[position] <= lower_middle || runs[position] > upper) return 0;
    for (uint32_t i = 1; i < kStopRuns; i++)
        if (runs[position + i] <= lower || runs[position + i] > upper_middle) return 0;
    position += kStopRuns;
    _kz_trace(hBarcode, "Code25: Found %s\n", text);

    const int64_t end = position;  // the white run behind the stop pattern
    if (end < int64_t{length} - 1 && runs[position] < quiet_size) return 0;
    const uint32_t nEnd = iPos + kz_sum_runs(runs, index, position - 1);
    // Beside the absolute quiet zone, the trailing one must span the start
    // pattern and the leading one an average digit, unless at the line's end.
    if (end < int64_t{length} - 2 && runs[position] < upper) return 0;
    if (index > 1 && runs[index - 1] < (nEnd - iPos) / static_cast<uint32_t>(digits)) return 0;

    // Fewer than four digits are too easily found in noise.
    if (digits > 3) {
        _kz_add_bar_code(hBarcode, text, barcode::symbology::kCode25Name, iRow, iPos, nEnd);
    }
    return 1;
}
