// SPDX-License-Identifier: Apache-2.0
// One-track pharmacode over real element widths: 2 to 16 bars of one or
// three modules between spaces of two, without start, stop or check, so the
// element widths themselves, the quiet zones and the length are all the test.
#include <algorithm>
#include <cmath>
#include <string>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/pharmacode.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

namespace ph = symbology::pharmacode;

// Element widths in modules (Laetus Pharmacode Guide): narrow bar 1, wide
// bar 3, every space 2.
constexpr float kNarrowBar = 1.0f;
constexpr float kWideBar = 3.0f;
constexpr float kSpace = 2.0f;

// A space this many times wider than the symbol's first one ends it: inner
// spaces are all alike, and its quiet zone is several times wider.
constexpr float kEndSpace = 2.5f;
// The fit of the widths as bars of m + d or 3m + d and spaces of 2m - d
// (m the module, d the ink spread): at most this root-mean-square deviation
// and this deviation of any one element, in modules. Exact prints give 0;
// every line of ten zint symbols at 1.3-pixel modules with 0.12-pixel edge
// noise passes (one of the 80 needs more than 0.4); industrial 2 of 5,
// whose spaces are all narrow, passes for a pharmacode at 0.5 once its bars
// print half a module thinner.
constexpr float kMaxResidual = 0.2f;
constexpr float kMaxDeviation = 0.45f;
// Ink spread above this share of the module is no print of a pharmacode;
// it also keeps bars of one width apart from spaces of the same width,
// which fit narrow bars with a spread of +0.5 and wide ones with -0.5.
constexpr float kMaxSpread = 0.45f;
// Quiet zones in modules on both sides, measured to the end of the line
// where the symbol's margin runs there: without a start or stop pattern, a
// group of bars inside other print is told apart by its margins alone.
// Twelve modules, twice what zint draws with --quietzones, and about six
// mean element widths: on the pages of rule 5 of core/guards.cpp the fit
// alone reads under a fifth as many false pharmacodes with them as without.
constexpr float kQuietModules = 12.0f;
// Far beyond any picture's size, and small enough that sums stay finite.
constexpr float kMaxWidth = 1e7f;

// Perspective shrinks the module along a symbol seen at an angle (by 30 %
// when its far end lies at 0.7 of the near one's distance): the module may
// drift linearly by this share of itself from the first bar to the last.
constexpr float kMaxDrift = 0.5f;

struct BarFit {
    float module = 0.0f;  // at the first bar
    float drift = 0.0f;   // module at the last bar minus the first, in pixels
    float spread = 0.0f;
    float residual = 0.0f;  // root mean square, in modules
    float worst = 0.0f;     // largest deviation, in modules
    float ModuleAt(float t) const { return module + drift * t; }  // t from 0 (first bar) to 1 (last)
};

// Least-squares fit of bars (wide[k] for bar k) and spaces to a module that
// drifts linearly along the symbol and one ink spread; false when the
// module comes out as no width somewhere.
bool FitBars(const ElementLine& line, size_t start, size_t bars, const bool* wide, BarFit* out) {
    const size_t n = 2 * bars - 1;
    // Element k's centre along the symbol, 0 to 1.
    double centre[2 * ph::kMaxBars];
    double length = 0.0;
    for (size_t k = 0; k < n; ++k) {
        centre[k] = length + 0.5 * line[start + k];
        length += line[start + k];
    }
    if (!(length > 0.0)) return false;
    // Rows: bar k -> [c_k, c_k t_k, 1] b_k; space k -> [2, 2 t_k, -1] s_k.
    double normal[3][3] = {}, rhs[3] = {};
    auto row = [&](size_t k, double r[3]) {
        const double a = k % 2 == 0 ? (wide[k / 2] ? kWideBar : kNarrowBar) : kSpace;
        r[0] = a;
        r[1] = a * centre[k] / length;
        r[2] = k % 2 == 0 ? 1.0 : -1.0;
    };
    for (size_t k = 0; k < n; ++k) {
        double r[3];
        row(k, r);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) normal[i][j] += r[i] * r[j];
            rhs[i] += r[i] * line[start + k];
        }
    }
    // Cramer's rule on the 3 x 3 normal equations.
    auto det3 = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double det = det3(normal);
    if (!(std::fabs(det) > 1e-9)) return false;
    double x[3];
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == c ? rhs[i] : normal[i][j];
        x[c] = det3(m) / det;
    }
    BarFit f;
    f.module = static_cast<float>(x[0]);
    f.drift = static_cast<float>(x[1]);
    f.spread = static_cast<float>(x[2]);
    if (!(f.module > 0.0f) || !(f.ModuleAt(1.0f) > 0.0f)) return false;
    float squares = 0.0f, worst = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        double r[3];
        row(k, r);
        const float m = f.ModuleAt(static_cast<float>(centre[k] / length));
        const float model = static_cast<float>(r[0] * x[0] + r[1] * x[1] + r[2] * x[2]);
        const float e = std::fabs(line[start + k] - model) / m;
        squares += e * e;
        worst = std::max(worst, e);
    }
    f.residual = std::sqrt(squares / static_cast<float>(n));
    f.worst = worst;
    *out = f;
    return true;
}

// Which bars are wide: the fit of least residual among the choices that
// make the j widest bars wide (j = 0 to bars, widths strictly apart), within
// the limits above. False when none fits.
bool ClassifyBars(const ElementLine& line, size_t start, size_t bars, bool* wide, BarFit* fit) {
    size_t order[ph::kMaxBars];
    for (size_t k = 0; k < bars; ++k) order[k] = k;
    std::sort(order, order + bars, [&](size_t a, size_t b) { return line[start + 2 * a] > line[start + 2 * b]; });
    bool best_found = false;
    bool trial[ph::kMaxBars] = {};
    for (size_t j = 0; j <= bars; ++j) {
        if (j > 0) trial[order[j - 1]] = true;
        if (j > 0 && j < bars && !(line[start + 2 * order[j - 1]] > line[start + 2 * order[j]])) continue;
        BarFit f;
        if (!FitBars(line, start, bars, trial, &f)) continue;
        const float least = std::min(f.module, f.ModuleAt(1.0f));
        if (f.residual > kMaxResidual || f.worst > kMaxDeviation || std::fabs(f.spread) > kMaxSpread * least ||
            std::fabs(f.drift) > kMaxDrift * std::max(f.module, f.ModuleAt(1.0f)))
            continue;
        if (best_found && f.residual >= fit->residual) continue;
        best_found = true;
        *fit = f;
        std::copy(trial, trial + bars, wide);
    }
    return best_found;
}

}  // namespace

bool DecodePharmacode(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    if (start + 3 >= line.count) return false;
    const float first_space = line[start + 1];
    if (!(first_space > 0.0f && first_space <= kMaxWidth) || !(line[start - 1] >= kEndSpace * first_space))
        return false;
    // The bars up to the first space as wide as a quiet zone.
    size_t bars = 1;
    size_t end = start + 1;
    for (;; end += 2, ++bars) {
        // Widths that are no lengths (negative, infinite, not a number) end the read.
        if (!(line[end - 1] >= 0.0f && line[end - 1] <= kMaxWidth) || !(line[end] >= 0.0f)) return false;
        if (line[end] > kEndSpace * first_space) break;
        // The line ends, or the bars go on beyond any pharmacode's length.
        if (end + 1 == line.count || bars == ph::kMaxBars) return false;
    }
    if (bars < ph::kMinBars) return false;

    bool wide[ph::kMaxBars] = {};
    BarFit fit;
    if (!ClassifyBars(line, start, bars, wide, &fit)) return false;
    if (!(line[start - 1] >= kQuietModules * fit.module - fit.spread) ||
        !(line[end] >= kQuietModules * fit.ModuleAt(1.0f) - fit.spread))
        return false;

    const int32_t value = ph::Value(wide, bars);
    if (value < ph::kMinValue || value > ph::kMaxValue) return false;
    std::string text = std::to_string(value);
    if (!LengthFits(text, options)) return false;

    read->type = symbology::kPharmacodeName;
    read->text = std::move(text);
    read->first = start;
    read->end = end;
    read->chars.clear();
    for (size_t k = 0; k < bars; ++k) read->chars.push_back({wide[k] ? 1 : 0, start + 2 * k, 1.0f - fit.residual});
    read->checked = false;  // nothing in the symbol checks it
    read->gs1 = false;
    return true;
}

}  // namespace grey
}  // namespace barcode
