// SPDX-License-Identifier: Apache-2.0
// Identifiers and GS1 forms of EAN/UPC results with an add-on, which no read
// gives yet: the identifier says so and the GTIN leaves the add-on out;
// Telepen's forms and MSI's checks, and the checks' names.
#include <gtest/gtest.h>

#include "gs1_form.h"
#include "identifiers.h"

namespace {

using barcode::Result;
using barcode::Symbology;

TEST(Identifiers, AnAddonMakesEanUpcE3AndStaysOutOfTheGtin) {
    const struct {
        Symbology symbology;
        const char* main;
        const char* addon;
        const char* identifier;
        const char* gs1;
    } cases[] = {
        {Symbology::EAN13, "5901234123457", "12", "]E3", "(01)05901234123457"},
        {Symbology::UPCA, "012345678905", "54321", "]E3", "(01)00012345678905"},
        {Symbology::UPCE, "01234565", "12", "]E3", "(01)00012345000065"},
        {Symbology::EAN8, "96385074", "12", "]E3", "(01)00000096385074"},
        {Symbology::EAN13, "5901234123458", "", "]E0", ""},  // the check digit does not fit
        {Symbology::EAN8, "96385074", "", "]E4", "(01)00000096385074"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.main) + "+" + c.addon);
        Result r;
        r.symbology = c.symbology;
        r.addon = c.addon;
        r.raw = std::string(c.main) + c.addon;
        EXPECT_EQ(barcode::core::SymbologyIdentifier(r, {}), c.identifier);
        EXPECT_EQ(barcode::core::Gs1Form(r), c.gs1);
    }
}

TEST(Identifiers, TelepenNamesItsFormAndMsiOnlyThatItsCheckWasSent) {
    const struct {
        Symbology symbology;
        barcode::TelepenForm form;
        barcode::MsiCheck check;
        const char* identifier;
    } cases[] = {
        {Symbology::Telepen, barcode::TelepenForm::Ascii, barcode::MsiCheck::Any, "]B0"},
        {Symbology::Telepen, barcode::TelepenForm::Numeric, barcode::MsiCheck::Any, "]B1"},
        {Symbology::Telepen, barcode::TelepenForm::NumericThenAscii, barcode::MsiCheck::Any, "]B2"},
        {Symbology::Telepen, barcode::TelepenForm::AsciiThenNumeric, barcode::MsiCheck::Any, "]B4"},
        {Symbology::MSI, barcode::TelepenForm::Ascii, barcode::MsiCheck::Mod10, "]M1"},
        {Symbology::MSI, barcode::TelepenForm::Ascii, barcode::MsiCheck::Mod11Mod10, "]M1"},
        // A form is a Telepen's alone.
        {Symbology::Code128, barcode::TelepenForm::Numeric, barcode::MsiCheck::Any, "]C0"},
    };
    for (const auto& c : cases) {
        Result r;
        r.symbology = c.symbology;
        r.telepen_form = c.form;
        r.msi_check = c.check;
        EXPECT_EQ(barcode::core::SymbologyIdentifier(r, {}), c.identifier) << c.identifier;
    }
}

TEST(Identifiers, MsiCheckNamesGoBothWays) {
    for (barcode::MsiCheck c : {barcode::MsiCheck::Any, barcode::MsiCheck::Mod10, barcode::MsiCheck::Mod10Mod10,
                                barcode::MsiCheck::Mod11, barcode::MsiCheck::Mod11Mod10})
        EXPECT_EQ(barcode::MsiCheckFromName(barcode::MsiCheckName(c)), c);
    EXPECT_EQ(barcode::MsiCheckFromName("MOD10"), std::nullopt);
    EXPECT_EQ(barcode::MsiCheckFromName(""), std::nullopt);
    EXPECT_STREQ(barcode::MsiCheckName(static_cast<barcode::MsiCheck>(9)), "unknown");
}

}  // namespace
