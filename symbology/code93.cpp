// SPDX-License-Identifier: Apache-2.0
// Code 93 values: the mod-47 check characters and the conversion of the
// shift pairs, whose table is the Code 39 full-ASCII one but for (%)U.
#include "symbology/code93.h"

#include <utility>

#include "symbology/code39_full_ascii.h"

namespace barcode {
namespace symbology {
namespace code93 {

namespace {

// The characters of values 0 to 42, then the shift each of 43 to 46 stands
// for in the full-ASCII table (ANSI/AIM BC5, as AIM USS-93).
const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const char kShifts[] = "$%/+";
static_assert(sizeof kChars - 1 == kShiftDollar, "43 plain characters before the shifts");
static_assert(sizeof kShifts - 1 == kShiftPlus - kShiftDollar + 1, "four shift characters");

// The character the pair stands for; -1 when the table has none. Code 93
// texts are kept as counted strings, so (%)U is NUL as the table has it
// (the Code 39 conversion gives DEL there for zero-terminated texts).
int PairChar(char shift, char letter) {
    if (shift == '%' && letter == 'U') return 0;
    const char c = FullAsciiChar(shift, letter);
    return c == 0 ? -1 : static_cast<unsigned char>(c);
}

}  // namespace

int32_t CheckValue(const std::vector<int32_t>& values, size_t count, int32_t max_weight) {
    // Weights 1, 2, ... max_weight, 1, ... from the last value backwards.
    int32_t sum = 0, weight = 1;
    for (size_t i = count; i-- > 0;) {
        sum = (sum + weight * values[i]) % kModulus;
        weight = weight == max_weight ? 1 : weight + 1;
    }
    return sum;
}

bool ChecksFit(const std::vector<int32_t>& values) {
    const size_t n = values.size();
    if (n < 3) return false;
    for (int32_t v : values)
        if (v < 0 || v >= kStartStop) return false;
    return values[n - 2] == CheckValue(values, n - 2, 20) && values[n - 1] == CheckValue(values, n - 1, 15);
}

bool TextOf(const std::vector<int32_t>& values, std::string* text) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t v = values[i];
        if (v < 0 || v >= kStartStop) return false;
        if (v < kShiftDollar) {
            out += kChars[v];
            continue;
        }
        // A shift takes the next value, which must be a letter.
        if (i + 1 == values.size()) return false;
        const int32_t letter = values[++i];
        if (letter < 10 || letter > 35) return false;
        const int c = PairChar(kShifts[v - kShiftDollar], kChars[letter]);
        if (c < 0) return false;
        out += static_cast<char>(c);
    }
    *text = std::move(out);
    return true;
}

}  // namespace code93
}  // namespace symbology
}  // namespace barcode
