// SPDX-License-Identifier: Apache-2.0
// EAN-13, UPC-A, EAN-8 and UPC-E over real element widths: guards and quiet
// zones in modules of the symbol, digits by similar edges, parity, check
// digits, and the text forms the engine reports under the same options.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "decoders.h"
#include "similar_edges.h"
#include "symbol_frames.h"
#include "symbology/type_names.h"
#include "symbology/upc_ean.h"

namespace barcode {
namespace grey {

namespace {

// Set A digits (space, bar, space, bar) in modules, and set B, their mirror
// image (ISO/IEC 15420). Set C, of the right half, has set A's widths
// starting with a bar.
const uint8_t kLeftPatterns[][4] = {
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    {1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 1, 2}, {1, 1, 4, 1}, {2, 3, 1, 1},
    {1, 3, 2, 1}, {4, 1, 1, 1}, {2, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 3},
};
static_assert(sizeof kLeftPatterns / sizeof kLeftPatterns[0] == 20, "ten digits in set A, ten in set B");

const PatternTable kLeftAB = {&kLeftPatterns[0][0], 20, 4, 7, 0xA};
const PatternTable kLeftA = {&kLeftPatterns[0][0], 10, 4, 7, 0xA};
const PatternTable kRightC = {&kLeftPatterns[0][0], 10, 4, 7, 0x5};

const uint8_t kGuard[] = {1, 1, 1};
const uint8_t kMiddle[] = {1, 1, 1, 1, 1};
const uint8_t kUpceEnd[] = {1, 1, 1, 1, 1, 1};

// Photos are often cropped close: a quiet zone of three modules is accepted
// (the symbology asks for seven to eleven); the check digit and the voting
// across lines keep the false reads out.
constexpr float kQuietModules = 3.0f;
// After UPC-E's end guard five: inside an EAN-13, the middle guard and a
// one-module bar look like that end guard, followed by up to four modules of space.
constexpr float kUpceTrailingQuiet = 5.0f;
// Before the line's end (the picture's edge) a module will do.
constexpr float kCutQuiet = 0.8f;
// Guards may be off by this much in each similar-edge sum (blur spreads the
// one-module elements of a guard most).
constexpr float kGuardTolerance = 0.7f;
// A digit's width may differ from the symbol's mean by this factor
// (perspective), beyond it the elements are not where a digit should be.
constexpr float kDigitDrift = 1.35f;

struct Layout {
    size_t left;       // digits before the middle guard
    size_t right;      // digits after it (0: UPC-E)
    const PatternTable* left_table;
    size_t elements;   // from the first bar of the start guard to the last of the end guard
    int32_t modules;
    const char* name;
};

constexpr Layout kEan13Layout = {6, 6, &kLeftAB, 59, 95, symbology::kEan13Name};
const Layout kEan8Layout = {4, 4, &kLeftA, 43, 67, symbology::kEan8Name};
const Layout kUpceLayout = {6, 0, &kLeftAB, 33, 51, symbology::kUpceName};

const Layout& LayoutOf(Family family) {
    if (family == Family::kEan8) return kEan8Layout;
    if (family == Family::kUpce) return kUpceLayout;
    return kEan13Layout;
}

bool ReadDigit(const ElementLine& line, size_t at, const PatternTable& table, float module, SymbolRead* frame) {
    const float width = line.Sum(at, 4);
    CharRead c;
    c.element = at;
    if (width > 7.0f * module * kDigitDrift || width * kDigitDrift < 7.0f * module) return false;
    const CharMatch m = MatchSimilarEdges(line.widths + at, table);
    c.value = m.value;
    c.confidence = m.confidence;
    frame->chars.push_back(c);
    return true;
}

bool FinishEan13(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read) {
    if (chars.size() != 12 || chars[0].value >= 10) return false;
    int word = 0;
    for (size_t i = 1; i < 6; ++i) word = 2 * word + (chars[i].value >= 10 ? 1 : 0);
    const int leading = symbology::Ean13LeadingDigit(static_cast<unsigned>(word));
    if (leading < 0) return false;
    std::string digits(1, static_cast<char>('0' + leading));
    for (size_t i = 0; i < 12; ++i) {
        if (i >= 6 && chars[i].value >= 10) return false;
        digits += static_cast<char>('0' + chars[i].value % 10);
    }
    if (!symbology::Mod10Fits(digits.data(), digits.size())) return false;
    std::string text = options.show_check_digit ? digits : digits.substr(0, 12);
    if (digits[0] == '0' && options.upca) {
        read->type = symbology::kUpcaName;
        read->text = text.substr(1);
    } else if (options.upca && !options.ean13) {
        return false;
    } else {
        read->type = symbology::kEan13Name;
        read->text = text;
    }
    return true;
}

bool FinishEan8(const std::vector<CharRead>& chars, SymbolRead* read) {
    if (chars.size() != 8) return false;
    std::string digits;
    for (const CharRead& c : chars) {
        if (c.value >= 10) return false;
        digits += static_cast<char>('0' + c.value);
    }
    if (!symbology::Mod10Fits(digits.data(), digits.size())) return false;
    read->type = symbology::kEan8Name;
    read->text = digits;
    return true;
}

bool FinishUpce(const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read) {
    if (chars.size() != 6) return false;
    int word = 0;
    std::string six;
    for (const CharRead& c : chars) {
        word = 2 * word + (c.value < 10 ? 1 : 0);
        six += static_cast<char>('0' + c.value % 10);
    }
    // Number system 0 or 1, told apart by the parity alone.
    char system = '0';
    int check = symbology::UpceCheckDigit(static_cast<unsigned>(word), 0);
    if (check < 0) {
        system = '1';
        check = symbology::UpceCheckDigit(static_cast<unsigned>(word), 1);
    }
    if (check < 0) return false;
    std::string expanded(11, '0');
    symbology::ExpandUpce(system, six.data(), &expanded[0]);
    if (symbology::Mod10CheckDigit(expanded.data(), expanded.size()) != check) return false;
    const char check_char = static_cast<char>('0' + check);
    read->type = symbology::kUpceName;
    if (options.upce_as_ean13) {
        read->text = options.show_check_digit ? expanded + check_char : expanded;
    } else {
        read->text = std::string(1, system) + six + check_char;
    }
    return true;
}

// Every guard element is one module, so each similar-edge sum of the guards
// is 2 modules within kGuardTolerance: a fit has the module between the
// largest sum over 2 + kGuardTolerance and the smallest over 2 -
// kGuardTolerance, and quiet zones of lead (and trail) modules. False where
// no module can be so, from the guards' own widths before the symbol's sum:
// most starts fail here. A thousandth of slack covers the rounding.
bool GuardsMayFit(const Layout& layout, const ElementLine& line, size_t start, float lead, float trail,
                  bool cut_before, bool cut_after) {
    const size_t after = start + layout.elements;
    float most = 0.0f, least = std::numeric_limits<float>::max();
    auto pairs = [&](size_t first, size_t elements) {
        for (size_t i = first; i + 1 < first + elements; ++i) {
            const float g = line[i] + line[i + 1];
            most = std::max(most, g);
            least = std::min(least, g);
        }
    };
    pairs(start, 3);
    pairs(after - (layout.right == 0 ? 6 : 3), layout.right == 0 ? 6 : 3);
    if (layout.right != 0) pairs(start + 3 + 4 * layout.left, 5);
    constexpr float kSlack = 1.001f;
    const float high = 2.0f + kGuardTolerance, low = 2.0f - kGuardTolerance;
    if (most * low > kSlack * high * least) return false;
    if (!cut_before && kSlack * high * line[start - 1] < lead * most) return false;
    if (!cut_after && kSlack * high * line[after] < trail * most) return false;
    return true;
}

// The frame from line[start] with the guards and quiet zones tested; a side
// where the picture's edge cuts the guard's outer bar (see FindCutFrame) has
// no quiet zone to test.
bool FitFrame(const Layout& layout, const ElementLine& line, size_t start, bool cut_before, bool cut_after,
              SymbolRead* frame) {
    if (start % 2 == 0 || start + layout.elements >= line.count) return false;
    // A space that reaches the line's end may be cut by the picture's edge:
    // it needs only kCutQuiet modules.
    const float lead = start == 1 ? kCutQuiet : kQuietModules;
    const size_t after = start + layout.elements;
    const float trail = after + 1 == line.count ? kCutQuiet : (layout.right == 0 ? kUpceTrailingQuiet : kQuietModules);
    if (!GuardsMayFit(layout, line, start, lead, trail, cut_before, cut_after)) return false;
    const float module = line.Sum(start, layout.elements) / static_cast<float>(layout.modules);
    if (!(module > 0.0f)) return false;
    if (!cut_before && line[start - 1] < lead * module) return false;
    if (!cut_after && line[after] < trail * module) return false;
    if (!FitsPattern(line.widths + start, kGuard, 3, module, kGuardTolerance)) return false;
    const size_t end_guard = after - (layout.right == 0 ? 6 : 3);
    if (layout.right == 0) {
        if (!FitsPattern(line.widths + end_guard, kUpceEnd, 6, module, kGuardTolerance)) return false;
    } else if (!FitsPattern(line.widths + end_guard, kGuard, 3, module, kGuardTolerance)) {
        return false;
    }
    const size_t middle = start + 3 + 4 * layout.left;
    if (layout.right != 0 && !FitsPattern(line.widths + middle, kMiddle, 5, module, kGuardTolerance)) return false;

    frame->type = layout.name;
    frame->first = start;
    frame->end = after;
    frame->chars.clear();
    for (size_t i = 0; i < layout.left; ++i)
        if (!ReadDigit(line, start + 3 + 4 * i, *layout.left_table, module, frame)) return false;
    for (size_t i = 0; i < layout.right; ++i)
        if (!ReadDigit(line, middle + 5 + 4 * i, kRightC, module, frame)) return false;
    return true;
}

// Where the picture's edge cuts through a guard's outer bar, the line starts
// (or ends) inside that bar, and the edge finder joins what is left of it to
// the space beside it: one element that reaches the line's end. It stands
// for the two: the space is taken as one module, the rest as the bar, and
// the guard's similar-edge sums test them as any others (a bar cut to less
// than a third of a module fails them). Only EAN-13 and UPC-A, whose guards,
// middle guard and check digit all stand behind such a read; the picture's
// edge is their quiet zone there.
bool FindCutFrame(const ElementLine& line, bool before, bool after, SymbolRead* frame) {
    const Layout& layout = kEan13Layout;
    const size_t joined = (before ? 1 : 0) + (after ? 1 : 0);
    // The symbol's elements apart on the line: from line[1] (line[0] is the
    // joined element or the quiet zone), and the trailing quiet zone after
    // them unless the end is cut.
    const size_t apart = layout.elements - 2 * joined;
    if (after ? line.count != apart + 1 + 1 : line.count < apart + 1 + 1) return false;
    float sum = line.Sum(1, apart);
    if (before) sum += line[0];
    if (after) sum += line[apart + 1];
    const float module = sum / static_cast<float>(layout.modules);
    if (!(module > 0.0f)) return false;
    if ((before && line[0] <= module) || (after && line[apart + 1] <= module)) return false;
    // The frame's elements with a quiet zone (or none) on each side.
    float widths[kEan13Layout.elements + 2];
    size_t n = 0;
    widths[n++] = before ? 0.0f : line[0];
    if (before) {
        widths[n++] = line[0] - module;
        widths[n++] = module;
    }
    for (size_t i = 1; i <= apart; ++i) widths[n++] = line[i];
    if (after) {
        widths[n++] = module;
        widths[n++] = line[apart + 1] - module;
    }
    widths[n++] = after ? 0.0f : line[apart + 1];
    if (!FitFrame(layout, ElementLine{widths, n}, 1, before, after, frame)) return false;
    // Back to the line's elements: a joined element holds two of the frame's.
    const size_t shift = before ? 2 : 0;
    for (CharRead& c : frame->chars) c.element -= shift;
    frame->first = before ? 0 : 1;
    frame->end = after ? line.count : apart + 1;
    return true;
}

bool FindEanFrame(const Layout& layout, const ElementLine& line, size_t start, SymbolRead* frame) {
    if (FitFrame(layout, line, start, false, false, frame)) return true;
    if (start != 1 || &layout != &kEan13Layout) return false;
    return FindCutFrame(line, true, false, frame) || FindCutFrame(line, false, true, frame) ||
           FindCutFrame(line, true, true, frame);
}

}  // namespace

const PatternTable& EanLeftDigits() { return kLeftAB; }

int32_t EanModules(Family family) { return LayoutOf(family).modules; }

bool EanFrameWidths(Family family, const std::vector<CharRead>& chars, std::vector<uint8_t>* widths) {
    const Layout& layout = LayoutOf(family);
    if (chars.size() != layout.left + layout.right) return false;
    widths->clear();
    auto digit = [&](int32_t value, bool right) {
        if (value < 0 || value >= (right ? 10 : static_cast<int32_t>(layout.left_table->count))) return false;
        const uint8_t* w = &kLeftPatterns[value][0];
        widths->insert(widths->end(), w, w + 4);
        return true;
    };
    widths->insert(widths->end(), kGuard, kGuard + 3);
    for (size_t i = 0; i < layout.left; ++i)
        if (!digit(chars[i].value, false)) return false;
    if (layout.right == 0) {
        widths->insert(widths->end(), kUpceEnd, kUpceEnd + 6);
        return true;
    }
    widths->insert(widths->end(), kMiddle, kMiddle + 5);
    for (size_t i = 0; i < layout.right; ++i)
        if (!digit(chars[layout.left + i].value, true)) return false;
    widths->insert(widths->end(), kGuard, kGuard + 3);
    return true;
}

bool FindEanFrame(Family family, const ElementLine& line, size_t start, SymbolRead* frame) {
    return FindEanFrame(LayoutOf(family), line, start, frame);
}

bool FinishEan(Family family, const std::vector<CharRead>& chars, const DecodeOptions& options, SymbolRead* read) {
    for (const CharRead& c : chars)
        if (c.value < 0) return false;
    read->checked = true;
    read->gs1 = false;
    if (family == Family::kEan8) return FinishEan8(chars, read);
    if (family == Family::kUpce) return FinishUpce(chars, options, read);
    return FinishEan13(chars, options, read);
}

bool DecodeEan13(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeFamily(Family::kEan13, line, start, options, read);
}

bool DecodeEan8(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeFamily(Family::kEan8, line, start, options, read);
}

bool DecodeUpce(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    return DecodeFamily(Family::kUpce, line, start, options, read);
}

}  // namespace grey
}  // namespace barcode
