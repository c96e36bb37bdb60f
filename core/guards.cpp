// SPDX-License-Identifier: Apache-2.0
// The checks against false reads, all in one place. A page's merged results
// are kept unless a rule below drops them:
//
// 1. Unchecked short symbologies (Codabar, every 2 of 5, patch codes, Code 39
//    of at most kShortCode39 characters) read by the engine alone need kMinEngineLines
//    agreeing lines over at least kMinAspect of the symbol's length and, on
//    both sides, a quiet zone of kMinQuiet mean element widths or one that
//    reaches the picture's edge. A result the
//    grey-level reader confirmed passes: it tests quiet zones itself.
//    Codabar needs kMinCodabarData data characters besides start and stop,
//    and a patch code the same elements and a quiet zone on every line
//    across it (its four bars run the whole height of a separator sheet),
//    and those lines cross its seven elements (a MaxiCode's target rings
//    passed with three).
//    Code 11, MSI and UK Plessey, whatever reader found them, pass the same
//    lines, height and quiet zones: their checks are weak (MSI's mod 10 lets
//    one misread in ten through, Code 11's C one in eleven) and their few
//    patterns recur in other print. They count as unchecked in rule 3.
//    A text of one character repeated is dropped: a regular grating reads
//    as one (MSI's zeros are four equal bar-space pairs, and their check
//    digit is zero again), as window blinds did.
// 2. EAN/UPC read by the engine alone on fewer than kMinEngineLines lines
//    is dropped: one pair of lines passes a check digit by chance one time
//    in ten. Every checked symbol the engine alone read (EAN/UPC, Code 128,
//    Code 39 longer than kShortCode39) needs, on one side at least, a margin
//    of kMinCheckedQuiet mean element widths or one that reaches the
//    picture's edge; an EAN/UPC also bars that run across kMinAspect of its
//    length (taller than a PDF417's rows, 3 to 5 modules, are against a
//    UPC-E's 51) or to the picture's edge, or else the standard's quiet
//    zones, kMinEanQuiet on both sides. Where its lines span less than that
//    height, lines beyond them must match its middle line (correlation
//    kMinBarsCorrelation). Stretches of random bars, moire and wire mesh
//    passed an EAN-8, UPC-A and Code 128 check with bars 1.4 mean element
//    widths or less away on both sides (a true UPC-A on printed text had
//    0.9 on one side, 7.5 on the other); rows of a PDF417 and a MicroPDF417
//    a UPC-E check on lines 0.017 and 0.045 of its length, with codewords
//    1.0 and 3.3 mean element widths beside it. EAN/UPC rows cut to 3 to 9
//    modules tall and stacked touching other symbols kept margins of 5.8
//    or more. Other kinds keep short bars: a true Code 128 in a small JPEG
//    was read on lines 0.014 of its length, one in a label's stacked rows,
//    0.023 of its length tall.
// 3. A UPC-E or EAN-8 inside the bars of a longer EAN/UPC symbol, and an
//    unchecked short symbol or a GS1 DataBar Limited inside or beside the
//    bars of any longer symbol read along the same axis (bars of one symbol
//    on both sides of its printed text), is a fragment of it and is dropped.
//    Limited has no finder pattern and one check in 89: a stretch of another
//    symbol's bars passes it on a line or two.
// 4. A Code 128 the engine alone read that starts with a space is known to
//    have lost a leading FNC1, FNC3 or control character; it is dropped
//    (the scanner first tries to read its exact text, see exact_text.h).
//    Spaces inside a text are kept: a space is a common data character.
// 5. A pharmacode has no start, stop or check, so any group of bars may look
//    like one; the grey-level reader asks for two bar widths, one space
//    width and 12-module quiet zones on both sides, and the result then
//    needs kMinPharmacodeBars bars of both widths, kMinPharmacodeLines
//    agreeing lines spanning kMinPharmacodeHeight modules across it, and
//    quiet zones of kMinPharmacodeQuiet mean element widths on its profile
//    (both readers' margins may reach the picture's edge). Measured with pharmacode asked for and a least length of 1
//    on 1970 pages without one (the degraded set, 40 pages of printed text,
//    85 zint symbols of 17 other kinds, the photographs and the exactness
//    inputs): the element fit alone reads 56780 pharmacodes there (18 with
//    the default least length of 4 digits), the fit with its quiet zones
//    10108 (1), and with this rule none.
// 6. A GS1 DataBar Limited needs kMinLimitedLines agreeing lines of the
//    grey-level reader (which also asks for the symbol's 5-module trailing
//    space and two wide bars) and, before its first bar, a margin of
//    kMinLimitedLead mean element widths on its profile or one reaching the
//    picture's edge. Measured with Limited asked for on 12800 pages without
//    one (photos, the degraded and exactness sets, three fresh degraded
//    sets, 6400 zint symbols of 66 other kinds under blur, noise, rotation
//    and perspective, pages of printed text): 34 reads before, none with
//    the rule and the trailing space. The false reads in noise agreed on
//    two lines; those in the bars of Code 93, BC412, Code 128 and Telepen
//    had 2.2 mean element widths or less before them (BC412 stretches with
//    more fail the wide bars).
// 7. An unchecked short symbol the engine alone read over another read of
//    its kind along the same axis with a different text (their spans
//    overlapping by half the shorter one, both ways) is dropped: one
//    symbol's bars give one text (those of another kind may read as both:
//    an interleaved 2 of 5 also as a non-interleaved one), unless the other
//    is a fragment in its bars (rule 3). Woven stripes turned 27 degrees gave three Codabar texts
//    over one another, each on 90 to 140 lines with margins reaching the
//    picture's edge.
#include "guards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "symbol_profile.h"
#include "symbology/pharmacode.h"

namespace barcode {
namespace core {

namespace {

// Engine results of Codabar and 2 of 5 found in mesh, halftone and stripe
// patterns had quiet zones of at most 4.0 mean element widths on their
// narrower side; true engine-only reads in photos and the degraded set had
// 11.5 or more, or reached the picture's edge. The standards ask for 10
// narrow elements, about 6.5 mean element widths.
constexpr float kMinQuiet = 5.0f;
// The engine confirms a text on two lines (its least occurrence); one more
// line is asked for where no check character stands behind a read.
constexpr int32_t kMinEngineLines = 3;
// The engine's lines of true reads spanned 0.13 of the symbol's length
// or more (standards ask for bars 0.15 of it tall); fragments in stripes
// often lie on a few neighbouring lines, 0.01 to 0.09 of their length.
constexpr float kMinAspect = 0.1f;
// True engine-only reads of checked symbols in photos and the degraded set
// had margins of 11.5 mean element widths or more, or reached the edge
// (standards ask for 7 to 10 modules, 4 to 6 mean element widths); the
// false ones in random bars, moire and mesh 0.7 to 1.4 on the narrower side.
constexpr float kMinCheckedQuiet = 2.0f;
// Lines across the bars of true symbols, blurred, noisy or cut by the
// picture's edge, correlated 0.98 with their middle line; neighbouring rows
// of a PDF417 and a MicroPDF417 0.55 at most.
constexpr float kMinBarsCorrelation = 0.8f;
// EAN/UPC quiet zones are 7 modules or more, 4.3 mean element widths (of
// 1.6 modules); a UPC-E in a MicroPDF417's row had other codewords 3.3 away.
constexpr float kMinEanQuiet = 4.0f;
// A patch code's four bars and three spaces.
constexpr int32_t kPatchElements = 7;
// The grey-level reader's own least for Codabar; every true Codabar of the
// photographs and the degraded set has five data characters or more, while
// the fragments found in stripes and meshes have two or three.
constexpr size_t kMinCodabarData = 4;
// Code 39 texts up to this length are short enough to appear in noise.
constexpr size_t kShortCode39 = 6;
// A symbol is longer than another when its span along the reading axis is
// this much longer; a span within this share of the other's ends counts as
// inside it.
constexpr float kLonger = 1.1f;
constexpr float kSpanSlack = 0.05f;
// Pharmacode (rule 5). Makers of pharmacodes advise three bars at least
// and both widths; bars are typically printed 12 modules tall (6 mm at
// 0.5 mm). The agreeing lines of text strokes read as pharmacodes spanned
// 1 to 9 modules; a true symbol's lines span most of its bars' height.
constexpr size_t kMinPharmacodeBars = 3;
constexpr int32_t kMinPharmacodeLines = 4;
constexpr float kMinPharmacodeHeight = 8.0f;
// The grey-level reader's own quiet zone is 12 modules, about 6 mean
// element widths; the profile's thresholded lines may see a little less.
// Bars found in print had 1.6 on one side.
constexpr float kMinPharmacodeQuiet = 5.0f;
// Limited (rule 6). The true reads of zint symbols under blur, rotation and
// perspective agreed on 4 to 81 lines, a close-cropped photograph on 4; 2 of
// the 20 read under strong noise on 2 (missed: a false read costs more).
constexpr int32_t kMinLimitedLines = 3;
// Its guard space is one module, but a printed symbol has a margin: true
// reads of symbols set 3 modules from text had 2.9 or more, a stretch of a
// BC412 read as Limited 2.1 (the symbol's mean element is 1.6 modules).
constexpr float kMinLimitedLead = 2.5f;

bool EngineOnly(const Result& r) { return r.readers == kEngine; }

bool Unchecked(const Result& r) {
    switch (r.symbology) {
        case Symbology::Codabar:
        case Symbology::Code25:
        case Symbology::Code25NI:
        case Symbology::Code25Industrial:
        case Symbology::Code25Iata:
        case Symbology::Patch: return true;  // four bars and no check: stripes of any kind read as one
        case Symbology::Code39: return r.raw.size() <= kShortCode39;
        case Symbology::Code11:
        case Symbology::MSI:
        case Symbology::Plessey:
        case Symbology::Pharmacode: return true;
        default: return false;
    }
}

bool UpcEan(Symbology s) {
    return s == Symbology::EAN13 || s == Symbology::UPCA || s == Symbology::EAN8 || s == Symbology::UPCE;
}

// Rule 5, on the grey-level reader's lines and the grey samples.
bool PharmacodeStands(const Result& r, const grey::Plane& plane) {
    const bool digits = !r.raw.empty() && r.raw.size() <= 6 && r.raw.find_first_not_of("0123456789") == std::string::npos;
    const std::vector<bool> wide = symbology::pharmacode::Bars(digits ? std::stoi(r.raw) : 0);
    if (wide.size() < kMinPharmacodeBars) return false;
    const auto wide_bars = static_cast<size_t>(std::count(wide.begin(), wide.end(), true));
    if (wide_bars == 0 || wide_bars == wide.size() || r.grey_lines < kMinPharmacodeLines) return false;
    // Its length in modules: bars of 1 and 3, spaces of 2.
    const auto modules = static_cast<float>(wide.size() + 2 * wide_bars + 2 * (wide.size() - 1));
    const float module = static_cast<float>(Along(r).length()) / modules;
    if (static_cast<float>(Across(r).length()) < kMinPharmacodeHeight * module) return false;
    const SymbolProfile p = ProfileOf(plane, r.rect, r.direction);
    return p.quiet_before >= kMinPharmacodeQuiet && p.quiet_after >= kMinPharmacodeQuiet;
}

// Rule 6, on the grey-level reader's lines and the grey samples.
bool LimitedStands(const Result& r, const grey::Plane& plane) {
    if (r.grey_lines < kMinLimitedLines) return false;
    const SymbolProfile p = ProfileOf(plane, r.rect, r.direction);
    return p.quiet_before >= kMinLimitedLead || p.cut_before;
}

bool WeaklyChecked(const Result& r) {
    return r.symbology == Symbology::Code11 || r.symbology == Symbology::MSI || r.symbology == Symbology::Plessey;
}

// Rule 1's repeated character.
bool OneCharacterRepeated(const std::string& text) {
    return text.size() > 1 && text.find_first_not_of(text[0]) == std::string::npos;
}

// The samples of one line along a result's reading axis, at a place across it.
std::vector<float> LineAt(const grey::Plane& plane, const Result& r, int64_t at) {
    const Span along = Along(r);
    const int64_t length = AlongRows(r.direction) ? plane.width : plane.height;
    std::vector<float> v;
    for (int64_t i = std::max<int64_t>(along.first, 0); i < std::min(along.last, length); ++i) {
        const auto a = static_cast<int32_t>(i), c = static_cast<int32_t>(at);
        v.push_back(AlongRows(r.direction) ? SampleAt(plane, a, c) : SampleAt(plane, c, a));
    }
    return v;
}

// The best correlation of line b with line a when shifted by up to shift samples.
float BestCorrelation(const std::vector<float>& a, const std::vector<float>& b, int64_t shift) {
    float best = -1;
    const auto na = static_cast<int64_t>(a.size()), nb = static_cast<int64_t>(b.size());
    for (int64_t s = -shift; s <= shift; ++s) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int64_t n = 0;
        for (int64_t i = std::max<int64_t>(0, -s); i < na && i + s < nb; ++i) {
            const double x = a[static_cast<size_t>(i)], y = b[static_cast<size_t>(i + s)];
            sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y, ++n;
        }
        if (n < 2) continue;
        const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
        if (va <= 0 || vb <= 0) continue;
        best = std::max(best, static_cast<float>((sab - sa * sb / n) / std::sqrt(va * vb)));
    }
    return best;
}

// Rule 2: whether the bars of a result read on lines close together run on
// across kMinAspect of its length, or to the picture's edge: lines beyond
// its own, shifted as far as a symbol turned so little would shift them,
// match its middle line.
bool BarsRunAcross(const Result& r, const grey::Plane& plane) {
    const Span along = Along(r), across = Across(r);
    const auto want = static_cast<int64_t>(kMinAspect * static_cast<float>(along.length()));
    if (across.length() >= want) return true;
    const int64_t side = AlongRows(r.direction) ? plane.height : plane.width;
    const int64_t middle = (across.first + across.last) / 2;
    const std::vector<float> own = LineAt(plane, r, middle);
    const int64_t step = std::max<int64_t>(1, want / 8);
    int64_t reach = across.length();
    for (const int64_t sign : {-1, 1}) {
        for (int64_t d = step; reach < want; d += step) {
            const int64_t at = (sign < 0 ? across.first : across.last) + sign * d;
            if (at < 0 || at >= side) return true;  // cut by the picture's edge
            const int64_t shift = 1 + static_cast<int64_t>(kMinAspect * static_cast<float>(std::abs(at - middle)));
            const float c = BestCorrelation(own, LineAt(plane, r, at), shift);
            if (c < kMinBarsCorrelation) break;
            reach += step;
        }
    }
    return reach >= want;
}

// Rule 2, for checked symbols the engine alone read.
bool CheckedEngineReadStands(const Result& r, const grey::Plane& plane) {
    const SymbolProfile p = ProfileOf(plane, r.rect, r.direction);
    // Samples without a bar in the rectangle (given in other coordinates)
    // cannot judge it; a read of the page's own samples always has them.
    if (p.elements == 0) return true;
    if (p.quiet_before < kMinCheckedQuiet && !p.cut_before && p.quiet_after < kMinCheckedQuiet && !p.cut_after) {
        return false;
    }
    // EAN/UPC bars stand most of the symbol's length tall; other kinds are
    // printed in short rows (a label's stacked fields). Short EAN/UPC bars
    // stand with the standard's quiet zones.
    if (!UpcEan(r.symbology) || BarsRunAcross(r, plane)) return true;
    return (p.quiet_before >= kMinEanQuiet || p.cut_before) && (p.quiet_after >= kMinEanQuiet || p.cut_after);
}

// Rule 1: on the lines of the reader that found it (the engine's when both did).
bool QuietAndSeen(const Result& r, const grey::Plane& plane) {
    if ((r.engine_lines > 0 ? r.engine_lines : r.grey_lines) < kMinEngineLines) return false;
    if (static_cast<float>(Across(r).length()) < kMinAspect * static_cast<float>(Along(r).length())) return false;
    if (r.symbology == Symbology::Codabar && r.raw.size() < kMinCodabarData + 2) return false;
    const SymbolProfile p = ProfileOf(plane, r.rect, r.direction);
    // Stripes of different lengths side by side agree on one line only.
    if (r.symbology == Symbology::Patch &&
        (!p.lines_agree || p.elements != kPatchElements || p.quiet_least < kMinQuiet)) {
        return false;
    }
    return (p.quiet_before >= kMinQuiet || p.cut_before) && (p.quiet_after >= kMinQuiet || p.cut_after);
}

// Rule 7: whether the engine-only unchecked read a lies over another read b
// of its kind with a different text.
bool OverAnother(const Result& a, const Result& b) {
    if (&a == &b || !EngineOnly(a) || !Unchecked(a)) return false;
    if (AlongRows(a.direction) != AlongRows(b.direction) || a.symbology != b.symbology || a.raw == b.raw) return false;
    auto half_shared = [](Span x, Span y) {
        const int64_t shared = std::min(x.last, y.last) - std::max(x.first, y.first);
        return 2 * shared >= std::min(x.length(), y.length());
    };
    return half_shared(Along(a), Along(b)) && half_shared(Across(a), Across(b));
}

// Rule 3: whether a lies in the bars of the longer symbol b.
bool InsideOf(const Result& a, const Result& b) {
    if (&a == &b || AlongRows(a.direction) != AlongRows(b.direction)) return false;
    if (a.type == b.type && a.raw == b.raw) return false;
    const bool family = (a.symbology == Symbology::UPCE || a.symbology == Symbology::EAN8) && UpcEan(b.symbology);
    if (!family && !Unchecked(a) && a.symbology != Symbology::DataBarLimited) return false;
    const Span sa = Along(a), sb = Along(b);
    if (static_cast<float>(sb.length()) < kLonger * static_cast<float>(sa.length())) return false;
    const auto slack = static_cast<int64_t>(kSpanSlack * static_cast<float>(sb.length()));
    if (sa.first < sb.first - slack || sa.last > sb.last + slack) return false;
    // Across: overlapping, or for an unchecked symbol within the longer
    // one's own height of it.
    const Span ca = Across(a), cb = Across(b);
    const int64_t reach = family ? 0 : std::max<int64_t>(cb.length(), 1);
    return ca.first <= cb.last + reach && cb.first <= ca.last + reach;
}

}  // namespace

bool MayBeLossyCode128(const Result& r) {
    return EngineOnly(r) && r.symbology == Symbology::Code128 && r.raw.find(' ') != std::string::npos;
}

std::vector<Result> GuardResults(std::vector<Result> results, const grey::Plane& plane) {
    std::vector<bool> drop(results.size(), false);
    for (size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        if (EngineOnly(r) && Unchecked(r) && !QuietAndSeen(r, plane)) drop[i] = true;
        if (WeaklyChecked(r) && (OneCharacterRepeated(r.raw) || !QuietAndSeen(r, plane))) drop[i] = true;
        if (r.symbology == Symbology::Pharmacode && !PharmacodeStands(r, plane)) drop[i] = true;
        if (r.symbology == Symbology::DataBarLimited && !LimitedStands(r, plane)) drop[i] = true;
        if (EngineOnly(r) && UpcEan(r.symbology) && r.engine_lines < kMinEngineLines) drop[i] = true;
        if (EngineOnly(r) && !Unchecked(r) && !CheckedEngineReadStands(r, plane)) drop[i] = true;
        if (MayBeLossyCode128(r) && r.raw[0] == ' ') drop[i] = true;
        // A longer read holding the other in its bars is the symbol, the
        // other its fragment (rule 3 drops that one), not a second text.
        for (const Result& other : results)
            drop[i] = drop[i] || InsideOf(r, other) || (OverAnother(r, other) && !InsideOf(other, r));
    }
    std::vector<Result> kept;
    kept.reserve(results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        if (!drop[i]) kept.push_back(std::move(results[i]));
    }
    return kept;
}

}  // namespace core
}  // namespace barcode
