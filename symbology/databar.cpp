// SPDX-License-Identifier: Apache-2.0
// GS1 DataBar character values and tables: the (n,k) value of a set of
// widths, group lookup both ways, and the finder, check character and
// checksum weight tables of ISO/IEC 24724.
#include "symbology/databar.h"

#include "symbology/upc_ean.h"

namespace barcode {
namespace symbology {
namespace databar {

namespace {

// Character groups (ISO/IEC 24724, tables of the data characters):
// base, odd and even modules, widest odd and even element, count of the minor part.
const Group kOmniOuterGroups[] = {
    {0, 12, 4, 8, 1, 1}, {161, 10, 6, 6, 3, 10}, {961, 8, 8, 4, 5, 34}, {2015, 6, 10, 3, 6, 70}, {2715, 4, 12, 1, 8, 126},
};
const Group kOmniInnerGroups[] = {
    {0, 5, 10, 2, 7, 4}, {336, 7, 8, 4, 5, 20}, {1036, 9, 6, 6, 3, 48}, {1516, 11, 4, 8, 1, 81},
};
const Group kLimitedGroups[] = {
    {0, 17, 9, 6, 3, 28},           {183064, 13, 13, 5, 4, 728}, {820064, 9, 17, 3, 6, 6454},
    {1000776, 15, 11, 5, 4, 203},   {1491021, 11, 15, 4, 5, 2408}, {1979845, 19, 7, 8, 1, 1},
    {1996939, 7, 19, 1, 8, 16632},
};
const Group kExpandedGroups[] = {
    {0, 12, 5, 7, 2, 4}, {348, 10, 7, 5, 4, 20}, {1388, 8, 9, 4, 5, 52}, {2948, 6, 11, 3, 6, 104}, {3988, 4, 13, 1, 8, 204},
};

template <size_t N>
constexpr size_t Count(const Group (&)[N]) { return N; }

constexpr int kMaxElements = 14;

int64_t Combinations(int n, int r) {
    if (r < 0 || n < r) return 0;
    if (r > n - r) r = n - r;
    int64_t c = 1;
    for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
    return c;
}

// The group of a character's widths, or nullptr.
const Group* GroupOf(const int* widths, const CharSet& set) {
    int odd = 0, even = 0, odd_widest = 0, even_widest = 0;
    for (int i = 0; i < set.elements; i += 2) {
        odd += widths[i];
        even += widths[i + 1];
        if (widths[i] > odd_widest) odd_widest = widths[i];
        if (widths[i + 1] > even_widest) even_widest = widths[i + 1];
    }
    for (size_t g = 0; g < set.group_count; ++g) {
        const Group& group = set.groups[g];
        if (group.odd_modules == odd && group.even_modules == even && odd_widest <= group.odd_widest &&
            even_widest <= group.even_widest)
            return &group;
    }
    return nullptr;
}

// The compositions of what n leaves after one part takes w into the after
// parts that follow (each 1 to widest); less those without a narrow part
// when less_unnarrow (one is needed and none came before).
int64_t PartsAfter(int n, int w, int after, int widest, bool less_unnarrow) {
    int64_t sub = Combinations(n - w - 1, after - 1);
    if (less_unnarrow && n - w - after >= after) sub -= Combinations(n - w - after - 1, after - 1);
    // Less those with a part wider than widest.
    if (after > 1) {
        int64_t wide = 0;
        for (int m = n - w - (after - 1); m > widest; --m) wide += Combinations(n - w - m - 1, after - 2);
        sub -= wide * after;
    } else if (n - w > widest) {
        --sub;
    }
    return sub;
}

bool HasNarrow(const int* w, int count) {
    for (int i = 0; i < count; ++i)
        if (w[i] == 1) return true;
    return false;
}

// Walks the compositions of modules into the parts from part on (each 1 to
// widest) until one has the value; true with its widths in w.
bool FindComposition(int32_t value, int modules, int part, int count, int widest, bool needs_narrow, int* w) {
    if (part == count - 1) {
        if (modules < 1 || modules > widest) return false;
        w[part] = modules;
        if (needs_narrow && !HasNarrow(w, count)) return false;
        return WidthsValue(w, count, widest, needs_narrow) == value;
    }
    for (int width = 1; width <= widest && modules - width >= count - part - 1; ++width) {
        w[part] = width;
        if (FindComposition(value, modules - width, part + 1, count, widest, needs_narrow, w)) return true;
    }
    return false;
}

}  // namespace

const CharSet kOmniOuter = {kOmniOuterGroups, Count(kOmniOuterGroups), 8, 16, true, false, true, 2841};
const CharSet kOmniInner = {kOmniInnerGroups, Count(kOmniInnerGroups), 8, 15, false, true, false, 1597};
const CharSet kLimitedData = {kLimitedGroups, Count(kLimitedGroups), 14, 26, true, false, true, 2013571};
const CharSet kExpandedData = {kExpandedGroups, Count(kExpandedGroups), 8, 17, true, true, false, 4096};

int32_t WidthsValue(const int* widths, int count, int widest, bool needs_narrow) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += widths[i];
    int64_t value = 0;
    unsigned narrow_mask = 0;
    for (int bar = 0; bar < count - 1; ++bar) {
        narrow_mask |= 1u << bar;
        // Count the compositions whose part bar is narrower than widths[bar].
        for (int w = 1; w < widths[bar]; ++w) {
            value += PartsAfter(n, w, count - bar - 1, widest, needs_narrow && narrow_mask == 0);
            narrow_mask &= ~(1u << bar);
        }
        n -= widths[bar];
    }
    return static_cast<int32_t>(value);
}

bool CompositionOfValue(int32_t value, int modules, int count, int widest, bool needs_narrow, int* widths) {
    // Undoes WidthsValue part by part: each part takes the first width whose
    // compositions reach past what is left of the value.
    bool taken = value >= 0 && count >= 1 && count <= kMaxElements;
    int n = modules;
    int64_t rest = value;
    unsigned narrow_mask = 0;
    for (int bar = 0; taken && bar < count - 1; ++bar) {
        narrow_mask |= 1u << bar;
        const int after = count - bar - 1;
        int w = 1;
        for (;; ++w) {
            if (w > widest || n - w < after) {
                taken = false;
                break;
            }
            const int64_t sub = PartsAfter(n, w, after, widest, needs_narrow && narrow_mask == 0);
            if (rest < sub) break;
            rest -= sub;
            narrow_mask &= ~(1u << bar);
        }
        widths[bar] = w;
        n -= w;
    }
    if (taken) {
        widths[count - 1] = n;
        taken = n >= 1 && n <= widest && (!needs_narrow || HasNarrow(widths, count)) &&
                WidthsValue(widths, count, widest, needs_narrow) == value;
    }
    // A value no composition has is left to the walk through them all.
    return taken || FindComposition(value, modules, 0, count, widest, needs_narrow, widths);
}

int32_t CharacterValue(const int* widths, const CharSet& set) {
    if (set.elements > kMaxElements) return -1;
    const Group* group = GroupOf(widths, set);
    if (group == nullptr) return -1;
    const int half = set.elements / 2;
    int odd[kMaxElements / 2], even[kMaxElements / 2];
    for (int i = 0; i < half; ++i) {
        odd[i] = widths[2 * i];
        even[i] = widths[2 * i + 1];
    }
    if (set.odd_needs_narrow && !HasNarrow(odd, half)) return -1;
    if (set.even_needs_narrow && !HasNarrow(even, half)) return -1;
    const int32_t v_odd = WidthsValue(odd, half, group->odd_widest, set.odd_needs_narrow);
    const int32_t v_even = WidthsValue(even, half, group->even_widest, set.even_needs_narrow);
    const int32_t major = set.odd_major ? v_odd : v_even;
    const int32_t minor = set.odd_major ? v_even : v_odd;
    if (minor >= group->minor_count) return -1;
    // Some groups have fewer values than their widths allow: the value must
    // stay below the next group's first.
    const int32_t value = group->base + major * group->minor_count + minor;
    const int32_t end = group + 1 < set.groups + set.group_count ? group[1].base : set.values;
    return value < end ? value : -1;
}

bool CharacterWidths(int32_t value, const CharSet& set, int* widths) {
    if (value < 0 || value >= set.values || set.elements > kMaxElements) return false;
    size_t g = 0;
    while (g + 1 < set.group_count && set.groups[g + 1].base <= value) ++g;
    const Group& group = set.groups[g];
    const int32_t rest = value - group.base;
    const int32_t major = rest / group.minor_count, minor = rest % group.minor_count;
    const int32_t v_odd = set.odd_major ? major : minor, v_even = set.odd_major ? minor : major;
    const int half = set.elements / 2;
    int odd[kMaxElements / 2], even[kMaxElements / 2];
    if (!CompositionOfValue(v_odd, group.odd_modules, half, group.odd_widest, set.odd_needs_narrow, odd) ||
        !CompositionOfValue(v_even, group.even_modules, half, group.even_widest, set.even_needs_narrow, even))
        return false;
    for (int i = 0; i < half; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
    return CharacterValue(widths, set) == value;
}

// Finder patterns of Omnidirectional and Stacked (ISO/IEC 24724, finder pattern table).
const uint8_t kOmniFinder[kOmniFinders][5] = {
    {3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1}, {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1}, {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1},
};

// Mod-79 checksum weights (ISO/IEC 24724, Omnidirectional checksum weight table).
const uint8_t kOmniWeights[32] = {
    1,  3,  9,  27, 2,  6,  18, 54, 4,  12, 36, 29, 8,  24, 72, 58,
    16, 48, 65, 37, 32, 17, 51, 74, 64, 34, 23, 69, 49, 68, 46, 59,
};

// Limited check characters by checksum (ISO/IEC 24724, Limited check character table).
const uint8_t kLimitedCheck[kLimitedChecks][14] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1}, {1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 2, 1, 2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1}, {1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1}, {1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1}, {1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1}, {1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1, 1}, {1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1, 1}, {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1}, {1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1}, {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1}, {1, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1}, {1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1}, {1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1},
    {2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1},
};

int32_t LimitedCheckValue(const int* widths) {
    for (int32_t v = 0; v < kLimitedChecks; ++v) {
        bool same = true;
        for (size_t e = 0; e < 14 && same; ++e) same = kLimitedCheck[v][e] == widths[e];
        if (same) return v;
    }
    return -1;
}

// Mod-89 checksum weights (ISO/IEC 24724, Limited checksum weight table).
const uint8_t kLimitedWeights[28] = {
    1, 3, 9, 27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66, 20, 60, 2, 6, 18, 54, 73, 41, 34, 13, 39, 28, 84, 74,
};

// Expanded finder patterns (ISO/IEC 24724, Expanded finder pattern table).
const uint8_t kExpandedFinder[kExpandedFinders][5] = {
    {1, 8, 4, 1, 1}, {1, 1, 4, 8, 1}, {3, 6, 4, 1, 1}, {1, 1, 4, 6, 3}, {3, 4, 6, 1, 1}, {1, 1, 6, 4, 3},
    {3, 2, 8, 1, 1}, {1, 1, 8, 2, 3}, {2, 6, 5, 1, 1}, {1, 1, 5, 6, 2}, {2, 2, 9, 1, 1}, {1, 1, 9, 2, 2},
};

// Expanded finder sequences (ISO/IEC 24724, Expanded finder sequence table), as codes.
const int8_t kExpandedSequence[kExpandedSequences][11] = {
    {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, 2, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 2, 7, -1, -1, -1, -1, -1, -1, -1},
    {0, 9, 2, 7, 4, -1, -1, -1, -1, -1, -1},
    {0, 9, 2, 7, 6, 11, -1, -1, -1, -1, -1},
    {0, 9, 2, 7, 8, 11, 10, -1, -1, -1, -1},
    {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1},
    {0, 1, 2, 3, 4, 5, 6, 9, 8, -1, -1},
    {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, -1},
    {0, 1, 2, 3, 4, 7, 6, 9, 8, 11, 10},
};

// Mod-211 checksum weights (ISO/IEC 24724, Expanded checksum weight table).
const uint8_t kExpandedWeights[23][8] = {
    {1, 3, 9, 27, 81, 32, 96, 77},        {20, 60, 180, 118, 143, 7, 21, 63},   {189, 145, 13, 39, 117, 140, 209, 205},
    {193, 157, 49, 147, 19, 57, 171, 91}, {62, 186, 136, 197, 169, 85, 44, 132}, {185, 133, 188, 142, 4, 12, 36, 108},
    {113, 128, 173, 97, 80, 29, 87, 50},  {150, 28, 84, 41, 123, 158, 52, 156}, {46, 138, 203, 187, 139, 206, 196, 166},
    {76, 17, 51, 153, 37, 111, 122, 155}, {43, 129, 176, 106, 107, 110, 119, 146}, {16, 48, 144, 10, 30, 90, 59, 177},
    {109, 116, 137, 200, 178, 112, 125, 164}, {70, 210, 208, 202, 184, 130, 179, 115}, {134, 191, 151, 31, 93, 68, 204, 190},
    {148, 22, 66, 198, 172, 94, 71, 2},   {6, 18, 54, 162, 64, 192, 154, 40},   {120, 149, 25, 75, 14, 42, 126, 167},
    {79, 26, 78, 23, 69, 207, 199, 175},  {103, 98, 83, 38, 114, 131, 182, 124}, {161, 61, 183, 127, 170, 88, 53, 159},
    {55, 165, 73, 8, 24, 72, 5, 15},      {45, 135, 194, 160, 58, 174, 100, 89},
};

void GtinElementString(int64_t value, char* out) {
    out[0] = '0';
    out[1] = '1';
    for (int i = 14; i >= 2; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out[15] = static_cast<char>('0' + Mod10CheckDigit(out + 2, 13));
    out[16] = '\0';
}

}  // namespace databar
}  // namespace symbology
}  // namespace barcode
