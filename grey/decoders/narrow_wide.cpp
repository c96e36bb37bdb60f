// SPDX-License-Identifier: Apache-2.0
// Narrow/wide classification over real widths: a least-squares fit of each
// candidate pattern with the narrow width, the wide width and the ink spread
// as unknowns, and the checks the narrow/wide decoders share.
#include "narrow_wide.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace barcode {
namespace grey {

namespace {

// Wide/narrow ratios the standards allow run from 2 to 3.5. One character's
// measured ratio strays by up to a quarter on noisy 1.3-pixel modules; the
// mean over a symbol stays within a tenth.
constexpr float kMinRatio = 1.5f;
constexpr float kMaxRatio = 4.2f;
constexpr float kMinSymbolRatio = 1.8f;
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
// Narrow widths of neighbouring characters differ by at most this factor.
constexpr float kMaxScaleStep = 1.4f;
// Inter-character gaps in narrow widths: nominally one; the standards allow
// several, and a damaged print may thin one down.
constexpr float kMinGap = 0.4f;
constexpr float kMaxGap = 6.0f;
// Quiet zones in narrow widths: ten by the standards; symbols longer than
// kLongSymbol narrow widths may get by with proportionally less, down to
// kMinQuiet, since such a run inside other print is rare.
constexpr float kQuiet = 10.0f;
constexpr float kMinQuiet = 5.0f;
constexpr float kLongSymbol = 100.0f;

struct Candidate {
    float narrow = 0.0f, wide = 0.0f, spread = 0.0f, residual = 0.0f, separation = 0.0f;
};

// The fit of one mask; false when it does not pass the ratio, gap and
// residual tests.
bool FitMask(const ElementLine& line, size_t first, size_t n, size_t step, uint32_t mask, Candidate* out) {
    // Sums and counts by [bar][wide].
    float sum[2][2] = {{0, 0}, {0, 0}};
    int count[2][2] = {{0, 0}, {0, 0}};
    for (size_t k = 0; k < n; ++k) {
        const size_t i = first + k * step;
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

    auto corrected = [&](size_t i) { return line[i] + (i % 2 == 1 ? -spread : spread); };
    float class_sum[2] = {0, 0};
    int class_count[2] = {0, 0};
    float max_narrow = -std::numeric_limits<float>::max();
    float min_wide = std::numeric_limits<float>::max();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = first + k * step;
        const int wide = static_cast<int>((mask >> k) & 1u);
        const float c = corrected(i);
        class_sum[wide] += c;
        ++class_count[wide];
        if (wide) min_wide = std::min(min_wide, c);
        else max_narrow = std::max(max_narrow, c);
    }
    const float narrow = class_sum[0] / class_count[0];
    const float wide = class_sum[1] / class_count[1];
    if (!(narrow > 0.0f) || wide < kMinRatio * narrow || wide > kMaxRatio * narrow) return false;
    if (std::fabs(spread) > kMaxSpread * narrow) return false;
    const float separation = (min_wide - max_narrow) / (wide - narrow);
    if (separation < kMinSeparation) return false;

    float squares = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = first + k * step;
        const float d = corrected(i) - (((mask >> k) & 1u) ? wide : narrow);
        squares += d * d;
    }
    const float residual = std::sqrt(squares / static_cast<float>(n)) / narrow;
    if (residual > kMaxResidual) return false;

    out->narrow = narrow;
    out->wide = wide;
    out->spread = spread;
    out->residual = residual;
    out->separation = separation;
    return true;
}

}  // namespace

PatternFit FitPattern(const ElementLine& line, size_t first, size_t n, size_t step, const uint32_t* masks,
                      size_t mask_count) {
    PatternFit best;
    float best_residual = std::numeric_limits<float>::max();
    for (size_t m = 0; m < mask_count; ++m) {
        Candidate c;
        if (!FitMask(line, first, n, step, masks[m], &c) || c.residual >= best_residual) continue;
        best_residual = c.residual;
        best.pattern = static_cast<int32_t>(m);
        best.narrow = c.narrow;
        best.wide = c.wide;
        best.spread = c.spread;
        best.confidence = std::min(1.0f, c.separation);
    }
    return best;
}

// Narrow and wide meet halfway; a narrow element thinner than this share of
// the narrow width, or a wide one this much wider than the wide width, is
// some other mark.
constexpr float kMinNarrowShare = 0.4f;
constexpr float kMaxWideShare = 1.5f;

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

bool QuietZoneFits(float space, const PatternFit& fit, float symbol_narrow) {
    float need = kQuiet;
    if (symbol_narrow > kLongSymbol) need = std::max(kMinQuiet, kQuiet * kLongSymbol / symbol_narrow);
    return fit.Space(space) >= need * fit.narrow;
}

void SymbolRatio::Add(const PatternFit& fit) {
    sum_ += fit.wide / fit.narrow;
    ++count_;
}

bool SymbolRatio::Fits() const {
    if (count_ == 0) return false;
    const float mean = sum_ / static_cast<float>(count_);
    return mean >= kMinSymbolRatio && mean <= kMaxSymbolRatio;
}

bool LengthFits(const std::string& text, const DecodeOptions& options) {
    const int64_t n = static_cast<int64_t>(text.size());
    return n >= options.min_length && n <= options.max_length;
}

}  // namespace grey
}  // namespace barcode
