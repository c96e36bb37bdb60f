// SPDX-License-Identifier: Apache-2.0
// DataBar Omnidirectional and its stacked forms: whole symbols and single
// rows on element widths of zint symbols, ink spread, a changed character
// refused by the checksum; whole reads of photographed symbols, stacked
// rows joined, and no DataBar in pictures without one.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "decoders/symbol_frames.h"
#include "grey_image.h"
#include "databar_shots.h"
#include "grey_reads.h"
#include "test_image.h"

namespace {

using barcode::grey::ElementLine;
using barcode::grey::SymbolRead;
using greytest::Photographed;
using greytest::Render;
using greytest::Shot;

bool Frame(const std::vector<float>& widths, SymbolRead* frame) {
    return barcode::grey::FindDataBarFrame(ElementLine{widths.data(), widths.size()}, 1, frame);
}

bool Read(const std::vector<float>& widths, SymbolRead* read) {
    if (!Frame(widths, read)) return false;
    for (const auto& c : read->chars)
        if (c.value < 0) return false;
    return barcode::grey::FinishDataBar(read->chars, read);
}

// GTINs without their check digit, as zint takes them, and the element string read.
struct Gtin {
    const char* data;
    const char* text;
};
const Gtin kGtins[] = {
    {"0950110153000", "0109501101530003"},
    {"1234567890123", "0112345678901231"},
    {"0000000000000", "0100000000000000"},
    {"9999999999999", "0199999999999997"},
    {"2012345678901", "0120123456789016"},
};

TEST(GreyDataBar, WholeSymbolsOnElementWidths) {
    for (const Gtin& g : kGtins) {
        SCOPED_TRACE(g.data);
        for (float spread : {0.0f, -0.35f, 0.35f}) {
            const std::vector<float> widths =
                testsupport::WithInkSpread(testsupport::ZintModuleWidths(BARCODE_DBAR_OMN, g.data, 4), spread);
            SymbolRead read;
            ASSERT_TRUE(Read(widths, &read)) << "spread " << spread;
            EXPECT_EQ(read.type, "DATABAR");
            EXPECT_EQ(read.text, g.text);
            EXPECT_TRUE(read.checked);
            EXPECT_EQ(read.end, widths.size() - 1);
        }
    }
}

TEST(GreyDataBar, AChangedCharacterIsRefused) {
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_DBAR_OMN, "0950110153000", 4);
    // A module moved between two elements of one colour inside each
    // character in turn: another character of its group, or none, and the
    // checksum refuses the symbol.
    const size_t firsts[] = {2, 15, 23, 36};
    int refused = 0;
    for (size_t first : firsts)
        for (size_t k = first; k + 2 < first + 8; ++k) {
            std::vector<float> widths = clean;
            if (widths[k + 2] < 2.0f) continue;
            widths[k] += 1.0f;
            widths[k + 2] -= 1.0f;
            SymbolRead read;
            // Rounding may take a character that is none back to the
            // printed one; any other text is refused.
            if (Read(widths, &read)) {
                EXPECT_EQ(read.text, "0109501101530003") << "element " << k;
            } else {
                ++refused;
            }
        }
    EXPECT_GT(refused, 8);
}

TEST(GreyDataBar, StackedRowsFrameApartAndJoinByTheirChecks) {
    // Each row of the two stacked forms frames as its half, tagged.
    auto rows = [](int symbology, const char* data, SymbolRead* top, SymbolRead* bottom) {
        const testsupport::OneBitImage image = Render(symbology, data, 2);
        bool have_top = false, have_bottom = false;
        for (int y = 0; y < image.height(); ++y) {
            const std::vector<float> widths = testsupport::RowWidths(image, y, 2.0f);
            SymbolRead frame;
            if (widths.size() < 20 || !Frame(widths, &frame)) continue;
            ASSERT_EQ(frame.chars.size(), 4u) << "row " << y;
            if (frame.chars[3].value == barcode::grey::kDataBarTopRow) {
                *top = frame;
                have_top = true;
            } else {
                *bottom = frame;
                have_bottom = true;
            }
        }
        EXPECT_TRUE(have_top && have_bottom);
    };
    SymbolRead top, bottom, other_top, other_bottom, read;
    rows(BARCODE_DBAR_STK, "0950110153000", &top, &bottom);
    rows(BARCODE_DBAR_OMNSTK, "1234567890123", &other_top, &other_bottom);
    ASSERT_TRUE(barcode::grey::JoinDataBarRows(top.chars, bottom.chars, &read));
    EXPECT_EQ(read.text, "0109501101530003");
    ASSERT_TRUE(barcode::grey::JoinDataBarRows(other_top.chars, other_bottom.chars, &read));
    EXPECT_EQ(read.text, "0112345678901231");
    // Rows of two symbols, or a row twice, are no symbol.
    EXPECT_FALSE(barcode::grey::JoinDataBarRows(top.chars, other_bottom.chars, &read));
    EXPECT_FALSE(barcode::grey::JoinDataBarRows(other_top.chars, bottom.chars, &read));
    EXPECT_FALSE(barcode::grey::JoinDataBarRows(top.chars, top.chars, &read));
}

TEST(GreyDataBar, ReadsEveryFormUnderPhotoConditions) {
    struct Form {
        const char* name;
        int symbology;
        int height_modules;
    };
    const Form forms[] = {
        {"Omnidirectional", BARCODE_DBAR_OMN, 33},
        {"Truncated", BARCODE_DBAR_OMN, 13},
        {"Stacked", BARCODE_DBAR_STK, 13},
        {"Stacked Omnidirectional", BARCODE_DBAR_OMNSTK, 69},
    };
    for (const Form& f : forms)
        for (const Shot& shot : Photographed(f.symbology, "0950110153000", f.height_modules)) {
            SCOPED_TRACE(std::string(f.name) + ", " + shot.name);
            const auto results = greytest::ReadGrey(shot.image);
            ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
            EXPECT_EQ(results[0].type, "DATABAR");
            EXPECT_EQ(results[0].text, "0109501101530003");
        }
}

TEST(GreyDataBar, ReadsSymbolsCroppedToTheirBars) {
    // The guard bars at the picture's edges, where the line's ends cut them.
    for (int symbology : {BARCODE_DBAR_OMN, BARCODE_DBAR_OMNSTK}) {
        SCOPED_TRACE(symbology);
        const auto results = greytest::ReadGrey(greytest::Cropped(symbology, "0950110153000"));
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].text, "0109501101530003");
    }
}

TEST(GreyDataBar, NothingWhereThereIsNone) {
    for (const greytest::Picture& p : greytest::ClutterPictures(7)) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(greytest::ReadGrey(p.image).empty()) << greytest::Describe(greytest::ReadGrey(p.image));
    }
    // Other symbologies read as themselves only.
    struct Other { int symbology; const char* data; };
    const Other others[] = {{BARCODE_EANX, "590123412345"}, {BARCODE_CODE128, "DataBar 0950110153000"},
                            {BARCODE_CODE39, "DATABAR"},   {BARCODE_ITF14, "0950110153000"},
                            {BARCODE_CODABAR, "A0950110153000B"}};
    for (const Other& o : others) {
        SCOPED_TRACE(o.data);
        for (const Shot& shot : Photographed(o.symbology, o.data, 30))
            for (const auto& r : greytest::ReadGrey(shot.image)) EXPECT_EQ(r.type.find("DATABAR"), std::string::npos) << shot.name;
    }
}

}  // namespace
