// SPDX-License-Identifier: Apache-2.0
// DataBar Expanded and Expanded Stacked: element strings of zint symbols for
// every encodation method, ink spread, a changed character refused by the
// check character, rows of 2 to 4 row stacks joined, photographed symbols,
// and none where no symbol is.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "databar_shots.h"
#include "decoders/symbol_frames.h"
#include "grey_image.h"
#include "grey_reads.h"

namespace {

using barcode::grey::ElementLine;
using barcode::grey::SymbolRead;

bool Read(const std::vector<float>& widths, SymbolRead* read) {
    if (!barcode::grey::FindDataBarExpandedFrame(ElementLine{widths.data(), widths.size()}, 1, read)) return false;
    for (const auto& c : read->chars)
        if (c.value < 0) return false;
    return barcode::grey::FinishDataBarExpanded(read->chars, read);
}

// zint's input and the element string (GS written \x1d).
struct Case {
    const char* what;
    const char* data;
    const char* text;
};
const Case kCases[] = {
    {"01 and others (method 1)", "[01]09501101530003[17]140704[10]AB-123", "0109501101530003" "17140704" "10AB-123"},
    {"3103 (0100)", "[01]90012345678908[3103]001750", "0190012345678908" "3103001750"},
    {"3202 (0101)", "[01]90012345678908[3202]009999", "0190012345678908" "3202009999"},
    {"3203 (0101)", "[01]90012345678908[3203]010000", "0190012345678908" "3203010000"},
    {"392x (01100)", "[01]90012345678908[3922]795", "0190012345678908" "3922795"},
    {"393x (01101)", "[01]90012345678908[3932]978795", "0190012345678908" "3932978795"},
    {"310x and 11 (0111000)", "[01]90012345678908[3102]001750[11]100312", "0190012345678908" "3102001750" "11100312"},
    {"320x and 17 (0111111)", "[01]90012345678908[3205]001750[17]251231", "0190012345678908" "3205001750" "17251231"},
    {"general purpose only (00)", "[21]12345ABC", "2112345ABC"},
    {"ISO 646 and a separator", "[10]ab%&?[21]x_y z", "10ab%&?\x1d" "21x_y z"},
    {"alphanumeric, then digits", "[10]12A[422]123[21]123456", "1012A\x1d" "422123\x1d" "21123456"},
    {"mixed lengths", "[01]98898765432106[15]991231[3103]001750[10]12A[422]123[21]123456[423]012345678901",
     "0198898765432106" "15991231" "3103001750" "1012A\x1d" "422123\x1d" "21123456\x1d" "423012345678901"},
};

TEST(GreyDataBarExpanded, ElementStringsOfEveryMethod) {
    for (const Case& c : kCases)
        for (float spread : {0.0f, -0.35f, 0.35f}) {
            SCOPED_TRACE(std::string(c.what) + ", spread " + std::to_string(spread));
            const std::vector<float> widths =
                testsupport::WithInkSpread(testsupport::ZintModuleWidths(BARCODE_DBAR_EXP, c.data, 4), spread);
            SymbolRead read;
            ASSERT_TRUE(Read(widths, &read));
            EXPECT_EQ(read.type, "DATABAR_EXPANDED");
            EXPECT_EQ(read.text, c.text);
            EXPECT_TRUE(read.checked);
        }
}

TEST(GreyDataBarExpanded, AChangedCharacterIsRefused) {
    const std::vector<float> clean = testsupport::ZintModuleWidths(BARCODE_DBAR_EXP, kCases[0].data, 4);
    SymbolRead read;
    ASSERT_TRUE(Read(clean, &read));
    // A module moved between two elements of one colour inside each
    // character (after the frame's pair count and finder codes): another
    // character of its group, which the check character refuses.
    int changed = 0;
    const size_t pairs = static_cast<size_t>(read.chars[0].value);
    for (size_t i = 1 + pairs; i < read.chars.size(); ++i) {
        const size_t first = read.chars[i].element;
        for (size_t k = first; k + 2 < first + 8; ++k) {
            std::vector<float> widths = clean;
            if (widths[k + 2] < 2.0f) continue;
            widths[k] += 1.0f;
            widths[k + 2] -= 1.0f;
            SymbolRead changed_read;
            // Rounding may take a character that is none back to the
            // printed one; any other text is refused.
            if (Read(widths, &changed_read)) {
                EXPECT_EQ(changed_read.text, kCases[0].text) << "element " << k;
            } else {
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 20);
}

TEST(GreyDataBarExpanded, StackedRowsJoinInFinderSequence) {
    // Two, three and four rows, of one and two pairs (columns), read upright
    // and turned, rows alternating in direction where the layout says.
    struct Stack { int columns; const char* data; const char* text; };
    const Stack stacks[] = {
        {1, kCases[0].data, kCases[0].text},  // 4 rows (7 characters)
        {2, kCases[0].data, kCases[0].text},  // 2 rows
        {1, kCases[1].data, kCases[1].text},  // 3 rows
        {2, kCases[11].data, kCases[11].text},
    };
    for (const Stack& s : stacks)
        for (const greytest::Shot& shot : greytest::PhotographedWith(BARCODE_DBAR_EXPSTK, s.data, 0, s.columns)) {
            SCOPED_TRACE(std::string(s.data) + ", " + std::to_string(s.columns) + " columns, " + shot.name);
            const auto results = greytest::ReadGrey(shot.image);
            ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
            EXPECT_EQ(results[0].type, "DATABAR_EXPANDED");
            EXPECT_EQ(results[0].text, s.text);
        }
}

TEST(GreyDataBarExpanded, ReadsPhotographedSymbols) {
    for (const greytest::Shot& shot : greytest::Photographed(BARCODE_DBAR_EXP, kCases[0].data, 34)) {
        SCOPED_TRACE(shot.name);
        const auto results = greytest::ReadGrey(shot.image);
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].text, kCases[0].text);
    }
}

TEST(GreyDataBarExpanded, ReadsSymbolsCroppedToTheirBars) {
    // Guards at the picture's edges; symbols of an even and an odd number of
    // characters (the last pair whole or its finder last).
    for (const Case& c : {kCases[0], kCases[1], kCases[8]}) {
        SCOPED_TRACE(c.what);
        const auto results = greytest::ReadGrey(greytest::Cropped(BARCODE_DBAR_EXP, c.data));
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].text, c.text);
    }
}

TEST(GreyDataBarExpanded, NothingWhereThereIsNone) {
    for (const greytest::Picture& p : greytest::ClutterPictures(13)) {
        SCOPED_TRACE(p.name);
        const auto results = greytest::ReadGrey(p.image);
        EXPECT_TRUE(results.empty()) << greytest::Describe(results);
    }
    struct Other { int symbology; const char* data; };
    const Other others[] = {{BARCODE_EANX, "590123412345"}, {BARCODE_CODE128, "Expanded 0950110153000"},
                            {BARCODE_DBAR_OMN, "0950110153000"}, {BARCODE_CODE39, "EXPANDED"}};
    for (const Other& o : others) {
        SCOPED_TRACE(o.data);
        for (const greytest::Shot& shot : greytest::Photographed(o.symbology, o.data, 30))
            for (const auto& r : greytest::ReadGrey(shot.image)) EXPECT_NE(r.type, "DATABAR_EXPANDED") << shot.name;
    }
}

}  // namespace
