// SPDX-License-Identifier: Apache-2.0
// DataBar character and finder reading: widths normalised to the
// character's modules, rounded under a range of ink spreads, checked against
// the character set's groups.
#include "databar_common.h"

#include <algorithm>
#include <cmath>

namespace barcode {
namespace grey {

namespace {

namespace databar = symbology::databar;

constexpr size_t kMaxElements = 14;
// Ink spread tried, in modules, and its step: blur and ink move each edge by
// up to about half a module; beyond that no rounding is trustworthy.
constexpr float kMaxSpread = 0.6f;
constexpr float kSpreadStep = 0.05f;
// A rounding off by more than this in any element is no read.
constexpr float kMaxResidual = 0.6f;
// Slack on both for the float steps of the rounding's spreads and widths.
constexpr float kReachSlack = 0.01f;
// Two middle elements of a finder hold at least 10 of 15 modules; blur and
// ink leave them more than this share.
constexpr float kFinderCore = 0.55f;
// Its two one-module end elements: 2 of 15 modules, widened by blur.
constexpr float kFinderEnd = 0.22f;
// A character's or finder's width may be off its modules by this factor.
constexpr float kDrift = 1.3f;

}  // namespace

CharMatch ReadDataBarChar(const ElementLine& line, size_t first, bool reversed, const databar::CharSet& set) {
    return RoundDataBarWidths(line, first, static_cast<size_t>(set.elements), set.modules, reversed,
                              [&set](const int* w) { return databar::CharacterValue(w, set); });
}

CharMatch RoundDataBarWidths(const ElementLine& line, size_t first, size_t n, int32_t modules, bool reversed,
                             const std::function<int32_t(const int*)>& value_of) {
    CharMatch match;
    if (n > kMaxElements || first + n > line.count) return match;
    float x[kMaxElements];
    bool bar[kMaxElements];
    float total = 0.0f;
    for (size_t j = 0; j < n; ++j) {
        const size_t at = reversed ? first + n - 1 - j : first + j;
        x[j] = line[at];
        bar[j] = at % 2 == 1;
        total += x[j];
    }
    if (!(total > 0.0f)) return match;
    const float scale = static_cast<float>(modules) / total;
    for (size_t j = 0; j < n; ++j) x[j] *= scale;

    float best = 1e30f, second = 1e30f;
    int last[kMaxElements] = {};
    int32_t last_value = -2;
    for (float s = -kMaxSpread; s <= kMaxSpread + 1e-4f; s += kSpreadStep) {
        float y[kMaxElements];
        int w[kMaxElements];
        int sum = 0;
        for (size_t j = 0; j < n; ++j) {
            y[j] = x[j] + (bar[j] ? -s : s);
            w[j] = std::max(1, static_cast<int>(std::lround(y[j])));
            sum += w[j];
        }
        // Back to the character's modules: the elements rounded furthest the other way give.
        while (sum != modules) {
            size_t pick = n;
            float edge = 0.0f;
            for (size_t j = 0; j < n; ++j) {
                const float r = y[j] - static_cast<float>(w[j]);
                if (sum < modules ? (pick == n || r > edge) : (w[j] > 1 && (pick == n || r < edge))) {
                    pick = j;
                    edge = r;
                }
            }
            if (pick == n) break;
            w[pick] += sum < modules ? 1 : -1;
            sum += sum < modules ? 1 : -1;
        }
        if (sum != modules) continue;
        bool same = last_value != -2;
        for (size_t j = 0; j < n && same; ++j) same = w[j] == last[j];
        int32_t value = last_value;
        if (!same) {
            value = value_of(w);
            for (size_t j = 0; j < n; ++j) last[j] = w[j];
            last_value = value;
        }
        if (value < 0) continue;
        float residual = 0.0f;
        for (size_t j = 0; j < n; ++j) residual = std::max(residual, std::fabs(y[j] - static_cast<float>(w[j])));
        if (residual < best) {
            if (value != match.value) second = best;
            best = residual;
            match.value = value;
        } else if (value != match.value && residual < second) {
            second = residual;
        }
    }
    if (match.value < 0 || best > kMaxResidual) return CharMatch();
    const float conf = 1.0f - best / kMaxResidual;
    const float margin = second >= 1e29f ? 1.0f : (second - best) / kMaxResidual;
    match.confidence = std::max(0.0f, std::min(conf, margin));
    return match;
}

bool AnyPatternInReach(const ElementLine& line, size_t first, size_t n, int32_t modules, const uint8_t* patterns,
                       size_t count) {
    if (n > kMaxElements || first + n > line.count) return false;
    // The widths scaled to modules as RoundDataBarWidths scales them.
    float x[kMaxElements];
    float total = 0.0f;
    for (size_t j = 0; j < n; ++j) {
        x[j] = line[first + j];
        total += x[j];
    }
    if (!(total > 0.0f)) return false;
    const float scale = static_cast<float>(modules) / total;
    for (size_t j = 0; j < n; ++j) x[j] *= scale;
    // A pattern is read only under a spread s leaving every element within
    // kMaxResidual of its width w: s within reach of w - x for a space
    // (x + s), of x - w for a bar (x - s). The spreads allowed must meet.
    const float reach = kMaxResidual + kReachSlack;
    for (size_t p = 0; p < count; ++p) {
        const uint8_t* pattern = patterns + p * n;
        float lo = -kMaxSpread - kReachSlack, hi = kMaxSpread + kReachSlack;
        for (size_t j = 0; j < n && lo <= hi; ++j) {
            const float w = pattern[j];
            const float s = (first + j) % 2 == 1 ? x[j] - w : w - x[j];
            lo = std::max(lo, s - reach);
            hi = std::min(hi, s + reach);
        }
        if (lo <= hi) return true;
    }
    return false;
}

CharMatch ReadCutChar(const ElementLine& line, size_t first, size_t cut, bool reversed, float module,
                      const databar::CharSet& set) {
    const size_t n = static_cast<size_t>(set.elements);
    if (n > kMaxElements || first + n > line.count || cut < first || cut >= first + n) return CharMatch();
    float w[kMaxElements + 1];
    const size_t shift = first % 2;  // bars stay at odd indexes
    float others = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        w[shift + i] = line[first + i];
        if (first + i != cut) others += line[first + i];
    }
    const float rest = static_cast<float>(set.modules) * module - others;
    if (rest < 0.5f * module || rest > line[cut] + 0.5f * module) return CharMatch();
    w[shift + cut - first] = rest;
    return ReadDataBarChar(ElementLine{w, shift + n}, shift, reversed, set);
}

CharMatch MatchDataBarFinder(const ElementLine& line, size_t first, bool reversed, const uint8_t* patterns,
                             size_t count, int32_t modules) {
    if (first + 5 > line.count) return CharMatch();
    float w[5];
    uint32_t bars = 0;
    for (size_t j = 0; j < 5; ++j) {
        const size_t at = reversed ? first + 4 - j : first + j;
        w[j] = line[at];
        if (at % 2 == 1) bars |= 1u << j;
    }
    // Every finder pattern holds 10 or more of its 15 modules in two
    // neighbouring middle elements and ends in two one-module elements at
    // one side: most places are rejected here, before the table.
    const float total = w[0] + w[1] + w[2] + w[3] + w[4];
    if (std::max(w[1] + w[2], w[2] + w[3]) < kFinderCore * total) return CharMatch();
    if (std::min(w[0] + w[1], w[3] + w[4]) > kFinderEnd * total) return CharMatch();
    const PatternTable table = {patterns, count, 5, modules, bars};
    return MatchSimilarEdges(w, table);
}

bool SpansModules(const ElementLine& line, size_t first, size_t n, float modules, float module) {
    if (first + n > line.count) return false;
    const float m = line.Sum(first, n) / module;
    return m < modules * kDrift && m * kDrift > modules;
}

bool IsGuardElement(const ElementLine& line, size_t index, float module) {
    if (index >= line.count) return false;
    const float m = line[index] / module;
    // Blur and ink widen or thin a lone module by up to about half.
    return m > 0.35f && m < 2.2f;
}

bool EndsRow(const ElementLine& line, size_t index, float module) {
    if (index >= line.count) return false;
    // A row's guard is followed by its quiet zone; a space of three modules
    // also occurs inside a symbol, which the callers try first.
    return index + 1 == line.count || line[index] >= 3.0f * module;
}

void GtinRead(int64_t value, const char* type, SymbolRead* read) {
    char text[17];
    databar::GtinElementString(value, text);
    read->type = type;
    read->text = text;
    read->checked = true;
    read->gs1 = true;
}

}  // namespace grey
}  // namespace barcode
