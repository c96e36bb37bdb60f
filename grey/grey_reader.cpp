// SPDX-License-Identifier: Apache-2.0
// The grey-level reader's entry point: checks the plane, plans the first
// pass of scan lines, adds lines beside every line that read or framed a
// symbol, and votes.
#include "grey_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "activity.h"
#include "edges.h"
#include "line_groups.h"
#include "line_scanner.h"
#include "scan_lines.h"
#include "settled.h"
#include "votes.h"

namespace barcode {
namespace grey {

namespace {

// Lines added on each side of a line that found something, at these
// fractions of the first pass's spacing: more agreeing lines for voting, and
// characters for combination where the symbol is damaged.
constexpr float kDensify[] = {0.25f, 0.5f, 0.75f};

// A short symbol turned a few degrees from the nearest angle of the first
// pass is crossed whole by none of its lines (a symbol 30 pixels tall and
// 300 long, at 6 degrees from the rows); lines at the angle of its bars'
// own tiles read it. Turns below kMinSlant leave the rows reading it.
constexpr float kMinSlant = 2.0f;
// Those lines lie at these multiples of the row spacing beside the tiles'
// centre, on a grid of half spacings, so that the rows crossing one symbol
// ask for the same lines.
constexpr float kSlantOffsets[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};

// At most this many lines of the first pass are sampled again twice as
// densely, evenly spread over those with narrow elements: enough to cross a
// small symbol a few times, the lines beside each that reads add the rest.
constexpr size_t kMaxFineLines = 12;
// Likewise the strongly blurred lines sharpened for EAN/UPC, where nothing
// else read: the sharpening costs about five times the line's edges.
constexpr size_t kMaxBlurredLines = 12;
// They are chosen among this many lines that read no EAN/UPC, evenly spread,
// tested for blur (each sampled again).
constexpr size_t kBlurTested = 48;

// The page's noise: the lower quartile of the slopes along a sample of rows
// (flat paper or picture, even where a barcode fills most of the frame).
// Edges must stand this many times above it.
constexpr float kNoiseFactor = 4.0f;
// The floor stays below this, so that a picture filled with bars (whose flat
// parts are few) keeps its edges.
constexpr float kMaxNoiseFloor = 24.0f;
constexpr int32_t kNoiseRows = 48;
// A picture whose white (the 99th percentile of its sampled rows) lies below
// this level is dim, a photograph in poor light: its edges, and its noise,
// span as few levels, so the least slope shrinks with its white, down to
// kLeastSlope. (A blank page is flat but bright, and keeps kMinSlope.)
constexpr float kBrightWhite = 128.0f;
constexpr float kLeastSlope = 2.0f;

// Level at which a fraction (in 1/100) of the counted values lie at or below.
int Percentile(const uint32_t (&histogram)[256], uint64_t total, uint64_t hundredths) {
    uint64_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[v];
        if (100 * seen >= hundredths * total) return v;
    }
    return 255;
}

// Pixels x0 .. x0 + count - 1 of row y of a plane given as bits, as bytes
// (0 where a bit is set, 255 elsewhere) in bytes[0 .. count - 1].
const uint8_t* ExpandBits(const Plane& plane, int32_t y, int32_t x0, int32_t count, uint8_t* bytes) {
    const uint32_t* words = plane.bits + static_cast<ptrdiff_t>(y) * plane.bits_stride;
    int32_t k = 0;
    // Eight pixels a byte of bits where the row's part starts on a byte.
    if (x0 % 8 == 0) {
        for (; k + 8 <= count; k += 8) {
            const int32_t x = x0 + k;
            const uint32_t byte = words[x >> 5] >> (24 - (x & 31)) & 0xFFu;
            for (int32_t j = 0; j < 8; ++j) bytes[k + j] = static_cast<uint8_t>((byte << j & 0x80u) != 0 ? 0 : 255);
        }
    }
    for (; k < count; ++k) bytes[k] = BitLevel(words, x0 + k);
    return bytes;
}

// The least slope of an edge on the plane: kMinSlope, less on a dim
// picture, and never below the page's noise floor.
float LeastSlope(const Plane& plane) {
    // Counted in four histograms, a pixel's by its column modulo 4: the
    // same levels and slopes follow each other along a row, and increments
    // of one count wait for each other.
    constexpr int32_t kCopies = 4;
    uint32_t slope_copies[kCopies][256] = {}, level_copies[kCopies][256] = {};
    uint64_t total = 0;
    const int32_t step = std::max(1, plane.height / kNoiseRows);
    std::vector<uint8_t> expanded(plane.pixels != nullptr ? 0 : static_cast<size_t>(plane.width));
    for (int32_t y = step / 2; y < plane.height; y += step) {
        const uint8_t* row = plane.pixels != nullptr ? plane.pixels + static_cast<ptrdiff_t>(y) * plane.stride
                                                     : ExpandBits(plane, y, 0, plane.width, expanded.data());
        const int32_t m = plane.width - 1;
        int32_t x = 0;
        for (; x + kCopies <= m; x += kCopies)
            for (int32_t c = 0; c < kCopies; ++c) {
                ++slope_copies[c][std::abs(row[x + c + 1] - row[x + c])];
                ++level_copies[c][row[x + c]];
            }
        for (; x < m; ++x) {
            ++slope_copies[0][std::abs(row[x + 1] - row[x])];
            ++level_copies[0][row[x]];
        }
        total += static_cast<uint64_t>(std::max(0, m));
    }
    uint32_t slopes[256] = {}, levels[256] = {};
    for (int32_t c = 0; c < kCopies; ++c)
        for (int v = 0; v < 256; ++v) {
            slopes[v] += slope_copies[c][v];
            levels[v] += level_copies[c][v];
        }
    if (total == 0) return kMinSlope;
    const float noise = std::min(kMaxNoiseFloor, kNoiseFactor * static_cast<float>(Percentile(slopes, total, 25)));
    const float white = static_cast<float>(Percentile(levels, total, 99));
    const float least = std::max(kLeastSlope, kMinSlope * std::min(1.0f, white / kBrightWhite));
    return std::max(least, noise);
}

// From this side on, rows and columns lie kMaxLineSpacing apart and a
// picture given as bits is sampled from them directly.
constexpr int32_t kSparseSide = static_cast<int32_t>(kLinesAcross * kMaxLineSpacing);

// A plane thinner than this (a line-scan picture) has room for one line per
// symbol, which must then do.
constexpr int32_t kThinPlane = 8;

// A line's angle and offset, to a tenth of a degree and an eighth of a pixel.
std::pair<int64_t, int64_t> LineKey(float angle, float offset) {
    return {std::llround(angle * 10.0f), std::llround(offset * 8.0f)};
}

void ReadPlane(const Plane& plane, const Options& options, bool one_way, std::vector<Result>* results) {
    std::vector<ScanLine> lines;
    PlanLines(plane.width, plane.height, options.angles, &lines);
    LineScanner scanner(plane, options, one_way);
    const float min_slope = LeastSlope(plane);
    scanner.set_min_slope(min_slope);
    ActivityMap activity(plane, min_slope);
    scanner.set_activity(&activity);
    Votes votes;
    votes.set_plane(&plane);
    if (std::min(plane.width, plane.height) < kThinPlane) votes.set_min_lines(1);
    const float spacing = LineSpacing(plane.width, plane.height);
    // Rows and columns first, then the lines at angles, which go where the
    // rows and columns left something open; the reads are voted on in the
    // plan's order of lines all the same.
    std::vector<std::pair<size_t, size_t>> line_reads(lines.size(), {0, 0});
    std::vector<size_t> hits, narrow;  // lines by index
    std::vector<size_t> missed;        // lines with edges that read nothing
    std::vector<size_t> ean_missed;    // lines that may cross an EAN/UPC too blurred to read
    auto scan = [&](size_t k) {
        line_reads[k].first = votes.size();
        const bool hit = scanner.Scan(lines[k], &votes);
        if (scanner.ean_missed()) ean_missed.push_back(k);
        if (hit) {
            hits.push_back(k);
        } else {
            if (scanner.narrow()) narrow.push_back(k);
            if (scanner.edges()) missed.push_back(k);
        }
        line_reads[k].second = votes.size();
    };
    auto axis = [](const ScanLine& line) { return line.angle == 0.0f || line.angle == 90.0f; };
    // Every other row and column first. Those between them that cross a
    // symbol these settled are taken only where they also cross something
    // else pointing their way (tiles a tile or more off the symbol, as its
    // own reach past its box), as lines at an angle are: else they would
    // read that symbol again, and only it.
    auto even = [&](const ScanLine& line) { return std::llround(line.offset / spacing) % 2 == 0; };
    for (size_t k = 0; k < lines.size(); ++k)
        if (axis(lines[k]) && even(lines[k])) scan(k);
    const float tolerance = AngleStep(plane.width, plane.height);
    const std::vector<Rect> boxes = SettledSymbols(votes.reads(), spacing).boxes;
    ActivityMap beside = activity;
    for (const Rect& box : boxes) beside.Skip(Grown(box, ActivityMap::kTile));
    auto crosses_settled = [&](const ScanLine& line) {
        for (const Rect& box : boxes)
            if (line.dy == 0.0f ? line.y0 >= box.top && line.y0 < box.bottom : line.x0 >= box.left && line.x0 < box.right)
                return true;
        return false;
    };
    for (size_t k = 0; k < lines.size(); ++k)
        if (axis(lines[k]) && !even(lines[k]) && (!crosses_settled(lines[k]) || beside.Across(lines[k], tolerance)))
            scan(k);
    // A line at an angle reads bars that run across it: it is taken only
    // where it crosses tiles whose gradients point its way, within one step
    // of the angles (a symbol between two angles is read by both), and that
    // lie outside the symbols the rows and columns settled.
    for (const Rect& box : SettledSymbols(votes.reads(), spacing).boxes) activity.Skip(box);
    for (size_t k = 0; k < lines.size(); ++k)
        if (!axis(lines[k]) && activity.Across(lines[k], tolerance)) scan(k);
    votes.Reorder(&line_reads);
    std::sort(hits.begin(), hits.end());
    std::sort(narrow.begin(), narrow.end());
    std::sort(missed.begin(), missed.end());
    std::sort(ean_missed.begin(), ean_missed.end());
    // Lines beside the hits of open symbols only.
    const Settled settled = SettledSymbols(votes.reads(), spacing);
    std::vector<ScanLine> open;
    for (size_t k : hits) {
        bool all = true;
        for (size_t i = line_reads[k].first; i < line_reads[k].second; ++i) all = all && settled.reads[i];
        if (!all) open.push_back(lines[k]);
    }

    // Lines added already, by angle and offset (to a tenth of a degree and
    // an eighth of a pixel), sorted: those of neighbouring hits meet. They
    // lie a quarter of a spacing or more (half a pixel) off the first pass's
    // lines, which need no entry. The plan's own lines, where they count,
    // are kept apart: they are many, and a key inserted among them would
    // move them all.
    std::vector<std::pair<int64_t, int64_t>> planned, done;
    auto first_time = [&](float angle, float offset) {
        const std::pair<int64_t, int64_t> key = LineKey(angle, offset);
        if (std::binary_search(planned.begin(), planned.end(), key)) return false;
        const auto at = std::lower_bound(done.begin(), done.end(), key);
        if (at != done.end() && *at == key) return false;
        done.insert(at, key);
        return true;
    };
    // A line with edges that read nothing may cross a short symbol slanted
    // off the plan's angles: lines at the slant its tiles agree on. They may
    // fall on the plan's own lines, which count as scanned then. (The plan
    // lists them by angle, then offset: sorted already.)
    if (!missed.empty()) {
        planned.reserve(lines.size());
        for (const ScanLine& line : lines) planned.push_back(LineKey(line.angle, line.offset));
        if (!std::is_sorted(planned.begin(), planned.end())) std::sort(planned.begin(), planned.end());
    }
    for (size_t k : missed) {
        const ScanLine& line = lines[k];
        float slant = 0.0f, x = 0.0f, y = 0.0f;
        if (!activity.SlantAlong(line, 0.5f * tolerance, &slant, &x, &y)) continue;
        if (std::fabs(slant - line.angle) < kMinSlant || votes.ReadNear(x, y)) continue;
        slant = std::round(slant);
        const float centre = OffsetAt(plane.width, plane.height, slant, x, y);
        const float grid = 0.5f * spacing;
        for (float f : kSlantOffsets) {
            const float offset = grid * std::round(centre / grid + 2.0f * f);
            if (!first_time(slant, offset)) continue;
            const ScanLine extra = LineAt(plane.width, plane.height, slant, offset);
            if (extra.length >= 16 && scanner.Scan(extra, &votes)) open.push_back(extra);
        }
    }
    enum class Pass { kPlain, kFine, kSharpened };
    auto densify = [&](const std::vector<ScanLine>& found, Pass pass) {
        for (const ScanLine& hit : found) {
            const float step = axis(hit) ? spacing : AngledLineSpacing(plane.width, plane.height);
            for (float f : kDensify)
                for (float sign : {-1.0f, 1.0f}) {
                    const float offset = hit.offset + sign * f * step;
                    if (!first_time(hit.angle, offset)) continue;
                    const ScanLine extra = LineAt(plane.width, plane.height, hit.angle, offset);
                    if (extra.length < 16) continue;
                    if (pass == Pass::kSharpened) {
                        scanner.ScanSharpened(extra, &votes);
                    } else if (!scanner.Scan(extra, &votes) && pass == Pass::kFine) {
                        scanner.ScanFine(extra, &votes);
                    }
                }
        }
    };
    densify(open, Pass::kPlain);
    votes.Resolve(options, scanner.decode_options(), results);
    if (!results->empty()) return;
    // Nothing read: the strongly blurred lines once more, sharpened; then
    // the narrow ones (below).
    std::vector<ScanLine> again;
    auto spread = [&](const std::vector<ScanLine>& candidates, size_t most, bool sharpened) {
        again.clear();
        const size_t stride = (candidates.size() + most - 1) / most;
        for (size_t k = 0; k < candidates.size(); k += stride)
            if (sharpened ? scanner.ScanSharpened(candidates[k], &votes) : scanner.ScanFine(candidates[k], &votes))
                again.push_back(candidates[k]);
        return !again.empty();
    };
    std::vector<ScanLine> blurred;
    const size_t tested = (ean_missed.size() + kBlurTested - 1) / kBlurTested;
    for (size_t k = 0; k < ean_missed.size(); k += tested)
        if (scanner.Blurred(lines[ean_missed[k]])) blurred.push_back(lines[ean_missed[k]]);
    if (!blurred.empty() && spread(blurred, kMaxBlurredLines, true)) {
        // The other lines at the angles that read, so that those across one
        // symbol lie side by side (a few far apart would stand for two).
        std::set<std::pair<int64_t, int64_t>> sharpened;
        for (const ScanLine& hit : again) sharpened.insert(LineKey(hit.angle, hit.offset));
        std::set<int64_t> angles;
        for (const auto& hit : sharpened) angles.insert(hit.first);
        for (size_t k : ean_missed) {
            const ScanLine& line = lines[k];
            const std::pair<int64_t, int64_t> key = LineKey(line.angle, line.offset);
            if (angles.count(key.first) == 0 || !sharpened.insert(key).second) continue;
            if (scanner.ScanSharpened(line, &votes)) again.push_back(line);
        }
        densify(again, Pass::kSharpened);
        // A symbol read near both ends of its bars alone gives two results
        // here, joined as one where the bars run between them (the core's
        // JoinReadsOfOneSymbol).
        votes.Resolve(options, scanner.decode_options(), results);
        if (!results->empty()) return;
    }
    if (narrow.empty()) return;
    // Nothing read: the lines with narrow elements once more, sampled twice
    // as densely. Only here, as it costs twice a line's sampling and edges,
    // and lines that read as they are do not need it.
    std::vector<ScanLine> narrow_lines;
    for (size_t k : narrow) narrow_lines.push_back(lines[k]);
    if (!spread(narrow_lines, kMaxFineLines, false)) return;
    densify(again, Pass::kFine);
    votes.Resolve(options, scanner.decode_options(), results);
}

}  // namespace

int32_t Read(const Plane& plane, const Options& options, std::vector<Result>* results) {
    if (results == nullptr) return kErrorNullPlane;
    results->clear();
    if (plane.pixels == nullptr && plane.bits == nullptr) return kErrorNullPlane;
    if (plane.width < 1 || plane.height < 1) return kErrorSize;
    if (plane.pixels != nullptr && plane.stride < plane.width) return kErrorSize;
    if (plane.bits != nullptr && plane.bits_stride < (int64_t{plane.width} + 31) / 32) return kErrorSize;

    Plane view = plane;
    int32_t dx = 0, dy = 0;
    std::unique_ptr<uint8_t[]> part;  // the bytes of a plane given as bits, where they are needed
    try {
        int32_t left = 0, top = 0, right = plane.width, bottom = plane.height;
        if (options.use_rect) {
            left = std::max(0, options.rect.left);
            top = std::max(0, options.rect.top);
            right = std::min(plane.width, options.rect.right);
            bottom = std::min(plane.height, options.rect.bottom);
            if (right <= left || bottom <= top) return 0;
        }
        view.width = right - left;
        view.height = bottom - top;
        dx = left;
        dy = top;
        // Bits are read as they are on a page, whose lines lie far apart; a
        // smaller picture is sampled densely, and a part of a page starts
        // anywhere in a word: those are turned to bytes first.
        const bool small = std::min(view.width, view.height) < kSparseSide;
        if (plane.pixels == nullptr && (options.use_rect || small)) {
            part.reset(new uint8_t[static_cast<size_t>(view.width) * static_cast<size_t>(view.height)]);
            for (int32_t y = 0; y < view.height; ++y)
                ExpandBits(plane, top + y, left, view.width, part.get() + static_cast<ptrdiff_t>(y) * view.width);
            view.pixels = part.get();
            view.stride = view.width;
        } else if (options.use_rect) {
            view.pixels = plane.pixels + static_cast<ptrdiff_t>(top) * plane.stride + left;
        }
        if (options.use_rect) view.bits = nullptr;  // the map is made from the bytes
        ReadPlane(view, options, false, results);
        // Pharmacode in a pass of its own: any two bars look like one, and
        // its reads on the guard bars of other symbols would add lines beside
        // theirs (and change the lines sampled finely), and so their reads.
        if (options.pharmacode) {
            std::vector<Result> one_way;
            ReadPlane(view, options, true, &one_way);
            results->insert(results->end(), one_way.begin(), one_way.end());
        }
    } catch (const std::bad_alloc&) {
        results->clear();
        return kErrorMemory;
    }
    for (Result& r : *results) {
        r.rect.left += dx;
        r.rect.right += dx;
        r.rect.top += dy;
        r.rect.bottom += dy;
    }
    return static_cast<int32_t>(results->size());
}

}  // namespace grey
}  // namespace barcode
