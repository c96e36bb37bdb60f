// SPDX-License-Identifier: Apache-2.0
// EAN-2 and EAN-5 add-ons over real element widths: the gap after the main
// symbol, guard, separators and quiet zone in the symbol's modules, digits
// by similar edges, and the vote across the main symbol's lines.
#include "upc_ean_addon.h"

#include <map>

#include "similar_edges.h"
#include "symbology/upc_ean.h"

namespace barcode {
namespace grey {

namespace {

// Start guard (bar, space, bar) and the separator between digits (space,
// bar) in modules (ISO/IEC 15420).
const uint8_t kAddonGuard[] = {1, 1, 2};
const uint8_t kSeparator[] = {1, 1};

// The gap before the add-on is 7 to 12 modules; a module of leeway either
// way for edges measured through blur and a module estimated over the main
// symbol.
constexpr float kMinGap = 6.0f;
constexpr float kMaxGap = 13.0f;
// The add-on is printed at the symbol's module: beyond this factor (more
// than perspective changes over a short span) the bars are something else.
constexpr float kModuleRatio = 1.25f;
// Quiet zone after the add-on: photos are cropped close, as for the main
// symbol. Where the line ends (the picture's edge) a module will do after
// an EAN-5, never after an EAN-2: an EAN-5 cut by the edge after its
// second digit shows just the bars of an EAN-2.
constexpr float kQuietModules = 3.0f;
constexpr float kCutQuiet = 0.8f;
// As for the main symbol's guards and digits: blur spreads one-module
// elements most, perspective scales a digit.
constexpr float kGuardTolerance = 0.7f;
constexpr float kDigitDrift = 1.35f;

struct AddonLayout {
    size_t digits;
    size_t elements;  // from the guard's first bar to the last digit's last bar
    int32_t modules;
};

// EAN-5 first: the first two digits of an EAN-5 are followed by a
// separator, not a quiet zone, so they never pass for an EAN-2.
const AddonLayout kAddonLayouts[] = {{5, 3 + 5 * 4 + 4 * 2, 4 + 5 * 7 + 4 * 2}, {2, 3 + 2 * 4 + 2, 4 + 2 * 7 + 2}};

bool FrameAddon(const AddonLayout& layout, const ElementLine& line, size_t start, float main_module,
                std::vector<CharRead>* digits) {
    const size_t after = start + layout.elements;
    if (after >= line.count) return false;
    const float module = line.Sum(start, layout.elements) / static_cast<float>(layout.modules);
    if (module > main_module * kModuleRatio || module * kModuleRatio < main_module) return false;
    const float quiet = after + 1 == line.count && layout.digits == 5 ? kCutQuiet : kQuietModules;
    if (line[after] < quiet * module) return false;
    if (!FitsPattern(line.widths + start, kAddonGuard, 3, module, kGuardTolerance)) return false;
    digits->clear();
    for (size_t k = 0; k < layout.digits; ++k) {
        const size_t at = start + 3 + 6 * k;
        if (k + 1 < layout.digits && !FitsPattern(line.widths + at + 4, kSeparator, 2, module, kGuardTolerance))
            return false;
        const float width = line.Sum(at, 4);
        if (width > 7.0f * module * kDigitDrift || width * kDigitDrift < 7.0f * module) return false;
        const CharMatch m = MatchSimilarEdges(line.widths + at, EanLeftDigits());
        CharRead c;
        c.value = m.value;
        c.element = at;
        c.confidence = m.confidence;
        digits->push_back(c);
    }
    return true;
}

}  // namespace

bool FindEanAddon(Family family, const ElementLine& line, const SymbolRead& main, std::vector<CharRead>* digits) {
    digits->clear();
    const size_t gap = main.end;
    if (main.end <= main.first || gap + 1 >= line.count) return false;
    const float main_module = line.Sum(main.first, main.end - main.first) / static_cast<float>(EanModules(family));
    if (!(main_module > 0.0f)) return false;
    const float modules = line[gap] / main_module;
    if (modules < kMinGap || modules > kMaxGap) return false;
    for (const AddonLayout& layout : kAddonLayouts)
        if (FrameAddon(layout, line, gap + 1, main_module, digits)) return true;
    digits->clear();
    return false;
}

bool FinishEanAddon(const std::vector<CharRead>& digits, std::string* text) {
    unsigned word = 0;
    std::string s;
    for (const CharRead& c : digits) {
        if (c.value < 0 || c.value >= 20) return false;
        word = 2 * word + (c.value >= 10 ? 1u : 0u);
        s += static_cast<char>('0' + c.value % 10);
    }
    if (!symbology::AddonParityFits(s.data(), s.size(), word)) return false;
    *text = s;
    return true;
}

bool VoteEanAddon(const std::vector<const std::vector<CharRead>*>& frames, int32_t min_lines, std::string* text) {
    // The longest frames give the add-on: blur or noise that drops a
    // separator's thin bar shows an EAN-5's first two digits as an EAN-2,
    // while an EAN-2 never frames as an EAN-5.
    size_t size = 0;
    for (const std::vector<CharRead>* f : frames)
        if (f->size() > size) size = f->size();
    if (size == 0) return false;
    std::vector<const std::vector<CharRead>*> longest;
    for (const std::vector<CharRead>* f : frames)
        if (f->size() == size) longest.push_back(f);
    std::vector<CharRead> combined;
    if (!CombineCharacters(longest, &combined)) return false;
    // Each digit read alike on enough lines: a smudge on one line makes no add-on.
    for (size_t i = 0; i < size; ++i) {
        int32_t alike = 0;
        for (const std::vector<CharRead>* f : longest) alike += (*f)[i].value == combined[i].value ? 1 : 0;
        if (alike < min_lines) return false;
    }
    // Shorter frames agree where their digits are the add-on's first ones.
    size_t agreeing = 0;
    for (const std::vector<CharRead>* f : frames) agreeing += Contradicts(*f, combined) ? 0 : 1;
    const size_t contradicting = frames.size() - agreeing;
    if (2 * contradicting > agreeing) return false;
    return FinishEanAddon(combined, text);
}

}  // namespace grey
}  // namespace barcode
