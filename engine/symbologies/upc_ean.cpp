// SPDX-License-Identifier: Apache-2.0
// EAN-13, UPC-A, EAN-8 and UPC-E decoder: measures the module on the start
// guard, matches every digit against the number-set widths, tests the guards
// and the trailing quiet zone, and hands digits and parity letters to the
// check-digit routines (upc_ean_check.cpp) before reporting the text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine_internal.h"
#include "symbology/type_names.h"

namespace {

// Element widths in modules of the EAN/UPC digits (ISO/IEC 15420), four per
// row in line order. Rows 0-9: number set A (odd parity), space first on the
// left, equal to set C read bar first on the right. Rows 10-19: set B (even
// parity), set A reversed.
constexpr int32_t upc_combined[][4] = {
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    {1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 1, 2}, {1, 1, 4, 1}, {2, 3, 1, 1},
    {1, 3, 2, 1}, {4, 1, 1, 1}, {2, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 3},
};
const int32_t kDigitRows = static_cast<int32_t>(sizeof upc_combined / sizeof upc_combined[0]);
static_assert(kDigitRows == 20, "ten digits in each of number sets A and B");

// Guard widths (ISO/IEC 15420): the first four elements of the centre guard
// (and of the UPC-E end guard), and the end guard, whose 0 is not tested.
const int32_t upc_guard_middle[][4] = {{1, 1, 1, 1}};
const int32_t upc_guard_right[][4] = {{1, 1, 1, 0}};

// Match codes of upc_char_check, which double as the parity letters.
const char kMatchSetA = 'e';   // 101
const char kMatchSetB = 'o';   // 111
const char kMatchGuard = 'g';  // 103

// Runs of the three-element start and end guards, of a digit, and of the
// five-element centre guard.
const uint32_t kGuardRuns = 3;
const uint32_t kDigitRunCount = 4;
const uint32_t kCentreRuns = 5;
// Runs from the first bar to the run after the symbol.
const uint32_t kEan13Runs = 59;
const uint32_t kEan8Runs = 43;
const uint32_t kUpceRuns = 33;
static_assert(kEan13Runs == 2 * kGuardRuns + kCentreRuns + 12 * kDigitRunCount, "EAN-13 run layout");
static_assert(kEan8Runs == 2 * kGuardRuns + kCentreRuns + 8 * kDigitRunCount, "EAN-8 run layout");
static_assert(kUpceRuns == kGuardRuns + 6 * kDigitRunCount + 6, "UPC-E run layout");

// A perfect digit scores 4.0; this allows a total excess of 2.0 over its
// four elements, enough for print growth and sampling, too little to let one
// digit pass for another.
const double kMaxRatioScore = 6.0;

}  // namespace

// The row of the table whose widths the four runs at index fit best, by the
// sum of width ratios (larger over smaller); -1 when no row scores within
// the limit or a needed run lies at or beyond length. The earlier row wins
// a tie.
// The ratio term of one element: 1.0 for a width too small to measure, no
// fit at all for a run of no width, else the larger over the smaller.
static double ratio_term(float e, float a) {
    if (static_cast<double>(e) <= 0.01) return 1.0;
    if (a <= 0.0f) return std::numeric_limits<double>::infinity();
    return e > a ? static_cast<double>(e) / a : static_cast<double>(a) / e;
}

// Element widths, in modules, whose terms are computed once per call.
static const int32_t kCachedWidths = 5;

static constexpr bool widths_below(const int32_t (*table)[4], int32_t rows, int32_t limit) {
    for (int32_t r = 0; r < rows; r++)
        for (int32_t j = 0; j < 4; j++)
            if (table[r][j] < 1 || table[r][j] >= limit) return false;
    return true;
}
static_assert(widths_below(upc_combined, kDigitRows, kCachedWidths), "digit widths are 1 to 4 modules");

// The scores of the digit rows, each its four terms added in element order,
// with the rows' widths fixed when compiled rather than read from the table.
template <int32_t... kRows>
static void digit_scores(const double (*term)[kCachedWidths], double* score,
                         std::integer_sequence<int32_t, kRows...>) {
    ((score[kRows] = term[0][upc_combined[kRows][0]] + term[1][upc_combined[kRows][1]] +
                     term[2][upc_combined[kRows][2]] + term[3][upc_combined[kRows][3]]),
     ...);
}

// The row of the table whose widths the four runs at index fit best, by the
// sum of width ratios (larger over smaller); -1 when no row scores within
// the limit or a needed run lies at or beyond length. The earlier row wins
// a tie.
static int upc_char_check_parity(void* hBarcode, const uint16_t* runs, uint32_t index, float iModuleSize,
                                 uint32_t length, const int32_t (*upc_table)[4], int32_t table_size) {
    (void)hBarcode;
    const bool all_runs = static_cast<uint64_t>(index) + 3 < length;
    bool small_widths = upc_table == upc_combined;  // checked when compiled
    for (int32_t r = 0; r < table_size && !small_widths; r++)
        for (uint32_t j = 0; j < 4; j++) small_widths = small_widths && upc_table[r][j] >= 1 && upc_table[r][j] < kCachedWidths;

    // With all four runs present the rows share a few widths per element, so
    // each term is computed once. Every row's score is then formed in full,
    // the four terms added in element order as a partial score would be, and
    // the rows are taken in order by the test the partial scores were put to:
    // a partial score only grows (every term is at least 1.0), so a row that
    // passes at its end passes all along and one that fails has failed by its
    // end. That holds while no term is NaN, which takes a NaN module.
    //
    // A module above 0.01 (never NaN) makes every width of 1 to 4 modules
    // measurable, so each term is the larger of the two widths over the
    // smaller: that is ratio_term without its branches, and infinity for a
    // run of no width as there. The table has no width 0.
    if (all_runs && small_widths && table_size <= kDigitRows && static_cast<double>(iModuleSize) > 0.01) {
        double term[4][kCachedWidths];
        for (uint32_t j = 0; j < 4; j++) {
            const float a = static_cast<float>(runs[index + j]);
            for (int32_t w = 1; w < kCachedWidths; w++) {
                const float e = static_cast<float>(w) * iModuleSize;
                term[j][w] = static_cast<double>(std::max(e, a)) / static_cast<double>(std::min(e, a));
            }
        }
        double score[kDigitRows];
        if (upc_table == upc_combined && table_size == kDigitRows) {
            digit_scores(term, score, std::make_integer_sequence<int32_t, kDigitRows>());
        } else {
            for (int32_t r = 0; r < table_size; r++) {
                const int32_t* widths = upc_table[r];
                score[r] = term[0][widths[0]] + term[1][widths[1]] + term[2][widths[2]] + term[3][widths[3]];
            }
        }
        int best_row = -1;
        double best_score = kMaxRatioScore;
        for (int32_t r = 0; r < table_size; r++) {
            // Over the limit, or no lower than the best (the earlier row wins a tie).
            if (best_row >= 0 ? score[r] >= best_score : score[r] > best_score) continue;
            best_row = r;
            best_score = score[r];
        }
        return best_row;
    }

    int best_row = -1;
    double best_score = 0.0;
    for (int32_t r = 0; r < table_size; r++) {
        double score = 0.0;
        for (uint32_t j = 0; j < 4; j++) {
            const float e = static_cast<float>(upc_table[r][j]) * iModuleSize;
            if (static_cast<double>(e) > 0.01 && static_cast<uint64_t>(index) + j >= length) return -1;
            score += ratio_term(e, static_cast<float>(runs[index + j < length ? index + j : 0]));
            if (std::isinf(score)) break;  // an element of no width fits no digit
        }
        if (best_row < 0 || score < best_score) {
            best_row = r;
            best_score = score;
        }
    }
    if (best_row < 0 || !(best_score <= kMaxRatioScore)) return -1;
    return best_row;
}

// The first row of the table every non-zero entry of which lies within an
// absolute tolerance of its run; -1 when none does. A run at or beyond
// length never matches.
static int old_upc_char_check_parity(void* hBarcode, const uint16_t* runs, uint32_t index, float iModuleSize,
                                     uint32_t length, const int32_t (*upc_table)[4], int32_t table_size) {
    (void)hBarcode;
    const float t = static_cast<float>(static_cast<double>(iModuleSize) * 0.4) + 0.5f;
    for (int32_t r = 0; r < table_size; r++) {
        bool fits = true;
        for (uint32_t j = 0; j < 4 && fits; j++) {
            if (upc_table[r][j] == 0) continue;
            fits = static_cast<uint64_t>(index) + j < length &&
                   IsClose(static_cast<float>(upc_table[r][j]) * iModuleSize, static_cast<float>(runs[index + j]), t);
        }
        if (fits) return static_cast<int>(r);
    }
    return -1;
}

// Classifies the four runs at index. With bGuard set, tests the centre guard
// (bLeft set) or the end guard, puts 'g' in *info when it is there and
// returns -1. Otherwise returns the digit, with 'e' (set A widths) or 'o'
// (set B widths) in *info, or -1 with *info 0.
static int upc_char_check(void* hBarcode, const uint16_t* runs, uint32_t index, float iModuleSize, int bLeft,
                          int bGuard, uint32_t length, char* info) {
    *info = 0;
    if (bGuard != 0) {
        const int32_t(*guard)[4] = bLeft != 0 ? upc_guard_middle : upc_guard_right;
        if (old_upc_char_check_parity(hBarcode, runs, index, iModuleSize, length, guard, 1) >= 0) *info = kMatchGuard;
        return -1;
    }
    const int row = upc_char_check_parity(hBarcode, runs, index, iModuleSize, length, upc_combined, kDigitRows);
    if (row < 0) return -1;
    if (row >= 10) {
        *info = kMatchSetB;
        return row - 10;
    }
    *info = kMatchSetA;
    return row;
}

// Reads up to count digits from *p on, storing them and their parity letters
// from slot *k on, then tests the guard that follows them. Returns the number
// of digits read; *info holds 'g' when the guard was found after count digits.
static uint32_t read_half(void* hBarcode, const uint16_t* runs, uint32_t* p, uint32_t* k, float module,
                          int bLeft, uint32_t count, uint32_t length, char* digits, char* parity, char* info) {
    uint32_t read = 0;
    int d = upc_char_check(hBarcode, runs, *p, module, bLeft, 0, length, info);
    while (d >= 0) {
        if (kz_state(hBarcode)->log_file != nullptr) {
            _kz_trace(hBarcode, "Matched char %d\n", d);
            _kz_trace_flush(hBarcode);
        }
        *p += kDigitRunCount;
        digits[*k] = static_cast<char>('0' + d);
        parity[*k] = *info;
        (*k)++;
        read++;
        d = upc_char_check(hBarcode, runs, *p, module, bLeft, read == count ? 1 : 0, length, info);
    }
    return read;
}

// Whether the run after the symbol, when it lies inside the array, is long
// enough to be a quiet zone. The line's final white run is never inside.
static bool trailing_quiet_zone(const uint16_t* runs, uint32_t after, uint32_t length, uint32_t quiet_size) {
    return after >= length || runs[after] >= quiet_size;
}

// The start guard's module size, or 0 when the three runs at index are no guard.
static float start_guard_module(const uint16_t* runs, uint32_t index) {
    const uint16_t r0 = runs[index], r1 = runs[index + 1], r2 = runs[index + 2];
    if (r0 == 0 || r1 == 0 || r2 == 0) return 0.0f;  // no module to measure
    const float module = static_cast<float>(static_cast<double>(r0 + r1 + r2) * 0.3333333333333333);
    const float guard_t = static_cast<float>(static_cast<double>(module) * 0.3) + 0.5f;
    if (!IsClose(r0, module, guard_t) || !IsClose(r1, module, guard_t) || !IsClose(r2, module, guard_t)) return 0.0f;
    return module;
}

// Fills the left half of a shared record: the start guard and up to six
// digits with the guard test after the sixth, exactly as the six-digit
// left half of an EAN-13 or UPC-E reads them.
static void read_shared_left(void* hBarcode, const uint16_t* runs, uint32_t index, uint32_t length,
                             UpcLeftHalf* left) {
    left->runs = runs;
    left->index = index;
    left->length = length;
    left->module = start_guard_module(runs, index);
    left->read = 0;
    left->info = 0;
    if (left->module == 0.0f) return;
    uint32_t p = index + kGuardRuns;
    uint32_t k = 0;
    left->read = read_half(hBarcode, runs, &p, &k, left->module, 1, 6, length, left->digits, left->parity,
                           &left->info);
}

extern "C" int _upc_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                                      uint32_t length, uint32_t quiet_size, uint16_t nType) {
    return _upc_check_for_barcode_shared(hBarcode, iRow, iPos, runs, index, length, quiet_size, nType, nullptr);
}

extern "C" int _upc_check_for_barcode_shared(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs,
                                             uint32_t index, uint32_t length, uint32_t quiet_size, uint16_t nType,
                                             UpcLeftHalf* shared) {
    if (hBarcode == nullptr || runs == nullptr) return 0;
    if (nType != 2 && nType != 3 && nType != 5) return 0;
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);

    if (index % 2 == 0) index++;  // a symbol starts on a bar
    if (static_cast<uint64_t>(index) + 7 > length) return 0;

    // Written in step; each is terminated after the last digit read.
    char digits[KZ_TEXT_BUFFER];
    char parity[KZ_TEXT_BUFFER];
    // Slot 0 of an EAN-13 waits for the leading digit the parity gives.
    digits[0] = '0';
    parity[0] = kMatchSetA;

    uint32_t p = index + kGuardRuns;
    uint32_t k = nType == 2 ? 1 : 0;
    const uint32_t per_half = nType == 3 ? 4 : 6;
    char info = 0;
    uint32_t left = 0;
    float module = 0.0f;
    // With tracing off, the readers tried at one position share the start
    // guard and the left-half digits, which they read alike; a traced read
    // reads them anew, so that every reader writes its own trace lines.
    if (shared != nullptr && s->log_file == nullptr) {
        if (shared->runs != runs || shared->index != index || shared->length != length)
            read_shared_left(hBarcode, runs, index, length, shared);
        module = shared->module;
        if (module == 0.0f) return 0;
        left = shared->read < per_half ? shared->read : per_half;
        for (uint32_t i = 0; i < left; i++) {
            digits[k + i] = shared->digits[i];
            parity[k + i] = shared->parity[i];
        }
        k += left;
        p += kDigitRunCount * left;
        if (left < per_half) {
            info = 0;  // a digit did not match before the guard
        } else if (per_half == 6) {
            info = shared->info;
        } else {
            upc_char_check(hBarcode, runs, p, module, 1, 1, length, &info);
        }
    } else {
        module = start_guard_module(runs, index);
        if (module == 0.0f) return 0;
        left = read_half(hBarcode, runs, &p, &k, module, 1, per_half, length, digits, parity, &info);
    }
    if (info != kMatchGuard) return 0;

    if (nType == 5) {
        if (k != 6) return 0;
        digits[6] = 0;
        parity[6] = 0;
        if (upce_checksum(hBarcode, digits, parity) != 0) return 0;
        if (s->show_check_digit == 0) digits[11] = 0;
        // The last space and bar of the end guard are not tested, so they
        // must at least be inside the array.
        if (static_cast<uint64_t>(index) + kUpceRuns > length) return 0;
        const uint32_t nEnd = iPos + kz_sum_runs(runs, index, index + kUpceRuns - 1);
        if (!trailing_quiet_zone(runs, index + kUpceRuns, length, quiet_size)) return 0;
        _kz_add_bar_code(hBarcode, digits, barcode::symbology::kUpceName, iRow, iPos, nEnd);
        return 1;
    }

    p += kCentreRuns;
    if (static_cast<uint64_t>(p) + 4 > length) return 0;
    const uint32_t right = read_half(hBarcode, runs, &p, &k, module, 0, per_half, length, digits, parity, &info);

    digits[k] = 0;
    parity[k] = 0;
    if (nType == 2) {
        if (k != 13) return 0;
        if (ean13_zero_digit_and_parity(hBarcode, digits, parity) != 0) return 0;
        if (s->show_check_digit == 0) digits[12] = 0;
    } else {
        if (k != 8) return 0;
        if (ean8_checksum(hBarcode, digits, parity) != 0) return 0;
    }
    if (info != kMatchGuard || left != right || left == 0) return 0;

    // The guard test found the end guard's three elements inside the array.
    const uint32_t nEnd = iPos + kz_sum_runs(runs, index, p + kGuardRuns - 1);
    if (!trailing_quiet_zone(runs, p + kGuardRuns, length, quiet_size)) return 0;

    if (nType == 3) {
        _kz_add_bar_code(hBarcode, digits, barcode::symbology::kEan8Name, iRow, iPos, nEnd);
    } else if (digits[0] == '0' && s->read_upca != 0) {
        _kz_add_bar_code(hBarcode, digits + 1, barcode::symbology::kUpcaName, iRow, iPos, nEnd);
    } else if (s->read_upca != 0 && s->read_ean13 == 0) {
        return 0;
    } else {
        _kz_add_bar_code(hBarcode, digits, barcode::symbology::kEan13Name, iRow, iPos, nEnd);
    }
    return static_cast<int>(p + kGuardRuns);
}
