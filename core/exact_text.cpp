// SPDX-License-Identifier: Apache-2.0
// The exact text of an engine Code 128: its rectangle copied with a white
// margin, read by grey levels along the engine's axis, and the texts
// compared but for what the engine writes as spaces.
#include "exact_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "grey_pass.h"
#include "symbol_profile.h"

namespace barcode {
namespace core {

namespace {

// Margin added around the rectangle: the grey-level reader wants four
// modules of quiet zone before a Code 128 and the engine's rectangle may
// end at a picture's edge. 32 pixels cover modules up to 8 pixels wide.
constexpr int32_t kMargin = 32;
// Lines of the rectangle copied beyond its rows, so that a rectangle of one
// line still gives the reader a few lines to agree on.
constexpr int32_t kAcrossMargin = 4;

// The bytes the engine can report: what it writes as a space (FNC1, FNC3,
// FNC4 texts, control characters, a space) is left out of both texts.
std::string Comparable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c > 0x20 && c < 0x7f) out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

bool ReadExactText(const grey::Plane& plane, const Options& options, Result* r) {
    if (plane.width < 1 || plane.height < 1) return false;
    const bool rows = r->direction == Direction::LeftToRight || r->direction == Direction::RightToLeft;
    // The rectangle with its neighbourhood, clipped to the picture.
    const int32_t marginX = rows ? kMargin : kAcrossMargin;
    const int32_t marginY = rows ? kAcrossMargin : kMargin;
    const int32_t x0 = std::clamp(r->rect.x - marginX, 0, plane.width - 1);
    const int32_t y0 = std::clamp(r->rect.y - marginY, 0, plane.height - 1);
    const int32_t x1 = std::clamp(r->rect.x + r->rect.width + marginX, x0, plane.width - 1);
    const int32_t y1 = std::clamp(r->rect.y + r->rect.height + marginY, y0, plane.height - 1);
    const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Paper white: the lightest sample of the rectangle, so that the margin
    // adds no edge of its own to a light quiet zone.
    uint8_t white = 0;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) white = std::max(white, SampleAt(plane, x, y));
    const int32_t cw = w + 2 * kMargin, ch = h + 2 * kMargin;
    std::vector<uint8_t> copy(static_cast<size_t>(cw) * static_cast<size_t>(ch), white);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            copy[static_cast<size_t>(y + kMargin) * cw + x + kMargin] = SampleAt(plane, x0 + x, y0 + y);

    grey::Plane local;
    local.pixels = copy.data();
    local.width = cw;
    local.height = ch;
    local.stride = cw;
    local.dpi = plane.dpi;
    grey::Options o;
    Options only = options;
    only.symbologies = {Symbology::Code128};
    only.scan_rect.reset();
    only.scan_rect_percent.reset();
    if (!GreyOptions(only, std::nullopt, cw, ch, &o)) return false;
    // Along the engine's axis, both ways, with at least one line.
    o.directions &= rows ? (grey::kLeftToRight | grey::kRightToLeft) : (grey::kTopToBottom | grey::kBottomToTop);
    o.angles = false;
    if (o.directions == 0) return false;
    std::vector<Result> found;
    ReadGreyPlane(local, o, &found);
    const std::string want = Comparable(r->raw);
    for (const Result& g : found) {
        if (g.symbology != Symbology::Code128 || Comparable(g.raw) != want) continue;
        r->raw = g.raw;
        r->fnc1_first = g.fnc1_first;
        r->grey_lines = g.grey_lines;
        r->readers |= kGreyLevel;
        return true;
    }
    return false;
}

}  // namespace core
}  // namespace barcode
