// SPDX-License-Identifier: Apache-2.0
// DataBar Limited: GTINs on element widths of zint symbols under ink
// spread, changed characters refused by the check character, the space
// after it and bars of one width refused, whole reads of photographed
// symbols, and none where the option is off or no symbol is.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "databar_shots.h"
#include "decoders/decoders.h"
#include "grey_image.h"
#include "grey_reads.h"

namespace {

using barcode::grey::DecodeOptions;
using barcode::grey::ElementLine;
using barcode::grey::SymbolRead;

bool Decode(const std::vector<float>& widths, SymbolRead* read) {
    return barcode::grey::DecodeDataBarLimited(ElementLine{widths.data(), widths.size()}, 1, DecodeOptions(), read);
}

barcode::grey::Options LimitedOn() {
    barcode::grey::Options options;
    options.databar_limited = true;
    return options;
}

TEST(GreyDataBarLimited, GtinsOnElementWidths) {
    struct Case { const char* data; const char* text; };
    const Case cases[] = {
        {"0950110153000", "0109501101530003"}, {"1234567890123", "0112345678901231"},
        {"0000000000000", "0100000000000000"}, {"1999999999999", "0119999999999991"},
    };
    for (const Case& c : cases)
        for (float spread : {0.0f, -0.35f, 0.35f}) {
            SCOPED_TRACE(std::string(c.data) + " spread " + std::to_string(spread));
            const std::vector<float> widths =
                testsupport::WithInkSpread(testsupport::ZintModuleWidths(BARCODE_DBAR_LTD, c.data, 8), spread);
            SymbolRead read;
            ASSERT_TRUE(Decode(widths, &read));
            EXPECT_EQ(read.type, "DATABAR_LIMITED");
            EXPECT_EQ(read.text, c.text);
            EXPECT_TRUE(read.checked);
        }
}

TEST(GreyDataBarLimited, AChangedCharacterIsRefused) {
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_DBAR_LTD, "0950110153000", 8);
    int changed = 0;
    // A module moved between two elements of one colour inside the left,
    // check and right characters: the check character refuses the symbol.
    for (size_t first : {2, 16, 30})
        for (size_t k = first; k + 2 < first + 14; ++k) {
            std::vector<float> widths = clean;
            if (widths[k + 2] < 2.0f) continue;
            widths[k] += 1.0f;
            widths[k + 2] -= 1.0f;
            SymbolRead read;
            // Rounding may take a character that is none back to the
            // printed one; any other text is refused.
            if (Decode(widths, &read)) {
                EXPECT_EQ(read.text, "0109501101530003") << "element " << k;
            } else {
                ++changed;
            }
        }
    EXPECT_GT(changed, 8);
}

TEST(GreyDataBarLimited, TheSpaceAfterItIsFourModulesAtLeast) {
    // The symbol ends in a 5-module space; a bar closer than 4 modules after
    // its last bar (a stretch of a longer symbol) refuses it.
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_DBAR_LTD, "0950110153000", 8);
    for (const auto& [space, reads] : {std::pair{3.5f, false}, std::pair{4.5f, true}}) {
        std::vector<float> widths = clean;
        widths.back() = space;
        widths.insert(widths.end(), {1.0f, 8.0f});
        SymbolRead read;
        EXPECT_EQ(Decode(widths, &read), reads) << "space " << space;
    }
}

TEST(GreyDataBarLimited, NotInBarsOfOneWidth) {
    // BC412's bars are all one module wide: stretches of these, blurred or
    // turned, passed Limited's check on four to seven lines.
    struct Case { const char* data; int module_px; double blur, degrees; };
    const Case cases[] = {{"MEM91Q42S4A", 4, 1.6, 0}, {"SDJB4P8W3K", 3, 0, 6}, {"DAL14SD2CA", 2, 0, -10}};
    for (const Case& c : cases) {
        testsupport::ZintSymbol s;
        s.symbology = BARCODE_BC412;
        s.data = c.data;
        s.module_px = c.module_px;
        s.height_px = 40 * c.module_px;
        s.quiet_px = 10 * c.module_px;
        testsupport::GreyImage page = testsupport::ToGrey(testsupport::RenderZint(s));
        if (c.blur > 0) page = testsupport::Blurred(page, c.blur);
        if (c.degrees != 0) page = testsupport::Rotated(page, c.degrees);
        for (const auto& r : greytest::ReadGrey(page, LimitedOn())) EXPECT_NE(r.type, "DATABAR_LIMITED") << c.data;
    }
}

TEST(GreyDataBarLimited, ReadsPhotographedSymbolsWhenAskedFor) {
    for (const greytest::Shot& shot : greytest::Photographed(BARCODE_DBAR_LTD, "0950110153000", 20)) {
        SCOPED_TRACE(shot.name);
        const auto results = greytest::ReadGrey(shot.image, LimitedOn());
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].type, "DATABAR_LIMITED");
        EXPECT_EQ(results[0].text, "0109501101530003");
        // Off by default.
        EXPECT_TRUE(greytest::ReadGrey(shot.image).empty());
    }
}

TEST(GreyDataBarLimited, NothingWhereThereIsNone) {
    for (const greytest::Picture& p : greytest::ClutterPictures(11)) {
        SCOPED_TRACE(p.name);
        const auto results = greytest::ReadGrey(p.image, LimitedOn());
        EXPECT_TRUE(results.empty()) << greytest::Describe(results);
    }
    struct Other { int symbology; const char* data; };
    const Other others[] = {{BARCODE_EANX, "590123412345"}, {BARCODE_CODE128, "Limited 0950110153000"},
                            {BARCODE_DBAR_OMN, "0950110153000"}, {BARCODE_ITF14, "0950110153000"}};
    for (const Other& o : others) {
        SCOPED_TRACE(o.data);
        for (const greytest::Shot& shot : greytest::Photographed(o.symbology, o.data, 30))
            for (const auto& r : greytest::ReadGrey(shot.image, LimitedOn())) EXPECT_NE(r.type, "DATABAR_LIMITED") << shot.name;
    }
}

}  // namespace
