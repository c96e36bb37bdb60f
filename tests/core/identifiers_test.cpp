// SPDX-License-Identifier: Apache-2.0
// Identifiers and GS1 forms of EAN/UPC results with an add-on, which no read
// gives yet: the identifier says so and the GTIN leaves the add-on out.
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

}  // namespace
