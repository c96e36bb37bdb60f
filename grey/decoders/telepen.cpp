// SPDX-License-Identifier: Apache-2.0
// Telepen over real element widths: bytes of eight bits with even parity,
// drawn as narrow and wide bar-space pairs, between '_' and 'z', with the
// mod-127 check character; Alpha texts as ASCII, Numeric as digits, the
// form read kept.
#include <string>
#include <vector>

#include "decoders.h"
#include "narrow_wide.h"
#include "symbology/telepen.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// The start character '_': five narrow pairs (bits 1), then a wide pair
// (bits 010).
const uint32_t kStartMask = WideMask("nnnnnnnnnnww");
constexpr size_t kStartElements = 12;
// A line that begins inside the start's first bar (the picture's edge)
// merges that bar and its space into one light run: the start's other ten
// elements follow it.
const uint32_t kStartTailMask = WideMask("nnnnnnnnww");
constexpr size_t kStartTailElements = 10;
// That merged run is two narrow elements; blur takes some of it.
constexpr float kMergedNarrow = 1.2f;
// The most elements of one byte: eight narrow pairs (all bits 1).
constexpr size_t kMaxByteElements = 16;
// Fewest bytes between start and stop: one data byte and the check.
constexpr size_t kMinBytes = 2;
// A bar this much wider than the wide width is some other mark; a space this
// much wider ends the symbol (worn prints spread wide spaces far, and the
// quiet zone is tested on its own).
constexpr float kMaxWideShare = 1.5f;
constexpr float kEndShare = 2.0f;

// One byte's elements from line[pos] classed and turned into bits. Each bar
// and the space after it make a pair: narrow-narrow is a 1, wide-narrow 00,
// wide-wide 010, and narrow-wide opens (01) and closes (10) a run of ones
// between two zeros. Even parity pairs the zeros within a byte, so a byte
// ends on a pair boundary. The space after the symbol's last bar is the
// quiet zone: a pair ending there counts it as narrow and sets last. A line
// that ends inside the last bar merges that bar into its space, the line's
// last run: the byte's last 1 is then taken as read. lead_ones are the
// bits already read of the byte (the start's first, on a cut line).
struct ByteRead {
    int32_t value = -1;
    size_t elements = 0;
    uint32_t wide = 0;  // wide-element mask, as WideMask gives it
    bool last = false;
};

ByteRead ReadByte(const ElementLine& line, size_t pos, const PatternFit& fit, int lead_ones) {
    ByteRead out;
    uint32_t bits = (1u << lead_ones) - 1u;
    int nbits = lead_ones;
    bool inside = false;
    auto push = [&](uint32_t bit) {
        if (nbits < 8) bits |= bit << nbits;
        ++nbits;
    };
    size_t p = pos;
    while (nbits < 8) {
        if (p + 1 >= line.count) return out;
        // A negative or NaN width is no length; the line's last space may be
        // empty, cut by the picture's edge.
        if (!(line[p] > 0.0f) || !(line[p + 1] > 0.0f || (p + 2 == line.count && line[p + 1] == 0.0f))) return out;
        const float bar = fit.Bar(line[p]);
        const float space = fit.Space(line[p + 1]);
        const bool quiet = p + 2 == line.count || space > kEndShare * fit.wide;
        // Narrow and wide meet halfway; the byte's fit afterwards checks
        // the widths more closely than a bound on each element could.
        const float half = (fit.narrow + fit.wide) / 2.0f;
        if (bar > kMaxWideShare * fit.wide) return out;
        const bool bar_wide = bar > half;
        const bool space_wide = !quiet && space > half;
        if (bar_wide) out.wide |= 1u << (p - pos);
        if (space_wide) out.wide |= 1u << (p + 1 - pos);
        if (!bar_wide && !space_wide) {
            push(1);
        } else if (inside) {
            if (bar_wide) return out;
            push(1), push(0);
            inside = false;
        } else if (bar_wide && !space_wide) {
            push(0), push(0);
        } else if (bar_wide) {
            push(0), push(1), push(0);
        } else {
            push(0), push(1);
            inside = true;
        }
        p += 2;
        if (quiet) {
            out.last = true;
            if (nbits == 7 && p == line.count && !inside && fit.Space(line[p - 1]) >= kMergedNarrow * fit.narrow)
                push(1);
            break;
        }
    }
    if (nbits != 8 || inside) return out;
    out.elements = p - pos;
    out.value = symbology::TelepenByte(bits);
    return out;
}

int BitCount(uint32_t v) {
    int n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

}  // namespace

bool DecodeTelepen(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    if (start + kStartElements >= line.count) return false;
    PatternFit first = FitPattern(line, start, kStartElements, &kStartMask, 1);
    int lead_ones = 0;
    if (!first.ok()) {
        if (start != 1) return false;
        first = FitPattern(line, start, kStartTailElements, &kStartTailMask, 1);
        if (!first.ok() || !(line[0] >= kMergedNarrow * first.narrow)) return false;
        lead_ones = 1;
    }

    PatternFit fit = first;
    std::vector<int32_t> bytes;
    std::vector<CharRead> chars;
    size_t pos = start;
    bool stopped = false;
    while (!stopped) {
        const ByteRead b = ReadByte(line, pos, fit, bytes.empty() ? lead_ones : 0);
        if (b.value < 0) return false;
        // The stop's last space is the quiet zone, left out of the fit.
        const size_t fitted = b.last ? b.elements - 1 : b.elements;
        const uint32_t all = (1u << fitted) - 1u;
        const uint32_t wide = b.wide & all;
        PatternFit next = fit;
        // A byte of one narrow or one wide element says too little of the
        // scale to fit on its own (noise at small modules moves that one
        // element far); it keeps the fit of the bytes before.
        const int wides = BitCount(wide);
        if (wides >= 2 && static_cast<int>(fitted) - wides >= 2 && fitted <= kMaxByteElements) {
            next = FitPattern(line, pos, fitted, &wide, 1);
            // Worn prints fit only with the ink spread of the bytes before.
            if (!next.ok()) next = FitPatternWithSpread(line, pos, fitted, &wide, 1, fit.spread);
            if (!next.ok() || !SameScale(next, fit)) return false;
        }
        if (bytes.empty() && b.value != symbology::kTelepenStart) return false;
        if (!bytes.empty()) chars.push_back({b.value, pos, next.confidence});
        bytes.push_back(b.value);
        if (b.last) {
            if (b.value != symbology::kTelepenStop) return false;
            stopped = true;
        }
        fit = next;
        pos += b.elements;
    }
    // chars: data, check, stop.
    if (chars.size() < kMinBytes + 1) return false;
    chars.pop_back();
    const size_t end = pos - 1;  // the quiet zone after the last bar
    const float symbol_narrow = line.Sum(start, end - start) / first.narrow;
    // With a start and a stop of their own, parity in every byte and the
    // check character, the picture's edge may stand in for a quiet zone.
    if (!QuietZoneFits(line, start - 1, first, symbol_narrow, true) ||
        !QuietZoneFits(line, end, fit, symbol_narrow, true))
        return false;

    std::vector<int32_t> data;
    for (size_t i = 0; i + 1 < chars.size(); ++i) data.push_back(chars[i].value);
    if (symbology::TelepenCheck(data) != chars.back().value % 127) return false;
    std::string text;
    const symbology::TelepenForm form = symbology::TelepenText(data, &text);
    if (!LengthFits(text, options)) return false;

    read->type = symbology::kTelepenName;
    read->text = text;
    read->first = start;
    read->end = end;
    read->chars = chars;
    read->checked = true;
    read->gs1 = false;
    read->form = static_cast<int32_t>(form);
    return true;
}

}  // namespace grey
}  // namespace barcode
