// SPDX-License-Identifier: Apache-2.0
// Code 128 decoder: start character, symbol characters of code sets A, B and C
// with shifts and code changes, the modulo-103 check character, the stop pattern
// and the quiet zone behind it, read from the run array of one scan line.
#include <algorithm>

#include "engine_internal.h"
#include "symbology/code128_sets.h"
#include "symbology/type_names.h"

namespace {

// Element widths in modules, bar first, of symbol values 0 to 106 (ISO/IEC 15417).
// Rows 103 to 105 are the start characters of sets A, B and C; row 106 is the
// stop pattern, the only one with a seventh element.
constexpr int32_t code128_table[][7] = {
    {2, 1, 2, 2, 2, 2, 0}, {2, 2, 2, 1, 2, 2, 0}, {2, 2, 2, 2, 2, 1, 0}, {1, 2, 1, 2, 2, 3, 0},  //   0
    {1, 2, 1, 3, 2, 2, 0}, {1, 3, 1, 2, 2, 2, 0}, {1, 2, 2, 2, 1, 3, 0}, {1, 2, 2, 3, 1, 2, 0},  //   4
    {1, 3, 2, 2, 1, 2, 0}, {2, 2, 1, 2, 1, 3, 0}, {2, 2, 1, 3, 1, 2, 0}, {2, 3, 1, 2, 1, 2, 0},  //   8
    {1, 1, 2, 2, 3, 2, 0}, {1, 2, 2, 1, 3, 2, 0}, {1, 2, 2, 2, 3, 1, 0}, {1, 1, 3, 2, 2, 2, 0},  //  12
    {1, 2, 3, 1, 2, 2, 0}, {1, 2, 3, 2, 2, 1, 0}, {2, 2, 3, 2, 1, 1, 0}, {2, 2, 1, 1, 3, 2, 0},  //  16
    {2, 2, 1, 2, 3, 1, 0}, {2, 1, 3, 2, 1, 2, 0}, {2, 2, 3, 1, 1, 2, 0}, {3, 1, 2, 1, 3, 1, 0},  //  20
    {3, 1, 1, 2, 2, 2, 0}, {3, 2, 1, 1, 2, 2, 0}, {3, 2, 1, 2, 2, 1, 0}, {3, 1, 2, 2, 1, 2, 0},  //  24
    {3, 2, 2, 1, 1, 2, 0}, {3, 2, 2, 2, 1, 1, 0}, {2, 1, 2, 1, 2, 3, 0}, {2, 1, 2, 3, 2, 1, 0},  //  28
    {2, 3, 2, 1, 2, 1, 0}, {1, 1, 1, 3, 2, 3, 0}, {1, 3, 1, 1, 2, 3, 0}, {1, 3, 1, 3, 2, 1, 0},  //  32
    {1, 1, 2, 3, 1, 3, 0}, {1, 3, 2, 1, 1, 3, 0}, {1, 3, 2, 3, 1, 1, 0}, {2, 1, 1, 3, 1, 3, 0},  //  36
    {2, 3, 1, 1, 1, 3, 0}, {2, 3, 1, 3, 1, 1, 0}, {1, 1, 2, 1, 3, 3, 0}, {1, 1, 2, 3, 3, 1, 0},  //  40
    {1, 3, 2, 1, 3, 1, 0}, {1, 1, 3, 1, 2, 3, 0}, {1, 1, 3, 3, 2, 1, 0}, {1, 3, 3, 1, 2, 1, 0},  //  44
    {3, 1, 3, 1, 2, 1, 0}, {2, 1, 1, 3, 3, 1, 0}, {2, 3, 1, 1, 3, 1, 0}, {2, 1, 3, 1, 1, 3, 0},  //  48
    {2, 1, 3, 3, 1, 1, 0}, {2, 1, 3, 1, 3, 1, 0}, {3, 1, 1, 1, 2, 3, 0}, {3, 1, 1, 3, 2, 1, 0},  //  52
    {3, 3, 1, 1, 2, 1, 0}, {3, 1, 2, 1, 1, 3, 0}, {3, 1, 2, 3, 1, 1, 0}, {3, 3, 2, 1, 1, 1, 0},  //  56
    {3, 1, 4, 1, 1, 1, 0}, {2, 2, 1, 4, 1, 1, 0}, {4, 3, 1, 1, 1, 1, 0}, {1, 1, 1, 2, 2, 4, 0},  //  60
    {1, 1, 1, 4, 2, 2, 0}, {1, 2, 1, 1, 2, 4, 0}, {1, 2, 1, 4, 2, 1, 0}, {1, 4, 1, 1, 2, 2, 0},  //  64
    {1, 4, 1, 2, 2, 1, 0}, {1, 1, 2, 2, 1, 4, 0}, {1, 1, 2, 4, 1, 2, 0}, {1, 2, 2, 1, 1, 4, 0},  //  68
    {1, 2, 2, 4, 1, 1, 0}, {1, 4, 2, 1, 1, 2, 0}, {1, 4, 2, 2, 1, 1, 0}, {2, 4, 1, 2, 1, 1, 0},  //  72
    {2, 2, 1, 1, 1, 4, 0}, {4, 1, 3, 1, 1, 1, 0}, {2, 4, 1, 1, 1, 2, 0}, {1, 3, 4, 1, 1, 1, 0},  //  76
    {1, 1, 1, 2, 4, 2, 0}, {1, 2, 1, 1, 4, 2, 0}, {1, 2, 1, 2, 4, 1, 0}, {1, 1, 4, 2, 1, 2, 0},  //  80
    {1, 2, 4, 1, 1, 2, 0}, {1, 2, 4, 2, 1, 1, 0}, {4, 1, 1, 2, 1, 2, 0}, {4, 2, 1, 1, 1, 2, 0},  //  84
    {4, 2, 1, 2, 1, 1, 0}, {2, 1, 2, 1, 4, 1, 0}, {2, 1, 4, 1, 2, 1, 0}, {4, 1, 2, 1, 2, 1, 0},  //  88
    {1, 1, 1, 1, 4, 3, 0}, {1, 1, 1, 3, 4, 1, 0}, {1, 3, 1, 1, 4, 1, 0}, {1, 1, 4, 1, 1, 3, 0},  //  92
    {1, 1, 4, 3, 1, 1, 0}, {4, 1, 1, 1, 1, 3, 0}, {4, 1, 1, 3, 1, 1, 0}, {1, 1, 3, 1, 4, 1, 0},  //  96
    {1, 1, 4, 1, 3, 1, 0}, {3, 1, 1, 1, 4, 1, 0}, {4, 1, 1, 1, 3, 1, 0}, {2, 1, 1, 4, 1, 2, 0},  // 100
    {2, 1, 1, 2, 1, 4, 0}, {2, 1, 1, 2, 3, 2, 0}, {2, 3, 3, 1, 1, 1, 2},                         // 104
};

using barcode::symbology::code128::kCodeA;
using barcode::symbology::code128::kCodeB;
using barcode::symbology::code128::kCodeC;
using barcode::symbology::code128::kShift;
using barcode::symbology::code128::kStartA;
using barcode::symbology::code128::kStartB;
using barcode::symbology::code128::kStartC;
using barcode::symbology::code128::kStop;
using barcode::symbology::code128::kValueCount;
namespace code128 = barcode::symbology::code128;

static_assert(sizeof code128_table / sizeof code128_table[0] == kValueCount,
              "one width row per symbol value, the stop included");

// Widths in modules whose terms a character match computes once per element.
const int kTermWidths = 5;

constexpr bool widths_below_terms() {
    for (int v = 0; v < kValueCount; v++)
        for (int j = 0; j < 7; j++)
            if (code128_table[v][j] < 0 || code128_table[v][j] >= kTermWidths) return false;
    return true;
}
static_assert(widths_below_terms(), "element widths are 0 to 4 modules");

constexpr bool six_elements_of_one_to_four() {
    for (int v = 0; v < kValueCount; v++)
        for (int j = 0; j < 6; j++)
            if (code128_table[v][j] < 1) return false;
    return true;
}
static_assert(six_elements_of_one_to_four(), "only the seventh element may be missing");

// A symbol character is 11 modules wide; the gate allows a module of drift
// either way before any pattern is scored.
const double kLeastCharacterModules = 10.0;
const double kMostCharacterModules = 12.0;
// Every term of a score is at least 1.0, so a limit of 4.5 after the first
// element, rising by 1.0 per element, keeps exactly the rows whose seven terms
// add up to at most 10.5: 3.5 of total excess over a perfect 7.0.
const double kFirstLimit = 4.5;
const double kLimitStep = 1.0;
// The single-precision value of 1/11: a start character is 11 modules wide.
const float kOneEleventh = 0.09090909361839294f;

using CodeSet = code128::Set;

// The character that a value appends in a set: control characters, DEL and
// the function characters come out as spaces.
char text_char(CodeSet set, int value) {
    const int c = code128::CharOf(set, value);
    return c >= ' ' && c < 0x7f ? static_cast<char>(c) : ' ';
}

// The width rows as a prefix tree in preorder: rows that begin with the same
// widths share the nodes of that beginning, so the partial score of a shared
// beginning is formed, and tested against its limit, once for all of them.
// The score of a row is still the sum of its seven terms in element order,
// so every score and every limit test is the same as row by row.
const int kElements = 7;
const int kMaxNodes = kValueCount * kElements;

struct WidthTree {
    int8_t depth[kMaxNodes] = {};   // element index of the node, 0 to 6
    int8_t width[kMaxNodes] = {};   // its width in modules
    int16_t skip[kMaxNodes] = {};   // first node after its subtree
    int16_t value[kMaxNodes] = {};  // symbol value at depth 6, else -1
    int nodes = 0;
    bool unique = true;  // no two values have the same widths

    constexpr WidthTree(int first, int last) {
        int order[kValueCount] = {};
        int n = 0;
        for (int v = first; v <= last; v++) {
            // Insertion by the widths, element after element.
            int at = n++;
            while (at > 0 && compare(order[at - 1], v) > 0) {
                order[at] = order[at - 1];
                at--;
            }
            order[at] = v;
        }
        for (int i = 0; i < n; i++) {
            int shared = 0;
            if (i > 0) {
                if (compare(order[i - 1], order[i]) == 0) unique = false;
                while (shared < kElements && code128_table[order[i - 1]][shared] == code128_table[order[i]][shared])
                    shared++;
            }
            for (int j = shared; j < kElements; j++) {
                depth[nodes] = static_cast<int8_t>(j);
                width[nodes] = static_cast<int8_t>(code128_table[order[i]][j]);
                value[nodes] = static_cast<int16_t>(j == kElements - 1 ? order[i] : -1);
                nodes++;
            }
        }
        for (int i = 0; i < nodes; i++) {
            int next = i + 1;
            while (next < nodes && depth[next] > depth[i]) next++;
            skip[i] = static_cast<int16_t>(next);
        }
    }

    static constexpr int compare(int a, int b) {
        for (int j = 0; j < kElements; j++)
            if (code128_table[a][j] != code128_table[b][j]) return code128_table[a][j] < code128_table[b][j] ? -1 : 1;
        return 0;
    }
};

constexpr WidthTree kAllValues(0, kStop);
static_assert(kAllValues.unique, "every symbol value has widths of its own");

// The symbol value of each combination of six widths of 1 to 4 modules, or -1:
// where a search starts, from the widths the runs round to.
const int kWidthCombinations = 4 * 4 * 4 * 4 * 4 * 4;
struct ValuesByWidths {
    int8_t value[kWidthCombinations] = {};

    static constexpr int index_of(const int* widths) {
        int index = 0;
        for (int j = 0; j < 6; j++) index = index * 4 + (widths[j] - 1);
        return index;
    }

    constexpr ValuesByWidths() {
        for (int i = 0; i < kWidthCombinations; i++) value[i] = -1;
        for (int v = 0; v < kValueCount; v++) value[index_of(code128_table[v])] = static_cast<int8_t>(v);
    }
};
constexpr ValuesByWidths kValuesByWidths;

// The score term of a run measured as modules wide, read as w modules: the
// larger of the two over the smaller; 1.0 for w = 0 (no seventh element).
double term_of(double modules, int w) {
    if (w == 0) return 1.0;
    const double e = w;
    return std::max(e, modules) / std::min(e, modules);
}

// A run's width in modules, in single precision as measured.
double modules_of(const uint16_t* runs, uint32_t i, float module) {
    return static_cast<double>(static_cast<float>(runs[i]) / module);
}

// Score terms of one character, term[j][w] for element j read as w modules.
// Every term is at least 1.0. A value depends only on its run and the
// module, so whether it is computed ahead or when first asked for makes no
// difference to any score.
struct Terms {
    double term[kElements][kTermWidths];
};

// Allowance for rounding when a subtree is dropped by a lower bound of its
// scores: the sums differ from exact ones by about 1e-14, far below it.
const double kBoundMargin = 1e-9;

// Best match among the values of a tree: the lowest-scoring value whose
// partial scores all keep within their limits (the lowest value among equal
// scores), or -1. With rest, a subtree is also dropped when rest[j], a lower
// bound of the terms after element j, shows that none of its scores can be
// within the last limit or at most the best score so far; such a subtree
// holds no value that the full search would return.
//
// A value to try first (seed, or -1) changes no result: when its scores keep
// within the limits it only starts the search with a lower ceiling, and a
// subtree dropped by that ceiling holds only values scoring above it.
int best_value(const WidthTree& tree, const Terms& terms, const double* rest, int seed) {
    const double last_limit = kFirstLimit + kLimitStep * (kElements - 1);
    double partial[kElements];
    int best = -1;
    double best_score = 0.0;
    if (seed >= 0) {
        double score = 0.0;
        bool within = true;
        for (int j = 0; j < kElements && within; j++) {
            score += terms.term[j][code128_table[seed][j]];
            within = !(score > kFirstLimit + kLimitStep * j);  // the tree's test
        }
        if (within) {
            best = seed;
            best_score = score;
        }
    }
    for (int node = 0; node < tree.nodes;) {
        const int j = tree.depth[node];
        const double score = (j == 0 ? 0.0 : partial[j - 1]) + terms.term[j][tree.width[node]];
        if (score > kFirstLimit + kLimitStep * j) {
            node = tree.skip[node];
            continue;
        }
        if (rest != nullptr) {
            const double ceiling = best >= 0 ? best_score : last_limit;
            if (score + rest[j] > ceiling + kBoundMargin) {
                node = tree.skip[node];
                continue;
            }
        }
        partial[j] = score;
        const int v = tree.value[node];
        if (v >= 0 && (best < 0 || score < best_score || (score == best_score && v < best))) {
            best = v;
            best_score = score;
        }
        node++;
    }
    return best;
}

// Whether the seven runs from index lie inside the array and none is empty.
bool seven_runs(const uint16_t* runs, uint32_t index, int length) {
    for (uint32_t j = 0; j < kElements; j++) {
        const uint32_t i = index + j;
        if (length < 0 || i < index || i >= static_cast<uint32_t>(length) || runs[i] == 0) return false;
    }
    return true;
}

// Matches the symbol character whose first bar is runs[index] against the
// width table. Returns the value of the best-scoring row, or -1.
int code128_char_check(const uint16_t* runs, uint32_t index, float iModuleSize, int length) {
    if (!seven_runs(runs, index, length)) return -1;
    double modules[kElements];
    double width = 0.0;
    for (int j = 0; j < 6; j++) {
        modules[j] = modules_of(runs, index + j, iModuleSize);
        width += modules[j];
    }
    if (!(width >= kLeastCharacterModules && width <= kMostCharacterModules)) return -1;
    modules[kElements - 1] = modules_of(runs, index + kElements - 1, iModuleSize);

    // The tree asks for most terms of a character that passes the gate: all
    // are computed at once, without branches.
    Terms terms;
    for (int j = 0; j < kElements; j++)
        for (int w = 0; w < kTermWidths; w++) terms.term[j][w] = term_of(modules[j], w);

    // Every value is tried, so every term of the first six elements is needed
    // anyway; the least of each bounds what the elements after a node add.
    // The seventh element's least term is 1.0 (no seventh element).
    double rest[kElements];
    rest[kElements - 1] = 0.0;
    rest[kElements - 2] = 1.0;
    for (int j = kElements - 3; j >= 0; j--) {
        double least = terms.term[j + 1][1];
        for (int w = 2; w < kTermWidths; w++) least = terms.term[j + 1][w] < least ? terms.term[j + 1][w] : least;
        rest[j] = rest[j + 1] + least;
    }
    // The row of the widths the runs round to, most often the best one.
    int rounded[6];
    for (int j = 0; j < 6; j++) {
        const double m = modules[j];
        rounded[j] = m < 1.5 ? 1 : m < 2.5 ? 2 : m < 3.5 ? 3 : 4;
    }
    return best_value(kAllValues, terms, rest, kValuesByWidths.value[ValuesByWidths::index_of(rounded)]);
}

// The start character whose first bar is runs[index], matched like any other
// character but only against the start rows, or -1. iModuleSize must be an
// eleventh (kOneEleventh) of the first six runs: their widths in modules then
// add up to 11 within single-precision rounding (a relative error below
// 1e-6), so the 10-to-12 gate always passes and is left out. The start rows
// are scored one after the other, element by element against the same limits
// and in the same order of additions as in the tree, so each keeps or fails
// exactly as there; many positions fail on the three elements all start rows
// share, and the terms are computed only as far as the rows are scored.
int code128_start_check(const uint16_t* runs, uint32_t index, float iModuleSize, int length) {
    if (!seven_runs(runs, index, length)) return -1;
    // Terms are kept once computed: the rows share half of them.
    static_assert(kElements * kTermWidths <= 64, "a bit for every term");
    double term[kElements][kTermWidths];
    uint64_t known = 0;  // bit j * kTermWidths + w: term[j][w] is set
    int best = -1;
    double best_score = 0.0;
    for (int v = kStartA; v <= kStartC; v++) {
        double score = 0.0;
        bool within = true;
        for (int j = 0; j < kElements && within; j++) {
            const int w = code128_table[v][j];
            const uint64_t bit = uint64_t{1} << (j * kTermWidths + w);
            if ((known & bit) == 0) {
                term[j][w] = term_of(modules_of(runs, index + j, iModuleSize), w);
                known |= bit;
            }
            score += term[j][w];
            within = !(score > kFirstLimit + kLimitStep * j);  // the tree's test
        }
        // In increasing value order, so the lowest value wins a tie.
        if (within && (best < 0 || score < best_score)) {
            best = v;
            best_score = score;
        }
    }
    return best;
}

}  // namespace

extern "C" int _code128_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs,
                                          uint32_t index, uint32_t length, uint32_t quiet_size) {
    // Seven runs from index on must exist before anything is read.
    if (runs == nullptr || index >= length || length - index <= 7) return 0;
    const int nLength = length > 0x7fffffffu ? 0x7fffffff : static_cast<int>(length);

    const uint32_t nStartWidth = kz_sum_runs(runs, index, index + 5);
    const float fModuleSize = static_cast<float>(nStartWidth) * kOneEleventh;

    const int nStartValue = code128_start_check(runs, index, fModuleSize, nLength);
    if (nStartValue < kStartA || nStartValue > kStartC) return 0;
    CodeSet set = code128::SetOfStart(nStartValue);
    _kz_trace(hBarcode, "\n\n\nFound start character %d\n", nStartValue);

    // Every value up to FNC1 counts for the check character; the start
    // values inside a symbol change the set and do not count.
    code128::Check check(nStartValue);
    bool bShift = false;
    char text[KZ_TEXT_BUFFER];
    uint32_t nText = 0;
    uint32_t nAppended = 0;

    uint32_t p = index + 6;
    int v = code128_char_check(runs, p, fModuleSize, nLength);
    if (v == kStop) return 0;  // a symbol holds at least one character besides start and stop

    for (;;) {
        // Up to two characters follow this test, so text and terminator stay within the buffer.
        if (nText > KZ_TEXT_BUFFER - 3) break;
        nAppended = 0;
        if (v < 0) break;
        if (v <= code128::kFnc1) check.Add(v);
        _kz_trace(hBarcode, "Found character %d at %d\n", v, static_cast<int>(nText));
        _kz_trace_flush(hBarcode);

        if (set == CodeSet::kC && code128::DigitsOf(v, text + nText)) {
            _kz_trace(hBarcode, "Code128 Append\n");
            nText += 2;
            nAppended = 2;
        } else if (set == CodeSet::kA && v == kCodeB) {
            set = CodeSet::kB;
        } else if (set == CodeSet::kA && v == kCodeC) {
            set = CodeSet::kC;
        } else if (set == CodeSet::kB && v == kCodeA) {
            set = CodeSet::kA;
        } else if (set == CodeSet::kB && v == kCodeC) {
            set = CodeSet::kC;
        } else if (set == CodeSet::kC && v == kCodeA) {
            set = CodeSet::kA;
        } else if (set == CodeSet::kC && v == kCodeB) {
            set = CodeSet::kB;
        } else if (v == kShift) {
            bShift = true;
        } else if (v == kStartA) {
            set = CodeSet::kA;
        } else if (v == kStartB) {
            set = CodeSet::kB;
        } else if (v == kStartC) {
            set = CodeSet::kC;
        } else {
            // After a shift set A reads as B, sets B and C as A.
            CodeSet read_in = set;
            if (bShift) read_in = set == CodeSet::kA ? CodeSet::kB : CodeSet::kA;
            text[nText++] = text_char(read_in, v);
            bShift = false;
            nAppended = 1;
        }

        p += 6;
        v = code128_char_check(runs, p, fModuleSize, nLength);
        if (v == kStop) break;
    }
    if (nText == 0 || v != kStop) return 0;

    // The check character's own text is not part of the data.
    nText -= nAppended;
    text[nText] = '\0';
    // A symbol whose only character is the check character carries no data.
    if (nText == 0) return 0;

    if (!check.Fits()) return 0;

    const uint32_t nAfter = p + 7;
    if (nAfter < length && runs[nAfter] < quiet_size) return 0;

    _kz_trace(hBarcode, "Barcode found is <%s>\n", text);

    const uint32_t nEnd = iPos + kz_sum_runs(runs, index, p + 6);
    _kz_add_bar_code(hBarcode, text, barcode::symbology::kCode128Name, iRow, iPos, nEnd);
    return static_cast<int>(nAfter);
}
