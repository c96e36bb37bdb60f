// SPDX-License-Identifier: Apache-2.0
// DataBar rules of the symbology library: every group's size agrees with its
// base and minor count, values and widths convert both ways, the GTIN text.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "symbology/databar.h"

namespace {

namespace databar = barcode::symbology::databar;

// Every width vector of the set's characters, counted by group.
void ForEachCharacter(const databar::CharSet& set, const std::function<void(const int*)>& visit) {
    const int half = set.elements / 2;
    for (size_t g = 0; g < set.group_count; ++g) {
        const databar::Group& group = set.groups[g];
        std::function<void(int*, int, int, int, const std::function<void(int*)>&)> parts =
            [&](int* w, int part, int left, int widest, const std::function<void(int*)>& done) {
                if (part == half) {
                    if (left == 0) done(w);
                    return;
                }
                for (int x = 1; x <= widest && x <= left; ++x) {
                    w[part] = x;
                    parts(w, part + 1, left - x, widest, done);
                }
            };
        int odd[7], even[7], widths[14];
        parts(odd, 0, group.odd_modules, group.odd_widest, [&](int*) {
            parts(even, 0, group.even_modules, group.even_widest, [&](int*) {
                for (int i = 0; i < half; ++i) {
                    widths[2 * i] = odd[i];
                    widths[2 * i + 1] = even[i];
                }
                visit(widths);
            });
        });
    }
}

TEST(DataBarValues, EveryCharacterHasItsOwnValueAndComesBack) {
    struct Case { const char* name; const databar::CharSet* set; int32_t values; };
    const Case cases[] = {
        {"Omnidirectional outer", &databar::kOmniOuter, 2841},
        {"Omnidirectional inner", &databar::kOmniInner, 1597},
        {"Expanded", &databar::kExpandedData, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int32_t> seen;
        ForEachCharacter(*c.set, [&](const int* widths) {
            const int32_t v = databar::CharacterValue(widths, *c.set);
            if (v < 0) return;
            EXPECT_TRUE(seen.insert(v).second) << "value " << v << " twice";
            int back[14];
            ASSERT_TRUE(databar::CharacterWidths(v, *c.set, back)) << v;
            for (int i = 0; i < c.set->elements; ++i) ASSERT_EQ(back[i], widths[i]) << "value " << v;
        });
        // Every value from 0 is taken (Expanded's last group reaches past 4095).
        ASSERT_EQ(static_cast<int32_t>(seen.size()), c.values);
        EXPECT_EQ(*seen.rbegin(), c.values - 1);
    }
}

TEST(DataBarValues, LimitedGroupsFillTheirRanges) {
    // Too many characters to convert each back: the counts per group decide.
    const databar::CharSet& set = databar::kLimitedData;
    int64_t count = 0;
    int32_t highest = -1;
    ForEachCharacter(set, [&](const int* widths) {
        const int32_t v = databar::CharacterValue(widths, set);
        if (v < 0) return;
        ++count;
        highest = std::max(highest, v);
    });
    EXPECT_EQ(count, databar::kLimitedFactor);
    EXPECT_EQ(highest, databar::kLimitedFactor - 1);
    int widths[14];
    for (int32_t v : {0, 183063, 183064, 1000776, 1996938, 2013570}) {
        ASSERT_TRUE(databar::CharacterWidths(v, set, widths)) << v;
        EXPECT_EQ(databar::CharacterValue(widths, set), v);
    }
    EXPECT_FALSE(databar::CharacterWidths(2013571, set, widths));
    EXPECT_FALSE(databar::CharacterWidths(-1, set, widths));
}

TEST(DataBarValues, CompositionOfValueIsTheFirstWithThatValue) {
    // Each half of each group: every composition walked in lexicographic
    // order, as the plain search walks them; the first one of each value is
    // what CompositionOfValue must give, and no composition means false.
    const databar::CharSet* sets[] = {&databar::kOmniOuter, &databar::kOmniInner, &databar::kLimitedData,
                                      &databar::kExpandedData};
    for (const databar::CharSet* set : sets) {
        const int half = set->elements / 2;
        for (size_t g = 0; g < set->group_count; ++g) {
            const databar::Group& group = set->groups[g];
            for (bool odd : {true, false}) {
                const int modules = odd ? group.odd_modules : group.even_modules;
                const int widest = odd ? group.odd_widest : group.even_widest;
                const bool narrow = odd ? set->odd_needs_narrow : set->even_needs_narrow;
                SCOPED_TRACE(testing::Message() << "elements " << set->elements << " group " << g << " odd " << odd);
                std::map<int32_t, std::vector<int>> first;
                std::vector<int> w(half);
                std::function<void(int, int)> walk = [&](int part, int left) {
                    if (part == half - 1) {
                        if (left < 1 || left > widest) return;
                        w[part] = left;
                        bool has_narrow = false;
                        for (int x : w) has_narrow |= x == 1;
                        if (narrow && !has_narrow) return;
                        first.emplace(databar::WidthsValue(w.data(), half, widest, narrow), w);
                        return;
                    }
                    for (int x = 1; x <= widest && left - x >= half - part - 1; ++x) {
                        w[part] = x;
                        walk(part + 1, left - x);
                    }
                };
                walk(0, modules);
                ASSERT_FALSE(first.empty());
                for (int32_t v = -2; v <= first.rbegin()->first + 3; ++v) {
                    int got[7] = {};
                    const auto it = first.find(v);
                    ASSERT_EQ(databar::CompositionOfValue(v, modules, half, widest, narrow, got), it != first.end())
                        << "value " << v;
                    if (it == first.end()) continue;
                    for (int i = 0; i < half; ++i) ASSERT_EQ(got[i], it->second[i]) << "value " << v << " part " << i;
                }
            }
        }
    }
}

TEST(DataBarValues, NotACharacter) {
    const int too_wide[8] = {9, 1, 1, 1, 1, 1, 1, 1};  // 16 modules, odd widths 12, but one above 8
    EXPECT_EQ(databar::CharacterValue(too_wide, databar::kOmniOuter), -1);
    const int wrong_split[8] = {2, 2, 2, 2, 2, 2, 2, 2};  // odd widths 8, even 8, no narrow even element
    EXPECT_EQ(databar::CharacterValue(wrong_split, databar::kOmniOuter), -1);
}

TEST(DataBarTables, EveryRowIsWhole) {
    // A row left short in a table compiles with zeros: every width and
    // weight is at least 1, and each pattern spans its modules.
    auto sum = [](const uint8_t* w, size_t n) {
        int s = 0;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_GE(w[i], 1) << "element " << i;
            s += w[i];
        }
        return s;
    };
    for (const auto& f : databar::kOmniFinder) EXPECT_EQ(sum(f, 5), 15);
    for (const auto& f : databar::kExpandedFinder) EXPECT_EQ(sum(f, 5), 15);
    for (int i = 0; i < databar::kExpandedFinders; i += 2)
        for (int e = 0; e < 5; ++e) EXPECT_EQ(databar::kExpandedFinder[i][e], databar::kExpandedFinder[i + 1][4 - e]);
    std::set<std::vector<uint8_t>> checks;
    for (const auto& c : databar::kLimitedCheck) {
        EXPECT_EQ(sum(c, 14), 18);
        checks.insert(std::vector<uint8_t>(c, c + 14));
    }
    EXPECT_EQ(checks.size(), static_cast<size_t>(databar::kLimitedChecks));
    sum(databar::kOmniWeights, 32);
    sum(databar::kLimitedWeights, 28);
    for (const auto& w : databar::kExpandedWeights) sum(w, 8);
    // Each sequence starts with A1 and holds its number of finders.
    for (int r = 0; r < databar::kExpandedSequences; ++r) {
        EXPECT_EQ(databar::kExpandedSequence[r][0], 0);
        for (int k = 0; k < 11; ++k) EXPECT_EQ(databar::kExpandedSequence[r][k] >= 0, k < r + 2) << r << " " << k;
    }
}

TEST(DataBarGtin, ElementStringCarriesTheCheckDigit) {
    char text[17];
    databar::GtinElementString(950110153000, text);
    EXPECT_STREQ(text, "0109501101530003");
    databar::GtinElementString(0, text);
    EXPECT_STREQ(text, "0100000000000000");
}

}  // namespace
