// SPDX-License-Identifier: Apache-2.0
// Code 128 over real element widths: start character, symbol characters by
// similar edges up to the stop pattern, check character, and the text of
// sets A, B and C with shifts and FNC1 to FNC4.
#include <string>

#include "decoders.h"
#include "similar_edges.h"
#include "symbol_frames.h"
#include "symbology/code128_sets.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// Symbol character widths, bar first, values 0 to 105, then the first six
// elements of the stop pattern (ISO/IEC 15417).
const uint8_t kPatterns[][6] = {
    {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1}, {1, 2, 1, 2, 2, 3}, {1, 2, 1, 3, 2, 2},
    {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3}, {1, 2, 2, 3, 1, 2}, {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3},
    {2, 2, 1, 3, 1, 2}, {2, 3, 1, 2, 1, 2}, {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1},
    {1, 1, 3, 2, 2, 2}, {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1}, {2, 2, 1, 1, 3, 2},
    {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2}, {3, 1, 2, 1, 3, 1}, {3, 1, 1, 2, 2, 2},
    {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1}, {3, 1, 2, 2, 1, 2}, {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1},
    {2, 1, 2, 1, 2, 3}, {2, 1, 2, 3, 2, 1}, {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3},
    {1, 3, 1, 3, 2, 1}, {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1}, {2, 1, 1, 3, 1, 3},
    {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3}, {1, 1, 2, 3, 3, 1}, {1, 3, 2, 1, 3, 1},
    {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1}, {1, 3, 3, 1, 2, 1}, {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1},
    {2, 3, 1, 1, 3, 1}, {2, 1, 3, 1, 1, 3}, {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3},
    {3, 1, 1, 3, 2, 1}, {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1}, {3, 3, 2, 1, 1, 1},
    {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1}, {1, 1, 1, 2, 2, 4}, {1, 1, 1, 4, 2, 2},
    {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1}, {1, 4, 1, 1, 2, 2}, {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4},
    {1, 1, 2, 4, 1, 2}, {1, 2, 2, 1, 1, 4}, {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1},
    {2, 4, 1, 2, 1, 1}, {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2}, {1, 3, 4, 1, 1, 1},
    {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1}, {1, 1, 4, 2, 1, 2}, {1, 2, 4, 1, 1, 2},
    {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2}, {4, 2, 1, 1, 1, 2}, {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1},
    {2, 1, 4, 1, 2, 1}, {4, 1, 2, 1, 2, 1}, {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1},
    {1, 1, 4, 1, 1, 3}, {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1}, {1, 1, 3, 1, 4, 1},
    {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1}, {2, 1, 1, 4, 1, 2}, {2, 1, 1, 2, 1, 4},
    {2, 1, 1, 2, 3, 2}, {2, 3, 3, 1, 1, 1},
};
namespace code128 = symbology::code128;
constexpr int32_t kStop = code128::kStop;
static_assert(sizeof kPatterns / sizeof kPatterns[0] == kStop + 1, "106 symbol characters and the stop");
const PatternTable kTable = {&kPatterns[0][0], kStop + 1, 6, 11, 0x15};
constexpr int32_t kStartA = code128::kStartA;
// The three start characters alone: most bars behind a quiet zone start
// nothing, and matching three patterns is cheaper than matching all.
const PatternTable kStarts = {&kPatterns[kStartA][0], 3, 6, 11, 0x15};
// Every start character begins with a two-module bar and two one-module elements.
const uint8_t kStartHead[] = {2, 1, 1};


// The symbology asks for ten modules of quiet zone; photos are cropped
// closer, and the check character keeps false reads out.
constexpr float kQuietModules = 4.0f;
// Where the space reaches the line's end (the picture's edge) a module will do.
constexpr float kCutQuiet = 0.8f;
// A character's width may differ from its predecessor's by this factor.
constexpr float kDrift = 1.3f;
constexpr size_t kMaxChars = 120;

}  // namespace

bool FindCode128Frame(const ElementLine& line, size_t start, SymbolRead* frame) {
    if (start % 2 == 0 || start + 6 + 6 + 7 >= line.count) return false;
    float width = line.Sum(start, 6);
    if (line[start - 1] < (start == 1 ? kCutQuiet : kQuietModules) * width / 11.0f) return false;
    if (!FitsPattern(line.widths + start, kStartHead, 3, width / 11.0f, 0.7f)) return false;
    CharMatch first = MatchSimilarEdges(line.widths + start, kStarts);
    if (first.value < 0) return false;
    first.value += kStartA;
    frame->type = symbology::kCode128Name;
    frame->first = start;
    frame->chars.clear();
    frame->chars.push_back(CharRead{first.value, start, first.confidence});
    for (size_t at = start + 6; at + 7 < line.count && frame->chars.size() < kMaxChars; at += 6) {
        const float w = line.Sum(at, 6);
        if (w > width * kDrift || w * kDrift < width) return false;
        width = w;
        const CharMatch m = MatchSimilarEdges(line.widths + at, kTable);
        if (m.value == kStop) {
            // The stop's last bar is two modules; then the quiet zone.
            const float module = (w + line[at + 6]) / 13.0f;
            const float bar = line[at + 6] / module;
            if (bar < 1.2f || bar > 2.8f) return false;
            if (line[at + 7] < (at + 8 == line.count ? kCutQuiet : kQuietModules) * module) return false;
            if (frame->chars.size() < 2) return false;
            frame->end = at + 7;
            return true;
        }
        frame->chars.push_back(CharRead{m.value, at, m.confidence});
    }
    return false;
}

bool FinishCode128(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read) {
    using code128::Set;
    const size_t n = chars.size();
    if (n < 2) return false;
    for (const CharRead& c : chars)
        if (c.value < 0 || c.value >= kStop) return false;
    if (chars[0].value < kStartA || chars[0].value > code128::kStartC) return false;
    code128::Check check(chars[0].value);
    for (size_t i = 1; i < n; ++i) {
        if (i + 1 < n && chars[i].value >= kStartA) return false;  // a start character inside the data
        check.Add(chars[i].value);
    }
    if (!check.Fits()) return false;

    std::string text;
    bool gs1 = false;
    Set set = code128::SetOfStart(chars[0].value);
    bool shift = false;      // the next character in the other of sets A and B
    bool fnc4_once = false;  // the next character toggled between ASCII and ISO 8859-1 upper half
    bool fnc4_latch = false; // extended characters by default
    int32_t previous = -1;
    for (size_t i = 1; i + 1 < n; ++i) {
        const int32_t v = chars[i].value;
        const Set here = shift ? (set == Set::kA ? Set::kB : Set::kA) : set;
        shift = false;
        if (here == Set::kC) {
            char pair[2];
            if (code128::DigitsOf(v, pair)) {
                text.append(pair, 2);
            } else if (v == code128::kCodeB) {
                set = Set::kB;
            } else if (v == code128::kCodeA) {
                set = Set::kA;
            } else if (v == code128::kFnc1) {
                if (i == 1) gs1 = true; else text += '\x1d';
            }
            previous = v;
            continue;
        }
        const int32_t fnc4 = here == Set::kA ? code128::kCodeA : code128::kCodeB;
        const int32_t other = here == Set::kA ? code128::kCodeB : code128::kCodeA;  // code B from A, code A from B
        const int c = code128::CharOf(here, v);
        if (c >= 0) {
            text += static_cast<char>(fnc4_latch != fnc4_once ? c + 128 : c);
            fnc4_once = false;
        } else if (v == code128::kFnc1) {
            if (i == 1) gs1 = true; else text += '\x1d';
        } else if (v == code128::kFnc2 || v == code128::kFnc3) {
            // Message append and reader programming carry no text.
        } else if (v == code128::kShift) {
            shift = true;
        } else if (v == code128::kCodeC) {
            set = Set::kC;
        } else if (v == other) {
            set = here == Set::kA ? Set::kB : Set::kA;
        } else if (v == fnc4) {
            if (previous == fnc4 && fnc4_once) {
                // Two in a row switch the default.
                fnc4_latch = !fnc4_latch;
                fnc4_once = false;
            } else {
                fnc4_once = true;
            }
        }
        previous = v;
    }
    const int64_t length = static_cast<int64_t>(text.size());
    if (length == 0 || length < options.min_length || length > options.max_length) return false;
    read->type = symbology::kCode128Name;
    read->text = text;
    read->gs1 = gs1;
    read->checked = true;
    return true;
}

bool DecodeCode128(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeFamily(Family::kCode128, line, start, options, read);
}

}  // namespace grey
}  // namespace barcode
