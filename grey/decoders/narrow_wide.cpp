// SPDX-License-Identifier: Apache-2.0
// Narrow/wide classification over real widths: a least-squares fit of each
// candidate pattern with the narrow width, the wide width and the ink spread
// as unknowns, and the checks the narrow/wide decoders share.
#include "narrow_wide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace barcode {
namespace grey {

namespace {

// Set bits of a word. __builtin_popcount is a library call unless the build
// targets a processor with a popcount instruction, and this runs per element.
inline int BitCount(uint32_t v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return static_cast<int>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Wide/narrow ratios the standards allow run from 2 to 3.5. Blur pulls a
// measured ratio down (2:1 prints blurred by half a module measure 1.5), and
// one character's ratio strays by a tenth more on noisy 1.3-pixel modules.
constexpr float kMinRatio = 1.3f;
constexpr float kMaxRatio = 4.2f;
constexpr float kMinSymbolRatio = 1.45f;
constexpr float kMaxSymbolRatio = 3.9f;
// Widest narrow and narrowest wide element must lie apart by at least this
// share of the wide-narrow difference; noisy 1.3-pixel modules keep about 0.4.
constexpr float kMinSeparation = 0.2f;
// Root-mean-square deviation of the elements from their class width, in
// narrow widths. Exact prints give 0, noisy small prints about 0.15; patterns
// of other symbologies (1 to 4 modules) fit worse.
constexpr float kMaxResidual = 0.3f;
// Ink spread larger than this share of the narrow width leaves no
// trustworthy narrow space; real prints stay near 0.4.
constexpr float kMaxSpread = 0.55f;
// Narrow and wide meet halfway; a narrow element thinner than this share of
// the narrow width, or a wide one this much wider than the wide width, is
// some other mark.
constexpr float kMinNarrowShare = 0.4f;
constexpr float kMaxWideShare = 1.5f;

// Narrow widths of neighbouring characters differ by at most this factor.
constexpr float kMaxScaleStep = 1.4f;
// Inter-character gaps in narrow widths: nominally one; the standards allow
// several, and a damaged print may thin one down.
constexpr float kMinGap = 0.4f;
constexpr float kMaxGap = 6.0f;
// Quiet zones in narrow widths: ten by the standards. Symbols longer than
// kShortSymbol narrow widths get by with proportionally less, down to
// kMinQuiet: photographs are cropped close (five narrow widths, half a
// character, is what labels cut to their symbol keep), and more than a wide
// element is all that tells a symbol's end from a space inside it.
constexpr float kQuiet = 10.0f;
constexpr float kMinQuiet = 5.0f;
constexpr float kShortSymbol = 35.0f;

// The limits above, and the looser ones of a character fitted again with its
// symbol's ink spread: it need only keep narrow and wide apart, as the spread
// fixed from elsewhere fits its own widths less closely.
struct Limits {
    float min_ratio, max_ratio, min_separation, max_residual;
};
constexpr Limits kFirstFit = {kMinRatio, kMaxRatio, kMinSeparation, kMaxResidual};
constexpr Limits kSharedSpread = {kMinRatio - 0.1f, kMaxRatio + 0.3f, 0.0f, kMaxResidual + 0.1f};

// Far beyond any picture's size, and small enough that sums stay finite.
constexpr float kMaxWidth = 1e7f;

struct Candidate {
    float narrow = 0.0f, wide = 0.0f, spread = 0.0f, residual = 0.0f, separation = 0.0f;
};

// The fit of one mask; false when it does not pass the ratio, gap and
// residual tests.
bool FitMask(const ElementLine& line, size_t first, size_t n, uint32_t mask, const float* fixed_spread,
             const Limits& limits, Candidate* out) {
    // Sums and counts by [bar][wide].
    float sum[2][2] = {{0, 0}, {0, 0}};
    int count[2][2] = {{0, 0}, {0, 0}};
    for (size_t k = 0; k < n; ++k) {
        const size_t i = first + k;
        // Widths that are no lengths (negative, infinite, not a number) fit nothing.
        if (!(line[i] >= 0.0f && line[i] <= kMaxWidth)) return false;
        const int bar = static_cast<int>(i % 2);
        const int wide = static_cast<int>((mask >> k) & 1u);
        sum[bar][wide] += line[i];
        ++count[bar][wide];
    }
    if (count[0][0] + count[1][0] == 0 || count[0][1] + count[1][1] == 0) return false;

    // Ink spread: half the difference between bars and spaces of one class.
    float spread = 0.0f;
    int estimates = 0;
    for (int wide = 0; wide < 2; ++wide)
        if (count[1][wide] > 0 && count[0][wide] > 0) {
            spread += (sum[1][wide] / count[1][wide] - sum[0][wide] / count[0][wide]) / 2.0f;
            ++estimates;
        }
    if (estimates > 0) spread /= static_cast<float>(estimates);
    if (fixed_spread != nullptr) spread = *fixed_spread;

    auto corrected = [&](size_t i) { return line[i] + (i % 2 == 1 ? -spread : spread); };
    float class_sum[2] = {0, 0};
    int class_count[2] = {0, 0};
    float max_narrow = -std::numeric_limits<float>::max();
    float min_wide = std::numeric_limits<float>::max();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = first + k;
        const int wide = static_cast<int>((mask >> k) & 1u);
        const float c = corrected(i);
        class_sum[wide] += c;
        ++class_count[wide];
        if (wide) min_wide = std::min(min_wide, c);
        else max_narrow = std::max(max_narrow, c);
    }
    const float narrow = class_sum[0] / class_count[0];
    const float wide = class_sum[1] / class_count[1];
    if (!(narrow > 0.0f) || wide < limits.min_ratio * narrow || wide > limits.max_ratio * narrow) return false;
    if (std::fabs(spread) > kMaxSpread * narrow) return false;
    const float separation = (min_wide - max_narrow) / (wide - narrow);
    if (separation <= limits.min_separation) return false;

    float squares = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = first + k;
        const float d = corrected(i) - (((mask >> k) & 1u) ? wide : narrow);
        squares += d * d;
    }
    const float residual = std::sqrt(squares / static_cast<float>(n)) / narrow;
    if (residual > limits.max_residual) return false;

    out->narrow = narrow;
    out->wide = wide;
    out->spread = spread;
    out->residual = residual;
    out->separation = separation;
    return true;
}

// Whether every width is a length.
bool ValidWidths(const ElementLine& line, size_t first, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!(line[first + k] >= 0.0f && line[first + k] <= kMaxWidth)) return false;
    return true;
}

// Which masks can fit at all. One ink spread shifts every bar alike, and
// every space, so a fit (whose narrowest wide element must exceed its widest
// narrow one) makes the wide bars exactly the widest bars, and the wide
// spaces the widest spaces, strictly wider than the rest. Per class and
// count of wide elements there is one such choice, or none when widths tie.
class WidthOrder {
public:
    // False when some width is no length: then no mask fits.
    bool Build(const ElementLine& line, size_t first, size_t n) {
        if (!ValidWidths(line, first, n)) return false;
        for (int bar = 0; bar < 2; ++bar) {
            Class& c = classes_[bar];
            size_t order[32];
            size_t count = 0;
            c.bits = 0;
            for (size_t k = 0; k < n; ++k) {
                if (static_cast<int>((first + k) % 2) != bar) continue;
                c.bits |= 1u << k;
                // Insertion by width, widest first.
                size_t at = count++;
                for (; at > 0 && line[first + order[at - 1]] < line[first + k]; --at) order[at] = order[at - 1];
                order[at] = k;
            }
            c.top[0] = 0;
            c.strict[0] = true;  // all narrow: no order to keep
            for (size_t j = 1; j <= count; ++j) {
                c.top[j] = c.top[j - 1] | 1u << order[j - 1];
                c.strict[j] = j == count || line[first + order[j - 1]] > line[first + order[j]];
            }
            // The wide sets that may fit, for MayFit to compare with at once.
            // The padding matches no set: a class never holds every bit.
            size_t sets = 0;
            for (size_t j = 0; j <= count; ++j)
                if (c.strict[j]) {
                    if (sets < kSets) c.allowed[sets] = c.top[j];
                    ++sets;
                }
            c.few = sets <= kSets;
            for (size_t j = sets; j < kSets; ++j) c.allowed[j] = ~0u;
        }
        // Every pair of allowed sets, one bit each, where they are few.
        mapped_ = n <= kMappedElements && classes_[0].few && classes_[1].few;
        if (mapped_) {
            low_ = (1u << n) - 1u;
            std::fill(map_, map_ + ((size_t{1} << n) + 31) / 32, 0u);
            for (const uint32_t a : classes_[0].allowed) {
                if (a == ~0u) break;
                for (const uint32_t b : classes_[1].allowed) {
                    if (b == ~0u) break;
                    map_[(a | b) / 32] |= 1u << ((a | b) % 32);
                }
            }
        }
        return true;
    }
    bool MayFit(uint32_t mask) const {
        // The two classes' bits of a mask part it into the sets MayFit
        // compares below, and each pair of sets has a bit of its own.
        if (mapped_) return (map_[(mask & low_) / 32] >> ((mask & low_) % 32)) & 1u;
        for (const Class& c : classes_) {
            const uint32_t wide = mask & c.bits;
            if (!c.few) {
                const int j = BitCount(wide);
                if (!c.strict[j] || c.top[j] != wide) return false;
                continue;
            }
            // Some allowed set equals the wide set: the one of its size, as
            // the sets of the order hold 0, 1, 2 ... elements.
#if defined(__SSE2__)
            const __m128i w = _mm_set1_epi32(static_cast<int>(wide));
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.allowed));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.allowed + 4));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(w, lo), _mm_cmpeq_epi32(w, hi))) == 0) return false;
#else
            bool any = false;
            for (uint32_t a : c.allowed) any = any || a == wide;
            if (!any) return false;
#endif
        }
        return true;
    }

private:
    static constexpr size_t kSets = 8;
    // Characters of up to this many elements (2 of 5 pairs have ten) test
    // their masks against a map of every allowed pair of sets: a bit test
    // where comparing with each set cost a fifth of all fits.
    static constexpr size_t kMappedElements = 10;
    bool mapped_ = false;
    uint32_t low_ = 0;
    uint32_t map_[(1u << kMappedElements) / 32];
    struct Class {
        uint32_t bits = 0;     // elements of the class
        uint32_t top[33];      // the j widest of them
        bool strict[33];       // the j widest are wider than the rest
        uint32_t allowed[kSets];  // the strict top sets, padded; all of them where few
        bool few = false;
    };
    Class classes_[2];
};

// WidthOrder's test for one mask without the order: in each class the
// mask's wide elements all wider than its narrow ones. The same answer, for
// a few masks (the start characters every bar is tried for) cheaper than
// sorting the widths.
bool WideAboveNarrow(const ElementLine& line, size_t first, size_t n, uint32_t mask) {
    float least_wide[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float most_narrow[2] = {-1.0f, -1.0f};
    for (size_t k = 0; k < n; ++k) {
        const size_t bar = (first + k) % 2;
        const float w = line[first + k];
        if ((mask >> k) & 1u)
            least_wide[bar] = std::min(least_wide[bar], w);
        else
            most_narrow[bar] = std::max(most_narrow[bar], w);
    }
    return least_wide[0] > most_narrow[0] && least_wide[1] > most_narrow[1];
}

// Up to this many masks are tested one by one; more share one sort.
constexpr size_t kFewMasks = 4;

// The best of the masks, with the ink spread estimated or given.
PatternFit BestFit(const ElementLine& line, size_t first, size_t n, const uint32_t* masks, size_t mask_count,
                   const float* fixed_spread, const Limits& limits) {
    PatternFit best;
    WidthOrder order;
    // (Masks hold at most 32 elements.)
    if (n > 32) return best;
    const bool few = mask_count <= kFewMasks;
    // (The few masks need no test of the widths first: FitMask fits no mask
    // to widths that are no lengths, and most starts fail WideAboveNarrow.)
    if (!few && !order.Build(line, first, n)) return best;
    float best_residual = std::numeric_limits<float>::max();
    for (size_t m = 0; m < mask_count; ++m) {
        Candidate c;
        if (few ? !WideAboveNarrow(line, first, n, masks[m]) : !order.MayFit(masks[m])) continue;
        if (!FitMask(line, first, n, masks[m], fixed_spread, limits, &c) || c.residual >= best_residual) continue;
        best_residual = c.residual;
        best.pattern = static_cast<int32_t>(m);
        best.narrow = c.narrow;
        best.wide = c.wide;
        best.spread = c.spread;
        best.confidence = std::min(1.0f, c.separation);
    }
    return best;
}

}  // namespace

PatternFit FitPattern(const ElementLine& line, size_t first, size_t n, const uint32_t* masks, size_t mask_count) {
    return BestFit(line, first, n, masks, mask_count, nullptr, kFirstFit);
}

PatternFit FitPatternWithSpread(const ElementLine& line, size_t first, size_t n, const uint32_t* masks,
                                size_t mask_count, float spread) {
    return BestFit(line, first, n, masks, mask_count, &spread, kSharedSpread);
}

bool IsNarrow(float width, const PatternFit& fit) {
    return width >= kMinNarrowShare * fit.narrow && width <= (fit.narrow + fit.wide) / 2.0f;
}

bool IsWide(float width, const PatternFit& fit) {
    return width > (fit.narrow + fit.wide) / 2.0f && width <= kMaxWideShare * fit.wide;
}

bool SameScale(const PatternFit& a, const PatternFit& b) {
    return a.narrow <= kMaxScaleStep * b.narrow && b.narrow <= kMaxScaleStep * a.narrow;
}

bool GapFits(float gap, const PatternFit& fit) {
    const float g = fit.Space(gap);
    return g >= kMinGap * fit.narrow && g <= kMaxGap * fit.narrow;
}

bool QuietZoneFits(const ElementLine& line, size_t index, const PatternFit& fit, float symbol_narrow,
                   bool at_border) {
    if (!(line[index] >= 0.0f && line[index] <= kMaxWidth)) return false;
    if (at_border && (index == 0 || index + 1 == line.count)) return true;
    float need = kQuiet;
    if (symbol_narrow > kShortSymbol) need = std::max(kMinQuiet, kQuiet * kShortSymbol / symbol_narrow);
    return fit.Space(line[index]) >= need * fit.narrow;
}

bool QuietZoneMayFit(const ElementLine& line, size_t first, size_t n, size_t wide) {
    if (first < 2) return true;
    // A fit has wide <= kMaxRatio narrow and |spread| <= kMaxSpread narrow;
    // with one bar more than spaces the widths add up to the class widths
    // plus one spread, so narrow >= sum / most. The quiet zone needs
    // space + spread >= kMinQuiet narrow, so space >= (kMinQuiet - kMaxSpread) narrow.
    const float most = static_cast<float>(n - wide) + static_cast<float>(wide) * kMaxRatio + kMaxSpread;
    // A thousandth of slack for the rounding of the fit's own sums.
    constexpr float kSlack = 0.999f;
    return !(line[first - 1] * most < kSlack * (kMinQuiet - kMaxSpread) * line.Sum(first, n));
}

void SymbolFits::Add(size_t first, const PatternFit& fit) {
    ratio_sum_ += fit.wide / fit.narrow;
    chars_.push_back({first, fit.pattern, fit.spread});
}

bool SymbolFits::Agree(const ElementLine& line) const {
    if (chars_.empty()) return false;
    const float mean = ratio_sum_ / static_cast<float>(chars_.size());
    if (mean < kMinSymbolRatio || mean > kMaxSymbolRatio) return false;
    std::vector<float> spreads;
    for (const Fitted& c : chars_) spreads.push_back(c.spread);
    const auto middle = spreads.begin() + static_cast<std::ptrdiff_t>(spreads.size() / 2);
    std::nth_element(spreads.begin(), middle, spreads.end());
    for (const Fitted& c : chars_)
        if (FitPatternWithSpread(line, c.first, n_, masks_, mask_count_, *middle).pattern != c.pattern) return false;
    return true;
}

bool BothQuietZonesFit(const ElementLine& line, size_t first, size_t end, const PatternFit& first_fit,
                       const PatternFit& last_fit) {
    const float symbol_narrow = line.Sum(first, end - first) / ((first_fit.narrow + last_fit.narrow) / 2.0f);
    return QuietZoneFits(line, first - 1, first_fit, symbol_narrow, false) &&
           QuietZoneFits(line, end, last_fit, symbol_narrow, false);
}

void CheckedRead(const char* type, std::string text, size_t first, size_t end, std::vector<CharRead> chars,
                 SymbolRead* read) {
    read->type = type;
    read->text = std::move(text);
    read->first = first;
    read->end = end;
    read->chars = std::move(chars);
    read->checked = true;
    read->gs1 = false;
}

bool LengthFits(const std::string& text, const DecodeOptions& options) {
    const int64_t n = static_cast<int64_t>(text.size());
    return n >= options.min_length && n <= options.max_length;
}

}  // namespace grey
}  // namespace barcode
