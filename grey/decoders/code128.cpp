// SPDX-License-Identifier: Apache-2.0
// Code 128 over real element widths: start character, symbol characters by
// similar edges up to the stop pattern, check character, and the text of
// sets A, B and C with shifts and FNC1 to FNC4.
#include <string>

#include "decoders.h"
#include "similar_edges.h"
#include "symbol_frames.h"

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
constexpr int32_t kStop = 106;
static_assert(sizeof kPatterns / sizeof kPatterns[0] == kStop + 1, "106 symbol characters and the stop");
const PatternTable kTable = {&kPatterns[0][0], kStop + 1, 6, 11, 0x15};

constexpr int32_t kStartA = 103;
constexpr int32_t kStartC = 105;
constexpr int32_t kFnc1 = 102;
constexpr int32_t kFnc2 = 97;
constexpr int32_t kFnc3 = 96;
constexpr int32_t kShift = 98;
constexpr int32_t kCodeC = 99;

// The symbology asks for ten modules of quiet zone; photos are cropped
// closer, and the check character keeps false reads out.
constexpr float kQuietModules = 4.0f;
// A character's width may differ from its predecessor's by this factor.
constexpr float kDrift = 1.3f;
constexpr size_t kMaxChars = 120;

enum Set { kA, kB, kC };

}  // namespace

bool FindCode128Frame(const ElementLine& line, size_t start, SymbolRead* frame) {
    if (start % 2 == 0 || start + 6 + 6 + 7 >= line.count) return false;
    const CharMatch first = MatchSimilarEdges(line.widths + start, kTable);
    if (first.value < kStartA || first.value > kStartC) return false;
    float width = line.Sum(start, 6);
    if (line[start - 1] < kQuietModules * width / 11.0f) return false;
    frame->type = "CODE128";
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
            if (line[at + 7] < kQuietModules * module) return false;
            if (frame->chars.size() < 2) return false;
            frame->end = at + 7;
            return true;
        }
        frame->chars.push_back(CharRead{m.value, at, m.confidence});
    }
    return false;
}

bool FinishCode128(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read) {
    const size_t n = chars.size();
    if (n < 2) return false;
    for (const CharRead& c : chars)
        if (c.value < 0 || c.value >= kStop) return false;
    if (chars[0].value < kStartA || chars[0].value > kStartC) return false;
    int64_t sum = chars[0].value;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (chars[i].value >= kStartA) return false;  // a start character inside the data
        sum += static_cast<int64_t>(i) * chars[i].value;
    }
    if (sum % 103 != chars[n - 1].value) return false;

    std::string text;
    bool gs1 = false;
    Set set = static_cast<Set>(chars[0].value - kStartA);
    bool shift = false;      // the next character in the other of sets A and B
    bool fnc4_once = false;  // the next character toggled between ASCII and ISO 8859-1 upper half
    bool fnc4_latch = false; // extended characters by default
    int32_t previous = -1;
    for (size_t i = 1; i + 1 < n; ++i) {
        const int32_t v = chars[i].value;
        const Set here = shift ? (set == kA ? kB : kA) : set;
        shift = false;
        if (here == kC) {
            if (v < 100) {
                text += static_cast<char>('0' + v / 10);
                text += static_cast<char>('0' + v % 10);
            } else if (v == 100) {
                set = kB;
            } else if (v == 101) {
                set = kA;
            } else if (v == kFnc1) {
                if (i == 1) gs1 = true; else text += '\x1d';
            }
            previous = v;
            continue;
        }
        const int32_t fnc4 = here == kA ? 101 : 100;
        const int32_t other = here == kA ? 100 : 101;  // code B from A, code A from B
        if (v < 96) {
            int32_t c;
            if (here == kA) {
                c = v < 64 ? v + 32 : v - 64;
            } else {
                c = v + 32;
            }
            if (fnc4_latch != fnc4_once) c += 128;
            fnc4_once = false;
            text += static_cast<char>(c);
        } else if (v == kFnc1) {
            if (i == 1) gs1 = true; else text += '\x1d';
        } else if (v == kFnc2 || v == kFnc3) {
            // Message append and reader programming carry no text.
        } else if (v == kShift) {
            shift = true;
        } else if (v == kCodeC) {
            set = kC;
        } else if (v == other) {
            set = here == kA ? kB : kA;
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
    read->type = "CODE128";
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
