// SPDX-License-Identifier: Apache-2.0
// One scan line through every enabled decoder, both directions, with the
// early rejections that keep pages without a barcode cheap.
#include "line_scanner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "decoders/decoders.h"
#include "decoders/upc_ean_addon.h"
#include "decoders/upc_ean_profile.h"
#include "deblur.h"

namespace barcode {
namespace grey {

namespace {

// The shortest symbol (Code 128 with one character) has 19 elements; a line
// with fewer edges holds none.
constexpr size_t kMinEdges = 18;
// A pharmacode has two bars at least: four edges, and from its first bar
// three more elements (space, bar, the quiet zone after it).
constexpr size_t kMinPharmacodeEdges = 4;
constexpr size_t kPharmacodeReach = 3;
// A start bar needs a space before it at least this many times the mean of
// the four elements after it (every symbology asks for far more; the
// decoders test their own quiet zones in modules).
constexpr float kQuietPrefilter = 1.5f;
// A line whose narrowest quarter of elements is below this width, in
// samples, may cross a symbol of modules of a pixel and a half or less.
constexpr float kNarrowElement = 1.6f;
// Lines averaged with their neighbours for the decoders that heavy noise
// breaks: the line and two on each side cut the noise by 2.2. On zint pages
// with noise of sigma 25 to 45 levels at 3-pixel modules that reads all 30
// symbols (one on each side, 27). Tried only where the line alone reads none.
constexpr int32_t kAveragedSide = 2;
// A line whose steepest slope says its blur is this many samples or more
// (an EAN of 2-pixel modules at 0.75 module; sharp photos give about 1) may
// be sharpened for EAN/UPC where it read none of those.
constexpr float kBlurredLine = 1.5f;
// The part of the estimated blur undone, and in how many steps: on zint
// EAN-13, UPC-A and EAN-8 blurred 0.68 to 0.85 module (2 to 5 pixel modules,
// a third with noise, a third JPEG; bench/accuracy/make_blurred_ean.py) 0.8
// and 5 read the most (8 of 36; 1.0 reads 3 and 0.6 reads 1, 3 steps 6,
// 8 steps 6), losing none of those read below 0.68.
constexpr float kUndoneBlur = 0.8f;
constexpr int kDeblurSteps = 5;
// A blurred line is averaged with this many on each side before sharpening:
// sharpening raises the noise with the narrow elements' swing, and a symbol
// blurred this much is tall. On three such sets (seeds 1 to 3, 432 symbols)
// 2 read 115, 4 read 122, 6 read 123, 8 read 117.
constexpr int32_t kSharpenedSide = 6;
// A frame's 1, 7, 2 and 8 are checked against the line's samples where the
// blur of its samples (BlurOf) is this many modules or more. The frames of a
// zint EAN-13 blurred 0.5 module that voted 3173778962393 into 3173118962793
// estimate 0.66 to 0.74; those of a sharper UPC-A photo, about 0.4, where
// the check takes a true 1 for a 7 on some lines; a tenth of the photos'
// frames 0.65 or more. 0.3, 0.5 and 0.6 read the same on the blur sets of
// seeds 1 to 9 (make_blurred_ean.py), and 0.6 checks the fewest frames.
constexpr float kSwappedDigitBlur = 0.6f;

int32_t DirectionOf(float dx, float dy) {
    if (std::fabs(dx) >= std::fabs(dy)) return dx > 0 ? kLeftToRight : kRightToLeft;
    return dy > 0 ? kTopToBottom : kBottomToTop;
}

// Whether a decoder that reads one way only (a pharmacode, whose value
// depends on the direction and which has nothing to tell it) reads along
// direction: left to right or top to bottom, or the other way where the
// options leave out those.
bool OneWayReads(int32_t direction, int32_t directions) {
    const int32_t opposite = direction == kLeftToRight   ? kRightToLeft
                             : direction == kRightToLeft ? kLeftToRight
                             : direction == kTopToBottom ? kBottomToTop
                                                         : kTopToBottom;
    return direction == kLeftToRight || direction == kTopToBottom || (directions & opposite) == 0;
}

}  // namespace

LineScanner::LineScanner(const Plane& plane, const Options& o, bool one_way)
    : plane_(plane), directions_(o.directions), addons_(o.addons != Addons::kIgnore), one_way_(one_way) {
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
    min_edges_ = min_reach_ = kMinEdges;
    auto add = [&](bool on, bool family, Family f,
                   bool (*fn)(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*),
                   size_t min_edges = kMinEdges, size_t reach = kMinEdges, bool reads_one_way = false,
                   bool averaged = false) {
        if (on && reads_one_way == one_way) {
            decoders_.push_back(Decoder{kind, family, f, fn, reach, averaged});
            ean_ = ean_ || IsEanFamily(decoders_.back());
            min_edges_ = std::min(min_edges_, min_edges);
            min_reach_ = std::min(min_reach_, reach);
            averaged_ = averaged_ || averaged;
        }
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
    // Industrial and IATA 2 of 5 and Telepen also read lines averaged with
    // their neighbours: under heavy noise their lines fail within a few
    // characters, leaving none to vote on across lines (a Telepen byte's
    // length hangs on its bits, so one split element loses the rest).
    constexpr bool kAveraged = true;
    add(o.code25_industrial, false, Family::kEan13, DecodeCode25Industrial, kMinEdges, kMinEdges, false, kAveraged);
    add(o.code25_iata, false, Family::kEan13, DecodeCode25Iata, kMinEdges, kMinEdges, false, kAveraged);
    add(o.telepen, false, Family::kEan13, DecodeTelepen, kMinEdges, kMinEdges, false, kAveraged);
    add(o.code11, false, Family::kEan13, DecodeCode11);
    add(o.msi, false, Family::kEan13, DecodeMsi);
    add(o.plessey, false, Family::kEan13, DecodePlessey);
    add(o.pharmacode, false, Family::kEan13, DecodePharmacode, kMinPharmacodeEdges, kPharmacodeReach, true);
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
    narrow_ = edges_ = ean_missed_ = false;
    Stretch stretch;
    if (!ActiveStretch(line, &stretch)) return false;
    const int32_t n = stretch.last - stretch.first + 1;
    if (samples_.size() < static_cast<size_t>(n)) samples_.resize(n);
    SampleLine(plane_, line, stretch.first, n, samples_.data());
    averaged_hit_ = false;
    const bool axis = line.dx == 0.0f || line.dy == 0.0f;
    // Averaging takes edges away, never adds them: a line of too few has
    // none to read averaged either.
    if (finder_.Find(samples_.data(), static_cast<size_t>(n), &elements_, min_edges_) < min_edges_) return false;
    ean_read_ = false;
    // The line as sampled: its EAN/UPC frames checked for swapped digits.
    plain_ = ean_;
    plain_first_ = stretch.first;
    plain_count_ = static_cast<size_t>(n);
    const bool found = ScanElements(line, stretch, false, votes);
    plain_ = false;
    ean_missed_ = ean_ && !ean_read_;
    if (found) {
        if (!averaged_hit_) ScanAveraged(line, stretch, votes);
        return true;
    }
    edges_ = true;
    // Rows and columns only: there a dense sample costs four pixels, at an
    // angle sixteen.
    if (axis) {
        // The first and last spaces run to the stretch's ends; the rest are
        // measured between edges. The narrowest quarter's widest, element
        // size / 4 in their order, is below kNarrowElement when more than
        // size / 4 of them are.
        const size_t inner = elements_.widths.size() - 2;
        const float* w = elements_.widths.data() + 1;
        size_t below = 0;
        for (size_t k = 0; k < inner; ++k) below += w[k] < kNarrowElement ? 1 : 0;
        narrow_ = below > inner / 4;
    }
    return ScanAveraged(line, stretch, votes);
}

bool LineScanner::ScanAveraged(const ScanLine& line, const Stretch& stretch, Votes* votes) {
    if (!averaged_ || !AverageNeighbours(line, stretch, kAveragedSide)) return false;
    const int32_t n = stretch.last - stretch.first + 1;
    if (finder_.Find(samples_.data(), static_cast<size_t>(n), &elements_, kMinEdges) < kMinEdges) return false;
    return ScanElements(line, stretch, true, votes);
}

bool LineScanner::AverageNeighbours(const ScanLine& line, const Stretch& stretch, int32_t side) {
    const int32_t n = stretch.last - stretch.first + 1;
    if (neighbour_.size() < static_cast<size_t>(n)) neighbour_.resize(n);
    summed_.assign(static_cast<size_t>(n), 1.0f);
    bool any = false;
    // Neighbours across the line: along the bars of a symbol it crosses
    // square, each sample beside its own. Each is sampled where it lies
    // inside the plane (the whole line, or nothing, for rows and columns).
    for (int32_t d = -side; d <= side; ++d) {
        if (d == 0) continue;
        ScanLine beside = line;
        beside.x0 -= static_cast<float>(d) * line.dy;
        beside.y0 += static_cast<float>(d) * line.dx;
        int32_t first = stretch.first, last = stretch.last;
        if (!InsidePart(beside, &first, &last)) continue;
        const int32_t count = last - first + 1;
        SampleLine(plane_, beside, first, count, neighbour_.data());
        for (int32_t k = 0; k < count; ++k) {
            samples_[first - stretch.first + k] += neighbour_[k];
            summed_[first - stretch.first + k] += 1.0f;
        }
        any = true;
    }
    if (!any) return false;
    for (int32_t k = 0; k < n; ++k) samples_[k] /= summed_[k];
    return true;
}

float LineScanner::SampleBlur(const ScanLine& line, Stretch* stretch) {
    if (!ean_ || !ActiveStretch(line, stretch)) return 0.0f;
    const int32_t n = stretch->last - stretch->first + 1;
    if (samples_.size() < static_cast<size_t>(n)) samples_.resize(n);
    SampleLine(plane_, line, stretch->first, n, samples_.data());
    return BlurOf(samples_.data(), static_cast<size_t>(n));
}

bool LineScanner::Blurred(const ScanLine& line) {
    Stretch stretch;
    return SampleBlur(line, &stretch) >= kBlurredLine;
}

bool LineScanner::ScanSharpened(const ScanLine& line, Votes* votes) {
    Stretch stretch;
    const float sigma = SampleBlur(line, &stretch);
    if (!(sigma >= kBlurredLine)) return false;
    // Sharpening raises the noise with the narrow elements' swing: the
    // neighbours, along the bars, cut it first.
    AverageNeighbours(line, stretch, kSharpenedSide);
    const size_t n = static_cast<size_t>(stretch.last - stretch.first + 1);
    Deblur(samples_.data(), n, kUndoneBlur * sigma, kDeblurSteps, &sharp_, &sharp_scratch_);
    if (finder_.Find(sharp_.data(), n, &elements_, kMinEdges) < kMinEdges) return false;
    sharpened_ = true;
    sharp_first_ = stretch.first;
    sharp_count_ = n;
    sharp_sigma_ = sigma;
    const bool found = ScanElements(line, stretch, false, votes);
    sharpened_ = false;
    return found;
}

bool LineScanner::ProfileFits(Family family, const ElementLine& el, bool reversed) const {
    const size_t count = el.count;
    const size_t first = reversed ? count - read_.end : read_.first;
    const size_t last = reversed ? count - 1 - read_.first : read_.end - 1;
    const float offset = static_cast<float>(sharp_first_);
    const float t0 = elements_.starts[first] - offset;
    const float t1 = elements_.starts[last] + elements_.widths[last] - offset;
    return BlurredProfileFits(family, read_.chars, reversed, samples_.data(), sharp_count_, t0, t1, sharp_sigma_);
}

void LineScanner::DropSwappedDigits(Family family, const ElementLine& el, bool reversed) {
    const size_t count = el.count;
    // The boundary before element j of el, in samples of the stretch; j may
    // be count, the end of the line's last element (a frame cut by the
    // picture's edge ends there).
    auto edge = [&](size_t j) {
        float at;
        if (j >= count)
            at = reversed ? elements_.starts[0] : elements_.starts[count - 1] + elements_.widths[count - 1];
        else
            at = reversed ? elements_.starts[count - 1 - j] + elements_.widths[count - 1 - j] : elements_.starts[j];
        return at - static_cast<float>(plain_first_);
    };
    const float from = std::min(edge(read_.first), edge(read_.end)), to = std::max(edge(read_.first), edge(read_.end));
    const float module = (to - from) / static_cast<float>(EanModules(family));
    // The blur of the frame's own samples, whose widest bars give its slope.
    const size_t first = static_cast<size_t>(std::max(0.0f, from));
    const size_t last = std::min(plain_count_, static_cast<size_t>(std::max(0.0f, to)) + 1);
    if (last <= first) return;
    const float blur = BlurOf(samples_.data() + first, last - first);
    if (!(blur >= kSwappedDigitBlur * module)) return;
    plain_edges_.clear();
    for (size_t j = read_.first; j <= read_.end; ++j) plain_edges_.push_back(edge(j));
    for (size_t k = 0; k < read_.chars.size(); ++k)
        if (read_.chars[k].value >= 0 &&
            !DigitProfileFits(family, read_.chars, k, read_.first, plain_edges_, samples_.data(), plain_count_, blur))
            read_.chars[k].value = -1;
}

bool LineScanner::InsidePart(const ScanLine& line, int32_t* first, int32_t* last) const {
    // Sample k lies at start + k step on each axis; a thousandth of a pixel
    // of slack keeps rounding inside.
    auto clip = [&](float start, float step, int32_t size) {
        const float hi = static_cast<float>(size - 1);
        if (step == 0.0f) {
            if (!(start >= 0.0f && start <= hi)) *last = *first - 1;
            return;
        }
        float a = (0.001f - start) / step, b = (hi - 0.001f - start) / step;
        if (a > b) std::swap(a, b);
        *first = std::max(*first, static_cast<int32_t>(std::ceil(std::max(a, -1e9f))));
        *last = std::min(*last, static_cast<int32_t>(std::floor(std::min(b, 1e9f))));
    };
    clip(line.x0, line.dx, plane_.width);
    clip(line.y0, line.dy, plane_.height);
    return *first <= *last;
}

bool LineScanner::ScanFine(const ScanLine& line, Votes* votes) {
    Stretch stretch;
    if (!ActiveStretch(line, &stretch)) return false;
    const int32_t n = stretch.last - stretch.first + 1;
    fine_.resize(2 * static_cast<size_t>(n));
    SampleLineFine(plane_, line, stretch.first, n, fine_.data());
    if (fine_finder_.Find(fine_.data(), fine_.size(), &elements_, min_edges_) < min_edges_) return false;
    // Fine sample k lies at k / 2 - 1/4 of the stretch's samples.
    for (size_t k = 1; k < elements_.starts.size(); ++k) elements_.starts[k] = 0.5f * elements_.starts[k] - 0.25f;
    const size_t last = elements_.widths.size() - 1;
    for (size_t k = 1; k < last; ++k) elements_.widths[k] = elements_.starts[k + 1] - elements_.starts[k];
    elements_.widths.front() = elements_.starts[1] + 0.5f;
    elements_.widths.back() = static_cast<float>(n) - 0.5f - elements_.starts.back();
    return ScanElements(line, stretch, false, votes);
}

bool LineScanner::ScanElements(const ScanLine& line, const Stretch& stretch, bool averaged, Votes* votes) {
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
    if (directions_ & DirectionOf(line.dx, line.dy))
        found = ScanDirection(elements_.View(), false, averaged, line, votes);
    if (directions_ & DirectionOf(-line.dx, -line.dy)) {
        reversed_.assign(elements_.widths.rbegin(), elements_.widths.rend());
        found = ScanDirection(ElementLine{reversed_.data(), reversed_.size()}, true, averaged, line, votes) || found;
    }
    return found;
}

bool LineScanner::ScanDirection(const ElementLine& el, bool reversed, bool averaged, const ScanLine& geometry,
                                Votes* votes) {
    bool found = false;
    const size_t count = el.count;
    const int32_t direction = reversed ? DirectionOf(-geometry.dx, -geometry.dy) : DirectionOf(geometry.dx, geometry.dy);
    // A scanner of the decoders that read one way only reads nothing the
    // other way.
    if (one_way_ && !OneWayReads(direction, directions_)) return false;
    for (size_t i = 1; i + min_reach_ < count; i += 2) {
        // (The space before the line's first bar may be cut by the picture's edge.)
        if (i > 1 && el[i - 1] * 4.0f < kQuietPrefilter * el.Sum(i, 4)) continue;
        for (const Decoder& d : decoders_) {
            if (i + d.reach >= count) continue;
            if (averaged && !d.averaged) continue;
            if (sharpened_ && !IsEanFamily(d)) continue;
            read_.form = -1;  // set by the decoders of symbologies of several forms alone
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
            if (!hit || (sharpened_ && !complete)) continue;
            if (sharpened_ && !ProfileFits(d.family, el, reversed)) continue;
            // A frame's digits vote across lines, where a 1/7 or 2/8 swapped
            // on a blurred line may pass the check digit with another.
            if (plain_ && !complete && IsEanFamily(d)) DropSwappedDigits(d.family, el, reversed);
            if (IsEanFamily(d)) ean_read_ = ean_read_ || complete;
            found = true;
            averaged_hit_ = averaged_hit_ || d.averaged;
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
            r.direction = direction;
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
