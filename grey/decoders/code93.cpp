// SPDX-License-Identifier: Apache-2.0
// Code 93 over real element widths: the start character, symbol characters
// by similar edges up to the stop character and its termination bar, the
// check characters C and K, and the full-ASCII text.
#include <string>
#include <utility>
#include <vector>

#include "decoders.h"

#include "similar_edges.h"
#include "symbol_frames.h"
#include "symbology/code93.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

namespace code93 = symbology::code93;

// Symbol character widths in modules, bar first, values 0 to 46 and the
// start/stop character (ANSI/AIM BC5, as AIM USS-93).
const uint8_t kPatterns[][6] = {
    {1, 3, 1, 1, 1, 2}, {1, 1, 1, 2, 1, 3}, {1, 1, 1, 3, 1, 2}, {1, 1, 1, 4, 1, 1}, {1, 2, 1, 1, 1, 3},  // 0-4
    {1, 2, 1, 2, 1, 2}, {1, 2, 1, 3, 1, 1}, {1, 1, 1, 1, 1, 4}, {1, 3, 1, 2, 1, 1}, {1, 4, 1, 1, 1, 1},  // 5-9
    {2, 1, 1, 1, 1, 3}, {2, 1, 1, 2, 1, 2}, {2, 1, 1, 3, 1, 1}, {2, 2, 1, 1, 1, 2}, {2, 2, 1, 2, 1, 1},  // A-E
    {2, 3, 1, 1, 1, 1}, {1, 1, 2, 1, 1, 3}, {1, 1, 2, 2, 1, 2}, {1, 1, 2, 3, 1, 1}, {1, 2, 2, 1, 1, 2},  // F-J
    {1, 3, 2, 1, 1, 1}, {1, 1, 1, 1, 2, 3}, {1, 1, 1, 2, 2, 2}, {1, 1, 1, 3, 2, 1}, {1, 2, 1, 1, 2, 2},  // K-O
    {1, 3, 1, 1, 2, 1}, {2, 1, 2, 1, 1, 2}, {2, 1, 2, 2, 1, 1}, {2, 1, 1, 1, 2, 2}, {2, 1, 1, 2, 2, 1},  // P-T
    {2, 2, 1, 1, 2, 1}, {2, 2, 2, 1, 1, 1}, {1, 1, 2, 1, 2, 2}, {1, 1, 2, 2, 2, 1}, {1, 2, 2, 1, 2, 1},  // U-Y
    {1, 2, 3, 1, 1, 1}, {1, 2, 1, 1, 3, 1}, {3, 1, 1, 1, 1, 2}, {3, 1, 1, 2, 1, 1}, {3, 2, 1, 1, 1, 1},  // Z - . space $
    {1, 1, 2, 1, 3, 1}, {1, 1, 3, 1, 2, 1}, {2, 1, 1, 1, 3, 1},                                          // / + %
    {1, 2, 1, 2, 2, 1}, {3, 1, 2, 1, 1, 1}, {3, 1, 1, 1, 2, 1}, {1, 2, 2, 2, 1, 1},                      // ($) (%) (/) (+)
    {1, 1, 1, 1, 4, 1},                                                                                  // start/stop
};
constexpr int32_t kStar = code93::kStartStop;
static_assert(sizeof kPatterns / sizeof kPatterns[0] == kStar + 1, "47 symbol characters and the start/stop");
const PatternTable kTable = {&kPatterns[0][0], kStar + 1, 6, 9, 0x15};

// The symbology asks for ten modules of quiet zone; photos are cropped
// closer, and two check characters keep false reads out.
constexpr float kQuietModules = 4.0f;
// Where the space reaches the line's end (the picture's edge) a module will do.
constexpr float kCutQuiet = 0.8f;
// How far the start character's similar-edge sums may lie from the pattern's
// before the full table is tried (most bars behind a space start nothing).
constexpr float kStartTolerance = 0.7f;
// A character's width may differ from its predecessor's by this factor.
constexpr float kDrift = 1.3f;
constexpr size_t kMaxChars = 120;

}  // namespace

namespace {

// The start character's elements after its first bar and space, which a
// line that begins inside that bar (at the picture's edge) merges into one
// light run; and the stop character's first five, which a line that ends in
// the termination bar leaves before the stop's last space, merged likewise.
const uint8_t kStartTail[] = {1, 1, 4, 1};
const uint8_t kStopHead[] = {1, 1, 1, 1, 4};
// That merged run is a bar and a space, two modules; blur takes some of it.
constexpr float kMergedModules = 1.2f;

// Where the symbol's characters begin, and the width of a character in
// pixels; 0 when no start character ends at element start + 3 or + 5.
size_t FindStart(const ElementLine& line, size_t start, float* width) {
    *width = line.Sum(start, 6);
    if (line[start - 1] >= (start == 1 ? kCutQuiet : kQuietModules) * *width / 9.0f &&
        FitsPattern(line.widths + start, kPatterns[kStar], 6, *width / 9.0f, kStartTolerance) &&
        MatchSimilarEdges(line.widths + start, kTable).value == kStar)
        return start + 6;
    if (start != 1) return 0;
    const float module = line.Sum(1, 4) / 7.0f;
    *width = 9.0f * module;
    if (!(line[0] >= kMergedModules * module) || !FitsPattern(line.widths + 1, kStartTail, 4, module, kStartTolerance))
        return 0;
    return 5;
}

}  // namespace

bool FindCode93Frame(const ElementLine& line, size_t start, SymbolRead* frame) {
    // The start, the check characters C and K, the stop and its termination bar.
    if (start % 2 == 0 || start + 4 * 6 + 1 >= line.count) return false;
    float width = 0.0f;
    const size_t first_char = FindStart(line, start, &width);
    if (first_char == 0) return false;
    frame->type = symbology::kCode93Name;
    frame->first = start;
    frame->chars.clear();
    for (size_t at = first_char; at + 6 <= line.count && frame->chars.size() < kMaxChars; at += 6) {
        if (at + 6 == line.count) {
            // The line ends in the termination bar: the stop's first five
            // elements, then the merged space and bar.
            const float module = width / 9.0f;
            if (frame->chars.size() < 3 || !(line[at + 5] >= kMergedModules * module) ||
                !FitsPattern(line.widths + at, kStopHead, 5, module, kStartTolerance))
                return false;
            frame->end = at + 5;
            return true;
        }
        if (at + 7 >= line.count) return false;
        const float w = line.Sum(at, 6);
        if (!(w <= width * kDrift && w * kDrift >= width)) return false;  // NaN fails too
        width = w;
        const CharMatch m = MatchSimilarEdges(line.widths + at, kTable);
        if (m.value == kStar) {
            // The termination bar is one module; then the quiet zone.
            const float module = (w + line[at + 6]) / 10.0f;
            const float bar = line[at + 6] / module;
            if (!(bar >= 0.4f && bar <= 1.8f)) return false;
            if (!(line[at + 7] >= (at + 8 == line.count ? kCutQuiet : kQuietModules) * module)) return false;
            if (frame->chars.size() < 3) return false;
            frame->end = at + 7;
            return true;
        }
        frame->chars.push_back(CharRead{m.value, at, m.confidence});
    }
    return false;
}

bool FinishCode93(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read) {
    std::vector<int32_t> values;
    values.reserve(chars.size());
    for (const CharRead& c : chars) values.push_back(c.value);
    if (!code93::ChecksFit(values)) return false;
    values.resize(values.size() - 2);
    std::string text;
    if (!code93::TextOf(values, &text)) return false;
    const int64_t length = static_cast<int64_t>(text.size());
    if (length == 0 || length < options.min_length || length > options.max_length) return false;
    read->type = symbology::kCode93Name;
    read->text = std::move(text);
    read->gs1 = false;
    read->checked = true;
    return true;
}

bool DecodeCode93(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeFamily(Family::kCode93, line, start, options, read);
}

}  // namespace grey
}  // namespace barcode
