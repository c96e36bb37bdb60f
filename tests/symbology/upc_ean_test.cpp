// SPDX-License-Identifier: Apache-2.0
// UPC/EAN rules of the symbology library: mod-10 check digits of published
// GTINs, the parity tables written as the standard's letter patterns, and the
// UPC-E expansion under every last digit.
#include <gtest/gtest.h>

#include <string>

#include "symbology/upc_ean.h"

namespace {

using namespace barcode::symbology;

struct Gtin {
    const char* digits;  // check digit last
    const char* what;
};

const Gtin kGtins[] = {
    {"4006381333931", "EAN-13"},
    {"9780804816632", "EAN-13 of a book"},
    {"5901234123457", "EAN-13"},
    {"036000291452", "UPC-A"},
    {"96385074", "EAN-8"},
    {"042100005264", "UPC-A of the UPC-E 04252614"},
    {"0000000000000", "all zeros"},
};

TEST(UpcEanCheckDigit, PublishedNumbersFitAndGiveTheirCheckDigit) {
    for (const Gtin& g : kGtins) {
        const std::string s = g.digits;
        EXPECT_TRUE(Mod10Fits(s.data(), s.size())) << g.what << " " << s;
        EXPECT_EQ(Mod10CheckDigit(s.data(), s.size() - 1), s.back() - '0') << g.what << " " << s;
    }
}

TEST(UpcEanCheckDigit, EveryOtherLastDigitAndEveryAdjacentSwapFails) {
    for (const Gtin& g : kGtins) {
        const std::string s = g.digits;
        for (char c = '0'; c <= '9'; ++c) {
            if (c == s.back()) continue;
            std::string wrong = s;
            wrong.back() = c;
            EXPECT_FALSE(Mod10Fits(wrong.data(), wrong.size())) << wrong;
        }
        // Weights 3 and 1 catch a swap of two neighbours unless they differ by 5.
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            const int gap = s[i] - s[i + 1];
            if (gap == 0 || gap == 5 || gap == -5) continue;
            std::string swapped = s;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_FALSE(Mod10Fits(swapped.data(), swapped.size())) << swapped;
        }
    }
}

TEST(UpcEanCheckDigit, NonDigitsAndEmptyTextsNeverFit) {
    EXPECT_EQ(Mod10CheckDigit("40063813339A", 12), -1);
    EXPECT_FALSE(Mod10Fits("400638133393A", 13));
    EXPECT_FALSE(Mod10Fits("4006381333 31", 13));
    EXPECT_FALSE(Mod10Fits("", 0));
    EXPECT_EQ(Mod10CheckDigit("", 0), 0);
}

// Parity letters of the left half by leading digit, as the standard lists
// them (A odd, B even); the first digit is always A.
const char* const kLeadingParity[] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

TEST(Ean13LeadingDigit, TheTenParityPatternsAndNothingElse) {
    bool valid[32] = {};
    for (int digit = 0; digit < 10; ++digit) {
        unsigned word = 0;
        for (int i = 1; i < 6; ++i) word = 2 * word + (kLeadingParity[digit][i] == 'B' ? 1 : 0);
        EXPECT_EQ(Ean13LeadingDigit(word), digit) << kLeadingParity[digit];
        valid[word] = true;
    }
    for (unsigned word = 0; word < 32; ++word) {
        if (!valid[word]) {
            EXPECT_EQ(Ean13LeadingDigit(word), -1) << word;
        }
    }
    EXPECT_EQ(Ean13LeadingDigit(32), -1);
    EXPECT_EQ(Ean13LeadingDigit(~0u), -1);
}

// UPC-E parity of number system 0 by check digit, as the standard lists
// them (E even, O odd); number system 1 swaps E and O.
const char* const kUpceParity[] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                   "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};

unsigned OddWord(const std::string& letters, char odd) {
    unsigned word = 0;
    for (char c : letters) word = 2 * word + (c == odd ? 1 : 0);
    return word;
}

TEST(UpceCheckDigit, EachNumberSystemHasItsOwnTenPatterns) {
    int accepted = 0;
    for (unsigned word = 0; word < 64; ++word)
        for (int system = 0; system < 2; ++system) accepted += UpceCheckDigit(word, system) >= 0;
    EXPECT_EQ(accepted, 20);
    for (int check = 0; check < 10; ++check) {
        const std::string p = kUpceParity[check];
        EXPECT_EQ(UpceCheckDigit(OddWord(p, 'O'), 0), check) << p;
        EXPECT_EQ(UpceCheckDigit(OddWord(p, 'O'), 1), -1) << p;
        EXPECT_EQ(UpceCheckDigit(OddWord(p, 'E'), 1), check) << p << " in number system 1";
        EXPECT_EQ(UpceCheckDigit(OddWord(p, 'E'), 0), -1) << p << " in number system 1";
        EXPECT_EQ(UpceCheckDigit(OddWord(p, 'O'), 2), -1);
    }
}

std::string Expand(char system, const std::string& six) {
    std::string eleven(11, '?');
    ExpandUpce(system, six.c_str(), &eleven[0]);
    return eleven;
}

TEST(ExpandUpce, EveryLastDigitRule) {
    struct Case {
        const char* six;
        const char* upca;  // without check digit
    };
    // Manufacturer and product digits apart: the last digit says how many
    // of each the six digits hold and where the zeros go.
    const Case kCases[] = {
        {"345670", "0" "34000" "00567"}, {"345671", "0" "34100" "00567"}, {"345672", "0" "34200" "00567"},
        {"345673", "0" "34500" "00067"}, {"345674", "0" "34560" "00007"}, {"345675", "0" "34567" "00005"},
        {"345676", "0" "34567" "00006"}, {"345677", "0" "34567" "00007"}, {"345678", "0" "34567" "00008"},
        {"345679", "0" "34567" "00009"}, {"425261", "0" "42100" "00526"}, {"123456", "0" "12345" "00006"},
    };
    for (const Case& c : kCases) EXPECT_EQ(Expand('0', c.six), c.upca) << c.six;
    EXPECT_EQ(Expand('1', "345673"), "13450000067");
}

TEST(ExpandUpce, KnownSymbolsCheckAsTheirUpcA) {
    // UPC-E 0 425261 4 is UPC-A 042100005264; 0 123456 5 is 012345000065,
    // and with a last digit 5 the check digit becomes 8.
    EXPECT_EQ(Mod10CheckDigit(Expand('0', "425261").c_str(), 11), 4);
    EXPECT_EQ(Mod10CheckDigit(Expand('0', "123456").c_str(), 11), 5);
    EXPECT_EQ(Mod10CheckDigit(Expand('0', "123455").c_str(), 11), 8);
}

}  // namespace

// Add-on parity: EAN-2 by value mod 4, EAN-5 by its check; only that one
// word of all 4 or 32 fits.
TEST(AddonParityFits, OneWordPerAddonAndNothingElse) {
    struct Case {
        const char* digits;
        unsigned word;  // bit set for each set B digit, first digit highest
    };
    const Case cases[] = {
        {"00", 0x0}, {"12", 0x0}, {"01", 0x1}, {"05", 0x1}, {"02", 0x2}, {"50", 0x2}, {"03", 0x3}, {"99", 0x3},
        // 51495: 3 x (5 + 4 + 5) + 9 x (1 + 9) = 132, check 2: set B, A, A, B, A.
        {"51495", 0x12}, {"12345", 0x14}, {"00000", 0x18}, {"52495", 0x14}, {"90000", 0x0A},
    };
    for (const Case& c : cases) {
        const std::string s = c.digits;
        const unsigned words = s.size() == 2 ? 4 : 32;
        for (unsigned w = 0; w < words; ++w) EXPECT_EQ(AddonParityFits(s.data(), s.size(), w), w == c.word) << s << " " << w;
    }
    EXPECT_FALSE(AddonParityFits("1a", 2, 0));
    EXPECT_FALSE(AddonParityFits("123", 3, 0));
    EXPECT_FALSE(AddonParityFits("", 0, 0));
}
