// SPDX-License-Identifier: Apache-2.0
// EAN-2 and EAN-5 add-ons: framed after every main kind on zint's element
// widths, the gap's limits, what is no add-on (wrong parity, no separators,
// another module, an EAN-5 cut to two digits), the vote across lines, and
// whole reads of photographed symbols under the three modes.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "decoders/upc_ean_addon.h"
#include "grey_image.h"
#include "grey_reads.h"
#include "test_image.h"

namespace {

using barcode::grey::CharRead;
using barcode::grey::DecodeOptions;
using barcode::grey::ElementLine;
using barcode::grey::Family;
using barcode::grey::SymbolRead;

using Decoder = bool (*)(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*);

struct Symbol {
    const char* name;
    int symbology;
    const char* data;  // zint's input, main+add-on
    Decoder decode;
    Family family;
    const char* addon;
};

const Symbol kSymbols[] = {
    {"EAN-13 + EAN-5", BARCODE_EANX, "9780804816632+51495", barcode::grey::DecodeEan13, Family::kEan13, "51495"},
    {"EAN-13 + EAN-2", BARCODE_EANX, "9780804816632+12", barcode::grey::DecodeEan13, Family::kEan13, "12"},
    {"UPC-A + EAN-5", BARCODE_UPCA, "72527270270+12345", barcode::grey::DecodeEan13, Family::kEan13,
     "12345"},
    {"UPC-E + EAN-2", BARCODE_UPCE, "0123456+12", barcode::grey::DecodeUpce, Family::kUpce, "12"},
    {"UPC-E + EAN-5", BARCODE_UPCE, "0123456+90000", barcode::grey::DecodeUpce, Family::kUpce, "90000"},
    {"EAN-8 + EAN-2", BARCODE_EANX, "1234567+12", barcode::grey::DecodeEan8, Family::kEan8, "12"},
};

// A row of a zint symbol with add-on in modules (drawn at 2 pixels a module
// with quiet zones of 10), low enough to cross the add-on, whose bars zint
// starts below the main symbol's top.
std::vector<float> ZintAddonWidths(int symbology, const std::string& data) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.module_px = 2;
    symbol.height_px = 40;
    symbol.quiet_px = 20;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return testsupport::RowWidths(image, image.height() * 3 / 5, 2.0f);
}

// The add-on read on one line of widths after the main symbol at element 1,
// "" when there is none; *main gets the main symbol's read.
std::string AddonOnLine(const Symbol& s, const std::vector<float>& widths, SymbolRead* main) {
    const ElementLine line{widths.data(), widths.size()};
    if (!s.decode(line, 1, DecodeOptions(), main)) return "main symbol not read";
    std::vector<CharRead> digits;
    if (!barcode::grey::FindEanAddon(s.family, line, *main, &digits)) return "";
    std::string text;
    if (!barcode::grey::FinishEanAddon(digits, &text)) return "";
    return text;
}

TEST(GreyEanAddon, EveryMainKindBothLengthsAndTheGapsLimits) {
    for (const Symbol& s : kSymbols) {
        SCOPED_TRACE(s.name);
        std::vector<float> widths = ZintAddonWidths(s.symbology, s.data);
        SymbolRead main;
        EXPECT_EQ(AddonOnLine(s, widths, &main), s.addon);
        // 7 to 12 modules of gap, with a module's leeway for measuring.
        for (float gap : {6.2f, 7.0f, 12.0f, 12.8f}) {
            widths[main.end] = gap;
            EXPECT_EQ(AddonOnLine(s, widths, &main), s.addon) << "gap " << gap;
        }
        for (float gap : {5.0f, 14.0f}) {
            widths[main.end] = gap;
            EXPECT_EQ(AddonOnLine(s, widths, &main), "") << "gap " << gap;
        }
    }
}

// The EAN-5 51495 starting at element start of widths, its second digit,
// set A "1" (2 2 2 1), made set A "2" (2 1 2 2): 52495 in the parity of
// 51495, whose check digit differs.
std::vector<float> WithWrongCheck(std::vector<float> widths, size_t start) {
    widths[start + 9 + 1] = 1.0f;
    widths[start + 9 + 3] = 2.0f;
    return widths;
}

// The add-on's guard and digits without the separators between them, and a
// quiet zone.
std::vector<float> WithoutSeparators(const std::vector<float>& widths, size_t start) {
    std::vector<float> packed(widths.begin(), widths.begin() + static_cast<ptrdiff_t>(start + 3));
    for (size_t k = 0; k < 5; ++k)
        packed.insert(packed.end(), widths.begin() + static_cast<ptrdiff_t>(start + 3 + 6 * k),
                      widths.begin() + static_cast<ptrdiff_t>(start + 7 + 6 * k));
    packed.push_back(10.0f);
    return packed;
}

TEST(GreyEanAddon, RefusesWhatIsNoAddon) {
    const Symbol& ean5 = kSymbols[0];
    const std::vector<float> clean = ZintAddonWidths(ean5.symbology, ean5.data);
    SymbolRead main;
    ASSERT_EQ(AddonOnLine(ean5, clean, &main), "51495");
    const size_t start = main.end + 1;  // the add-on's first bar

    EXPECT_EQ(AddonOnLine(ean5, WithWrongCheck(clean, start), &main), "");
    EXPECT_EQ(AddonOnLine(ean5, WithoutSeparators(clean, start), &main), "");

    // The add-on at twice the main symbol's module.
    std::vector<float> big = clean;
    for (size_t i = start; i + 1 < big.size(); ++i) big[i] *= 2.0f;
    EXPECT_EQ(AddonOnLine(ean5, big, &main), "");

    // Another EAN-13 in the gap's place: its guard is not an add-on's.
    std::vector<float> twice(clean.begin(), clean.begin() + static_cast<ptrdiff_t>(start));
    twice.insert(twice.end(), clean.begin() + 1, clean.begin() + static_cast<ptrdiff_t>(main.end + 1));
    EXPECT_EQ(AddonOnLine(ean5, twice, &main), "");

    // Cut by the picture's edge after two digits, an EAN-5 shows an EAN-2's
    // bars: not read at the edge. A whole EAN-5 at the edge is.
    std::vector<float> cut(clean.begin(), clean.begin() + static_cast<ptrdiff_t>(start + 13));
    cut.push_back(1.0f);
    EXPECT_EQ(AddonOnLine(ean5, cut, &main), "");
    std::vector<float> edge(clean.begin(), clean.end() - 1);
    edge.push_back(1.0f);
    EXPECT_EQ(AddonOnLine(ean5, edge, &main), "51495");
}

// Values of 51495 (parity B A A B A) as one line reads them.
std::vector<CharRead> Frame(std::vector<int32_t> values) {
    std::vector<CharRead> frame;
    for (int32_t v : values) {
        CharRead c;
        c.value = v;
        c.confidence = v < 0 ? 0.0f : 0.8f;
        frame.push_back(c);
    }
    return frame;
}

TEST(GreyEanAddon, VotedAcrossTheSymbolsLines) {
    const std::vector<CharRead> good = Frame({15, 1, 4, 19, 5});
    const std::vector<CharRead> smudged = Frame({15, 1, 14, 19, 5});  // a third digit of set B: parity fails
    const std::vector<CharRead> other = Frame({15, 2, 4, 19, 5});     // another digit, which the check refuses
    const std::vector<CharRead> left = Frame({15, 1, 4, -1, -1}), right = Frame({-1, -1, 4, 19, 5});
    // The first two digits framed as an EAN-2 where a separator's bar is lost, and two others.
    const std::vector<CharRead> first_two = Frame({15, 1}), other_two = Frame({15, 2});
    struct Case {
        const char* name;
        std::vector<const std::vector<CharRead>*> frames;
        int32_t min_lines;
        const char* text;  // nullptr: none
    };
    const Case cases[] = {
        {"agreeing lines", {&good, &good, &good}, 2, "51495"},
        {"a smudge on one line of four", {&good, &smudged, &good, &good}, 2, "51495"},
        {"as many lines read otherwise", {&good, &other, &good, &other}, 2, nullptr},
        {"one line", {&good}, 2, nullptr},
        {"one line where one is all there is", {&good}, 1, "51495"},
        {"halves, each digit on one line", {&left, &right}, 2, nullptr},
        {"halves and a whole line", {&left, &right, &good}, 2, "51495"},
        {"the lines' digits combined still fail their check", {&smudged, &smudged, &smudged}, 2, nullptr},
        {"an EAN-5 some lines take for an EAN-2", {&good, &first_two, &good, &first_two, &first_two}, 2, "51495"},
        {"an EAN-5 whose first digits as many lines read otherwise", {&good, &other_two, &good, &other_two}, 2, nullptr},
        {"nothing", {}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        const bool ok = barcode::grey::VoteEanAddon(c.frames, c.min_lines, &text);
        EXPECT_EQ(ok, c.text != nullptr) << text;
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        }
    }
}

barcode::grey::Options WithAddons(barcode::grey::Addons mode) {
    barcode::grey::Options o;
    o.addons = mode;
    o.show_check_digit = true;
    o.upca = true;
    o.upce_as_ean13 = false;
    return o;
}

// Main text as read with WithAddons' options.
const char* const kMainTexts[] = {"9780804816632", "9780804816632", "725272702703", "01234565", "01234565", "12345670"};
static_assert(sizeof kMainTexts / sizeof kMainTexts[0] == sizeof kSymbols / sizeof kSymbols[0], "a text per symbol");

TEST(GreyEanAddon, PhotographedSymbolsReadWithTheirAddons) {
    using namespace testsupport;
    for (size_t k = 0; k < sizeof kSymbols / sizeof kSymbols[0]; ++k) {
        const Symbol& s = kSymbols[k];
        const std::vector<greytest::Picture> pictures = {
            {"1.5-pixel modules", Blurred(Scaled(ZintGrey(s.symbology, s.data, 10, 400), 0.15), 0.3)},
            {"2-pixel modules", ZintGrey(s.symbology, s.data, 2, 60)},
            {"4-pixel modules", ZintGrey(s.symbology, s.data, 4, 120)},
            {"blurred", Blurred(ZintGrey(s.symbology, s.data, 3, 90), 1.3)},
            {"noisy", WithNoise(WithContrast(ZintGrey(s.symbology, s.data, 3, 90), 40, 220), 14.0)},
            {"turned 90 degrees", Rotated(ZintGrey(s.symbology, s.data, 3, 90), 90.0)},
            {"turned 180 degrees", Rotated(ZintGrey(s.symbology, s.data, 3, 90), 180.0)},
        };
        for (const greytest::Picture& p : pictures) {
            SCOPED_TRACE(std::string(s.name) + ", " + p.name);
            const std::vector<barcode::grey::Result> found =
                greytest::ReadGrey(p.image, WithAddons(barcode::grey::Addons::kRead));
            ASSERT_EQ(found.size(), 1u) << greytest::Describe(found);
            EXPECT_EQ(found[0].text, std::string(kMainTexts[k]) + s.addon);
            EXPECT_EQ(found[0].addon, s.addon);
        }
    }
}

TEST(GreyEanAddon, ModesAndTextForms) {
    const testsupport::GreyImage with = testsupport::ZintGrey(BARCODE_EANX, "9780804816632+51495", 3, 90);
    const testsupport::GreyImage without = testsupport::ZintGrey(BARCODE_EANX, "9780804816632", 3, 90);
    const testsupport::GreyImage upce = testsupport::ZintGrey(BARCODE_UPCE, "0123456+12", 3, 90);
    const testsupport::GreyImage code128 = testsupport::ZintGrey(BARCODE_CODE128, "NOT-EAN-128", 3, 90);
    using barcode::grey::Addons;
    struct Case {
        const char* name;
        const testsupport::GreyImage* image;
        Addons mode;
        bool show_check, upce_as_ean13;
        const char* text;  // nullptr: nothing read
        const char* addon;
    };
    const Case cases[] = {
        {"ignored", &with, Addons::kIgnore, true, false, "9780804816632", ""},
        {"read", &with, Addons::kRead, true, false, "978080481663251495", "51495"},
        {"required", &with, Addons::kRequire, true, false, "978080481663251495", "51495"},
        {"read, none there", &without, Addons::kRead, true, false, "9780804816632", ""},
        {"required, none there", &without, Addons::kRequire, true, false, nullptr, ""},
        {"required, not EAN/UPC", &code128, Addons::kRequire, true, false, "NOT-EAN-128", ""},
        {"without the check digit", &with, Addons::kRead, false, false, "97808048166351495", "51495"},
        {"UPC-E in 8 digits", &upce, Addons::kRead, true, false, "0123456512", "12"},
        {"UPC-E expanded", &upce, Addons::kRead, true, true, "01234500006512", "12"},
        {"UPC-E expanded without the check digit", &upce, Addons::kRead, false, true, "0123450000612", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barcode::grey::Options o = WithAddons(c.mode);
        o.show_check_digit = c.show_check;
        o.upce_as_ean13 = c.upce_as_ean13;
        const std::vector<barcode::grey::Result> found = greytest::ReadGrey(*c.image, o);
        if (c.text == nullptr) {
            EXPECT_TRUE(found.empty()) << greytest::Describe(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << greytest::Describe(found);
        EXPECT_EQ(found[0].text, c.text);
        EXPECT_EQ(found[0].addon, c.addon);
    }
}

// A main symbol followed by bars that are no add-on: an EAN-5 whose check
// does not fit its parity, and bars of digit widths without separators.
TEST(GreyEanAddon, BarsAfterTheSymbolThatAreNoAddonAddNothing) {
    const std::vector<float> clean = ZintAddonWidths(BARCODE_EANX, "9780804816632+51495");
    SymbolRead main;
    ASSERT_EQ(AddonOnLine(kSymbols[0], clean, &main), "51495");
    const size_t start = main.end + 1;
    const std::vector<float> wrong = WithWrongCheck(clean, start), packed = WithoutSeparators(clean, start);
    for (const std::vector<float>* widths : {&wrong, &packed}) {
        // Bar first, in pixels of 3 per module: the row's quiet zones left out.
        std::vector<int> px;
        for (size_t i = 1; i + 1 < widths->size(); ++i) px.push_back(static_cast<int>((*widths)[i] * 3.0f + 0.5f));
        const testsupport::GreyImage image =
            testsupport::Blurred(testsupport::ToGrey(testsupport::DrawBars(px, 90, 36)), 0.8);
        const std::vector<barcode::grey::Result> found =
            greytest::ReadGrey(image, WithAddons(barcode::grey::Addons::kRead));
        ASSERT_EQ(found.size(), 1u) << greytest::Describe(found);
        EXPECT_EQ(found[0].text, "9780804816632");
        EXPECT_EQ(found[0].addon, "");
    }
}

}  // namespace
