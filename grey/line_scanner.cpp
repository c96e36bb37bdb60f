// SPDX-License-Identifier: Apache-2.0
// One scan line through every enabled decoder, both directions, with the
// early rejections that keep pages without a barcode cheap.
#include "line_scanner.h"

#include <algorithm>
#include <cmath>

#include "decoders/decoders.h"
#include "decoders/upc_ean_addon.h"

namespace barcode {
namespace grey {

namespace {

// The shortest symbol (Code 128 with one character) has 19 elements; a line
// with fewer edges holds none.
constexpr size_t kMinEdges = 18;
// A start bar needs a space before it at least this many times the mean of
// the four elements after it (every symbology asks for far more; the
// decoders test their own quiet zones in modules).
constexpr float kQuietPrefilter = 1.5f;
// A line whose narrowest quarter of elements is below this width, in
// samples, may cross a symbol of modules of a pixel and a half or less.
constexpr float kNarrowElement = 1.6f;

int32_t DirectionOf(float dx, float dy) {
    if (std::fabs(dx) >= std::fabs(dy)) return dx > 0 ? kLeftToRight : kRightToLeft;
    return dy > 0 ? kTopToBottom : kBottomToTop;
}

}  // namespace

LineScanner::LineScanner(const Plane& plane, const Options& o) : plane_(plane), directions_(o.directions), addons_(o.addons != Addons::kIgnore) {
    decode_.show_check_digit = o.show_check_digit;
    decode_.upce_as_ean13 = o.upce_as_ean13;
    decode_.upca = o.upca;
    decode_.ean13 = o.ean13;
    decode_.code39_need_start_stop = o.code39_need_start_stop;
    decode_.code39_check_character = o.code39_check_character;
    decode_.code39_full_ascii = o.code39_full_ascii;
    decode_.min_length = o.min_length;
    decode_.max_length = o.max_length;
    decode_.min_codabar_data = o.min_codabar_data;
    decode_.msi_check = o.msi_check;
    int32_t kind = 0;
    auto add = [&](bool on, bool family, Family f,
                   bool (*fn)(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*)) {
        if (on) decoders_.push_back(Decoder{kind, family, f, fn});
        ++kind;
    };
    add(o.ean13 || o.upca, true, Family::kEan13, nullptr);
    add(o.ean8, true, Family::kEan8, nullptr);
    add(o.upce, true, Family::kUpce, nullptr);
    add(o.code128, true, Family::kCode128, nullptr);
    add(o.code39, false, Family::kEan13, DecodeCode39);
    add(o.code25, false, Family::kEan13, DecodeCode25Interleaved);
    add(o.code25ni, false, Family::kEan13, DecodeCode25NonInterleaved);
    add(o.codabar, false, Family::kEan13, DecodeCodabar);
    add(o.code93, true, Family::kCode93, nullptr);
    add(o.databar, true, Family::kDataBar, nullptr);
    add(o.databar_limited, false, Family::kEan13, DecodeDataBarLimited);
    add(o.databar_expanded, true, Family::kDataBarExpanded, nullptr);
    add(o.code25_industrial, false, Family::kEan13, DecodeCode25Industrial);
    add(o.code25_iata, false, Family::kEan13, DecodeCode25Iata);
    add(o.telepen, false, Family::kEan13, DecodeTelepen);
    add(o.code11, false, Family::kEan13, DecodeCode11);
    add(o.msi, false, Family::kEan13, DecodeMsi);
    add(o.plessey, false, Family::kEan13, DecodePlessey);
}

bool LineScanner::ActiveStretch(const ScanLine& line, Stretch* stretch) const {
    if (line.length < 16 || decoders_.empty()) return false;
    *stretch = Stretch{0, line.length - 1};
    if (activity_ != nullptr) {
        *stretch = activity_->Active(line);
        if (stretch->empty()) return false;
        // On the edge finder's block grid of the whole line, so that its
        // local contrast comes out as there.
        stretch->first -= stretch->first % static_cast<int32_t>(EdgeFinder::kBlock);
    }
    return true;
}

bool LineScanner::Scan(const ScanLine& line, Votes* votes) {
    narrow_ = edges_ = false;
    Stretch stretch;
    if (!ActiveStretch(line, &stretch)) return false;
    const int32_t n = stretch.last - stretch.first + 1;
    if (samples_.size() < static_cast<size_t>(n)) samples_.resize(n);
    SampleLine(plane_, line, stretch.first, n, samples_.data());
    if (finder_.Find(samples_.data(), static_cast<size_t>(n), &elements_, kMinEdges) < kMinEdges) return false;
    if (ScanElements(line, stretch, votes)) return true;
    edges_ = true;
    // Rows and columns only: there a dense sample costs four pixels, at an
    // angle sixteen.
    if (line.dx != 0.0f && line.dy != 0.0f) return false;
    // The first and last spaces run to the stretch's ends; the rest are
    // measured between edges.
    narrow_widths_.assign(elements_.widths.begin() + 1, elements_.widths.end() - 1);
    const auto quarter = narrow_widths_.begin() + static_cast<ptrdiff_t>(narrow_widths_.size() / 4);
    std::nth_element(narrow_widths_.begin(), quarter, narrow_widths_.end());
    narrow_ = *quarter < kNarrowElement;
    return false;
}

bool LineScanner::ScanFine(const ScanLine& line, Votes* votes) {
    Stretch stretch;
    if (!ActiveStretch(line, &stretch)) return false;
    const int32_t n = stretch.last - stretch.first + 1;
    fine_.resize(2 * static_cast<size_t>(n));
    SampleLineFine(plane_, line, stretch.first, n, fine_.data());
    if (fine_finder_.Find(fine_.data(), fine_.size(), &elements_, kMinEdges) < kMinEdges) return false;
    // Fine sample k lies at k / 2 - 1/4 of the stretch's samples.
    for (size_t k = 1; k < elements_.starts.size(); ++k) elements_.starts[k] = 0.5f * elements_.starts[k] - 0.25f;
    const size_t last = elements_.widths.size() - 1;
    for (size_t k = 1; k < last; ++k) elements_.widths[k] = elements_.starts[k + 1] - elements_.starts[k];
    elements_.widths.front() = elements_.starts[1] + 0.5f;
    elements_.widths.back() = static_cast<float>(n) - 0.5f - elements_.starts.back();
    return ScanElements(line, stretch, votes);
}

bool LineScanner::ScanElements(const ScanLine& line, const Stretch& stretch, Votes* votes) {
    const int32_t n = stretch.last - stretch.first + 1;
    if (n < line.length) {
        // Back to the whole line: the flat samples left out widen the first
        // and last spaces, so that quiet zones and the picture's edges are
        // seen as they are.
        for (size_t k = 1; k < elements_.starts.size(); ++k) elements_.starts[k] += static_cast<float>(stretch.first);
        elements_.widths.front() += static_cast<float>(stretch.first);
        elements_.widths.back() += static_cast<float>(line.length - 1 - stretch.last);
    }
    bool found = false;
    if (directions_ & DirectionOf(line.dx, line.dy)) found = ScanDirection(elements_.View(), false, line, votes);
    if (directions_ & DirectionOf(-line.dx, -line.dy)) {
        reversed_.assign(elements_.widths.rbegin(), elements_.widths.rend());
        found = ScanDirection(ElementLine{reversed_.data(), reversed_.size()}, true, line, votes) || found;
    }
    return found;
}

bool LineScanner::ScanDirection(const ElementLine& el, bool reversed, const ScanLine& geometry, Votes* votes) {
    bool found = false;
    const size_t count = el.count;
    for (size_t i = 1; i + kMinEdges < count; i += 2) {
        // (The space before the line's first bar may be cut by the picture's edge.)
        if (i > 1 && el[i - 1] * 4.0f < kQuietPrefilter * el.Sum(i, 4)) continue;
        for (const Decoder& d : decoders_) {
            bool hit, complete;
            if (d.has_family) {
                hit = FindFrame(d.family, el, i, &read_);
                complete = false;
                if (hit) {
                    complete = true;
                    for (const CharRead& c : read_.chars) complete = complete && c.value >= 0;
                    complete = complete && FinishSymbol(d.family, read_.chars, decode_, &read_);
                }
            } else {
                hit = complete = d.decode(el, i, decode_, &read_);
            }
            if (!hit) continue;
            found = true;
            LineRead r;
            r.kind = d.kind;
            r.has_family = d.has_family;
            r.family = d.family;
            r.complete = complete;
            r.read = read_;
            if (addons_ && d.has_family && d.family != Family::kCode128) FindEanAddon(d.family, el, read_, &r.addon);
            // Element indexes back to positions along the line, in samples.
            const size_t first = reversed ? count - read_.end : read_.first;
            const size_t last = reversed ? count - 1 - read_.first : read_.end - 1;
            const float t0 = elements_.starts[first];
            const float t1 = elements_.starts[last] + elements_.widths[last];
            r.x0 = geometry.x0 + t0 * geometry.dx;
            r.y0 = geometry.y0 + t0 * geometry.dy;
            r.x1 = geometry.x0 + t1 * geometry.dx;
            r.y1 = geometry.y0 + t1 * geometry.dy;
            r.direction = reversed ? DirectionOf(-geometry.dx, -geometry.dy) : DirectionOf(geometry.dx, geometry.dy);
            votes->Add(r);
            // Go on after the symbol, at a bar (odd index).
            if (read_.end > i + 1) i = (read_.end | 1) - 2;
            break;
        }
    }
    return found;
}

}  // namespace grey
}  // namespace barcode
