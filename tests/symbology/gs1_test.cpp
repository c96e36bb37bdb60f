// SPDX-License-Identifier: Apache-2.0
// GS1 element strings: the AI table's order and lookup, and the human-readable
// form of well-formed and malformed element strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "symbology/gs1.h"

namespace {

using namespace barcode::symbology;

struct Case {
    const char* what;
    std::string elements;  // GS written as \x1d
    std::string hri;       // empty: malformed
};

const Case kCases[] = {
    {"GTIN, date and batch last", "01095011015300031714070410AB-123", "(01)09501101530003(17)140704(10)AB-123"},
    {"SSCC", "00106141411234567897", "(00)106141411234567897"},
    {"net weight with three decimals", "0109501101530003310300075021ABC123", "(01)09501101530003(3103)000750(21)ABC123"},
    {"variable field, separator, another", "10AB12\x1d" "21XYZ", "(10)AB12(21)XYZ"},
    {"separator after a predefined field", "0109501101530003\x1d" "17140704", "(01)09501101530003(17)140704"},
    {"three-digit AI, 20 characters of CSET 82", "240!\"%&'()*+,-./:;<=>?_z", "(240)!\"%&'()*+,-./:;<=>?_z"},
    {"optional component present", "2531234567890128ABC", "(253)1234567890128ABC"},
    {"optional component absent", "2531234567890128", "(253)1234567890128"},
    {"fixed components in a variable-length AI", "70031407041230\x1d" "10A", "(7003)1407041230(10)A"},
    {"price with currency", "3932978123", "(3932)978123"},
    {"range of 4-digit AIs, last one", "3695123456", "(3695)123456"},
    {"CSET 39", "8010#-/AZ09", "(8010)#-/AZ09"},
    {"the last of the 9x AIs", "99ANYTHING", "(99)ANYTHING"},

    {"nothing", "", ""},
    {"an AI not in the table", "2312", ""},
    {"a measure AI past its range", "3106123456", ""},
    {"an AI cut short", "01095011015300031", ""},
    {"fixed field too short", "010950110153000", ""},
    {"variable field too long", "10ABCDEFGHIJKLMNOPQRSTU", ""},
    {"separator missing: the batch runs on past 20", "10ABCDEFGHIJKLMNOPQRS17140704", ""},
    {"a letter in a numeric field", "11AB0704", ""},
    {"a letter in a numeric variable field", "3012A4", ""},
    {"a space is not in CSET 82", "10AB 12", ""},
    {"lower case is not in CSET 39", "8010abc", ""},
    {"an empty variable field", "10\x1d" "21XYZ", ""},
    {"a separator at the end", "10AB\x1d", ""},
    {"two separators", "10AB\x1d\x1d" "21X", ""},
    {"data left over past optional component", "70071407011407011", ""},
};

TEST(Gs1, ElementStringsAndTheirHumanReadableForm) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Gs1HumanReadable(c.elements), c.hri);
        std::vector<Gs1Element> elements;
        EXPECT_EQ(SplitGs1(c.elements, &elements), !c.hri.empty());
        if (c.hri.empty()) {
            EXPECT_TRUE(elements.empty());
        }
    }
}

// The lookup tries 2, 3 and 4 digits and takes the first entry that holds
// them: it needs every entry's AIs to be of one length and no AI to start
// another. The table is kept in AI order.
TEST(Gs1, TableIsOrderedAndNoAiStartsAnother) {
    const std::vector<Gs1Ai>& table = Gs1AiTable();
    ASSERT_FALSE(table.empty());
    for (size_t i = 0; i < table.size(); ++i) {
        const Gs1Ai& a = table[i];
        SCOPED_TRACE(a.first);
        ASSERT_EQ(std::strlen(a.first), std::strlen(a.last));
        EXPECT_LE(std::string(a.first), std::string(a.last));
        if (i > 0) {
            EXPECT_LT(std::string(table[i - 1].last), std::string(a.first));
        }
        for (const Gs1Ai& b : table) {
            const size_t n = std::strlen(b.first);
            if (n >= std::strlen(a.first)) continue;
            // A shorter AI b may not be the start of an AI of a's range.
            for (const std::string& start : {std::string(a.first, n), std::string(a.last, n)})
                EXPECT_FALSE(start >= b.first && start <= b.last) << b.first << " starts " << a.first;
        }
        size_t length = 0;
        EXPECT_EQ(FindGs1Ai(std::string(a.last) + "1", 0, &length), &a);
        EXPECT_EQ(length, std::strlen(a.first));
    }
}

TEST(Gs1, FormatsCheckLengthAndCharacters) {
    const struct {
        const char* format;
        const char* data;
        bool fits;
    } cases[] = {
        {"N6", "123456", true},      {"N6", "12345", false},       {"N6", "1234567", false},
        {"X..3", "a", true},         {"X..3", "abcd", false},      {"X..3", "", false},
        {"N3 X..9", "250A", true},   {"N3 X..9", "250", false},    {"N13 [X..17]", "1234567890123", true},
        {"N6 [N4]", "1407041", false}, {"Z..90", "AZaz09-_=", true}, {"Z..90", "a+b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Gs1DataFits(c.format, c.data), c.fits) << c.format << " " << c.data;
}

}  // namespace
