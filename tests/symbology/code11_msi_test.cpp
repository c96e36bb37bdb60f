// SPDX-License-Identifier: Apache-2.0
// Code 11 and MSI check characters on symbols whose checks zint wrote,
// and the data left when a digit string ends in each MSI check kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbology/code11.h"
#include "symbology/msi.h"

namespace {

namespace code11 = barcode::symbology::code11;
namespace msi = barcode::symbology::msi;
using msi::Check;

TEST(Code11, CheckCharactersOfKnownSymbols) {
    // zint writes "123-45" with C 5 and K 2.
    const std::vector<int32_t> data{1, 2, 3, code11::kDash, 4, 5};
    EXPECT_EQ(code11::CheckValue(data, data.size(), 10), 5);
    std::vector<int32_t> values = data;
    values.push_back(5);
    EXPECT_EQ(code11::CheckValue(values, values.size(), 9), 2);
    EXPECT_EQ(code11::CheckCount(values), 1u);
    values.push_back(2);
    EXPECT_EQ(code11::CheckCount(values), 2u);
    values.back() = 3;
    EXPECT_EQ(code11::CheckCount(values), 0u) << "a wrong K, and no C of the rest";
    EXPECT_EQ(code11::CheckCount({4}), 0u) << "no data";
}

TEST(Msi, CheckDigitsOfKnownSymbols) {
    EXPECT_EQ(msi::Mod10("1234567"), '4');
    EXPECT_EQ(msi::Mod10("12345674"), '1');
    EXPECT_EQ(msi::Mod11("98765"), "4");
    EXPECT_EQ(msi::Mod11("1009"), "10") << "a remainder of one is written as two digits";
}

TEST(Msi, DataOfEachCheckKind) {
    const struct {
        std::string digits;
        Check kind;
        const char* data;  // nullptr: refused
    } cases[] = {
        {"12345674", Check::kMod10, "1234567"},     {"12345670", Check::kMod10, nullptr},
        {"123456741", Check::kMod10Mod10, "1234567"}, {"12345674", Check::kMod10Mod10, nullptr},
        {"100910", Check::kMod11, "1009"},          {"10091", Check::kMod11, nullptr},
        {"1009108", Check::kMod11Mod10, nullptr},   {"4", Check::kMod10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        std::string data;
        const bool ok = msi::StripCheck(c.digits, c.kind, &data);
        EXPECT_EQ(ok, c.data != nullptr);
        if (ok) {
            EXPECT_EQ(data, c.data);
        }
    }
    // Mod 11/10: the mod-10 digit over the data and its "10".
    std::string data;
    const std::string digits = std::string("100910") + msi::Mod10("100910");
    ASSERT_TRUE(msi::StripCheck(digits, Check::kMod11Mod10, &data));
    EXPECT_EQ(data, "1009");
}

}  // namespace
