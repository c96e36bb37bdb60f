// SPDX-License-Identifier: Apache-2.0
// The Code 11, MSI and UK Plessey decoders on element widths of zint symbols
// (each check option, ink spread, small modules, wrong checks, reversed
// lines, short quiet zones), and whole reads through grey::Read under the
// conditions of photographs and on pictures without any of them.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "grey_reads.h"
#include "symbology/msi.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeCode11;
using barcode::grey::DecodeMsi;
using barcode::grey::DecodeOptions;
using barcode::grey::DecodePlessey;
using greytest::DecodeFirst;
using greytest::Widths;
using Check = barcode::symbology::msi::Check;

constexpr int kPx = 10;
// zint's check options: Code 11 0 (C and K), 1 (C), 2 (none); MSI 0 (none),
// 1 (mod 10), 2 (mod 10/10), 3 (mod 11), 4 (mod 11/10).
constexpr int kCode11Both = 0, kCode11C = 1, kCode11None = 2;
constexpr int kMsiNone = 0, kMsiMod10 = 1, kMsiMod1010 = 2, kMsiMod11 = 3, kMsiMod1110 = 4;
constexpr int kAny = -1;
// The grey-level reader's MSI checks, as DecodeOptions::msi_check and SymbolRead::form give them.
constexpr int kMod10 = static_cast<int>(Check::kMod10), kMod10Mod10 = static_cast<int>(Check::kMod10Mod10),
              kMod11 = static_cast<int>(Check::kMod11), kMod11Mod10 = static_cast<int>(Check::kMod11Mod10);

DecodeOptions Msi(int check) {
    DecodeOptions o;
    o.min_length = 1;
    o.msi_check = check;
    return o;
}

decltype(&DecodeMsi) Decoder(int symbology) {
    if (symbology == BARCODE_CODE11) return DecodeCode11;
    return symbology == BARCODE_PLESSEY ? DecodePlessey : DecodeMsi;
}

std::string TypeOf(int symbology) {
    if (symbology == BARCODE_CODE11) return "CODE11";
    return symbology == BARCODE_PLESSEY ? "PLESSEY" : "MSI";
}

TEST(GreyCode11Msi, TextsComeBackWithoutTheirChecks) {
    const struct {
        int symbology;
        std::string data;
        int zint_check;
        int msi_check;
        int form;  // the MSI check that fitted; -1 for the others
    } cases[] = {
        {BARCODE_CODE11, "123-4567", kCode11Both, kAny, -1},
        {BARCODE_CODE11, "0123456789-", kCode11Both, kAny, -1},
        {BARCODE_CODE11, "98", kCode11C, kAny, -1},
        {BARCODE_CODE11, "5555-1", kCode11C, kAny, -1},
        {BARCODE_MSI_PLESSEY, "0123456789", kMsiMod10, kAny, kMod10},
        {BARCODE_MSI_PLESSEY, "80523", kMsiMod10, kMod10, kMod10},
        {BARCODE_MSI_PLESSEY, "80523", kMsiMod1010, kMod10Mod10, kMod10Mod10},
        {BARCODE_MSI_PLESSEY, "1009", kMsiMod11, kAny, kMod11},  // check "10"
        {BARCODE_MSI_PLESSEY, "1009", kMsiMod11, kMod11, kMod11},
        {BARCODE_MSI_PLESSEY, "31415", kMsiMod1110, kMod11Mod10, kMod11Mod10},
        {BARCODE_PLESSEY, "5", 0, kAny, -1},
        {BARCODE_PLESSEY, "12345", 0, kAny, -1},
        {BARCODE_PLESSEY, "ABCDEF09", 0, kAny, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data + " check " + std::to_string(c.zint_check));
        const auto decode = Decoder(c.symbology);
        const Widths exact = greytest::ZintWidths(c.symbology, c.data, kPx, c.zint_check);
        // Long symbols as drawn and with ink spread; short ones also at
        // 1.3-pixel modules with noisy edges, where a line may miss a long one.
        std::vector<greytest::Distorted> lines = greytest::PrintDistortions(exact, kPx);
        if (c.data.size() > 8) lines.resize(3);
        for (const greytest::Distorted& d : lines) {
            SCOPED_TRACE(d.name);
            barcode::grey::SymbolRead read;
            ASSERT_EQ(DecodeFirst(decode, d.widths, Msi(c.msi_check), &read), c.data);
            EXPECT_EQ(read.type, TypeOf(c.symbology));
            EXPECT_TRUE(read.checked);
            EXPECT_EQ(read.form, c.form);
            EXPECT_EQ(read.end, exact.size() - 1);
        }
    }
    // Any takes mod 10 first: a symbol of two check digits keeps the first
    // (the mod-10 check of "80523" is 4), and the read says so.
    barcode::grey::SymbolRead read;
    EXPECT_EQ(DecodeFirst(DecodeMsi, greytest::ZintWidths(BARCODE_MSI_PLESSEY, "80523", kPx, kMsiMod1010), Msi(kAny),
                          &read),
              "805234");
    EXPECT_EQ(read.form, kMod10);
}

TEST(GreyCode11Msi, WrongAndMissingChecksAreRefused) {
    const struct {
        int symbology;
        std::string data;  // written without checks by zint, the last characters as checks
        int msi_check;
        const char* why;
    } cases[] = {
        {BARCODE_CODE11, "123-456", kAny, "wrong C (5)"},
        {BARCODE_CODE11, "123-4553", kAny, "wrong K (2), and 3 no C"},
        {BARCODE_CODE11, "123-45", kAny, "no check"},
        {BARCODE_MSI_PLESSEY, "12345670", kAny, "wrong mod 10 (4), no mod 11 either"},
        {BARCODE_MSI_PLESSEY, "123456741", static_cast<int>(Check::kMod11), "mod 10/10 asked as mod 11"},
        {BARCODE_MSI_PLESSEY, "12345674", static_cast<int>(Check::kMod10Mod10), "one check of two"},
        {BARCODE_MSI_PLESSEY, "100911", static_cast<int>(Check::kMod11), "wrong mod 11 (10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + c.data);
        const bool code11 = c.symbology == BARCODE_CODE11;
        const Widths w = greytest::ZintWidths(c.symbology, c.data, kPx, code11 ? kCode11None : kMsiNone);
        EXPECT_EQ(DecodeFirst(code11 ? DecodeCode11 : DecodeMsi, w, Msi(c.msi_check)), "");
    }
    // The same widths with their checks right read.
    EXPECT_EQ(DecodeFirst(DecodeCode11, greytest::ZintWidths(BARCODE_CODE11, "123-4552", kPx, kCode11None),
                          Msi(kAny)),
              "123-45");
    EXPECT_EQ(DecodeFirst(DecodeMsi, greytest::ZintWidths(BARCODE_MSI_PLESSEY, "100910", kPx, kMsiNone),
                          Msi(static_cast<int>(Check::kMod11))),
              "1009");
    // UK Plessey "12345" with one digit changed: its CRC no longer fits.
    // zint writes the CRC of its data, so the CRC groups of "12345" are
    // put behind the digits of "12355".
    const Widths good = greytest::ZintWidths(BARCODE_PLESSEY, "12345", kPx);
    const Widths other = greytest::ZintWidths(BARCODE_PLESSEY, "12355", kPx);
    ASSERT_EQ(good.size(), other.size());
    Widths changed = good;
    const size_t digit4 = 1 + 8 * 4;  // the start, three digits, then the fourth
    std::copy(other.begin() + digit4, other.begin() + digit4 + 8, changed.begin() + digit4);
    ASSERT_NE(changed, good);
    EXPECT_EQ(DecodeFirst(DecodePlessey, good, Msi(kAny)), "12345");
    EXPECT_EQ(DecodeFirst(DecodePlessey, changed, Msi(kAny)), "");
}

TEST(GreyCode11Msi, ReversedLinesAndShortQuietZonesReadNothing) {
    const Widths code11 = greytest::ZintWidths(BARCODE_CODE11, "123-4567", kPx, kCode11Both);
    const Widths msi = greytest::ZintWidths(BARCODE_MSI_PLESSEY, "80523", kPx, kMsiMod10);
    const Widths plessey = greytest::ZintWidths(BARCODE_PLESSEY, "12345", kPx);
    for (const auto& [decode, w] : {std::make_pair(DecodeCode11, code11), std::make_pair(DecodeMsi, msi),
                                    std::make_pair(DecodePlessey, plessey)}) {
        EXPECT_TRUE(greytest::DecodeAnywhere(decode, Widths(w.rbegin(), w.rend()), Msi(kAny)).empty());
        Widths q = w;
        const size_t start = greytest::WithQuietZones(&q, 10.0f * kPx, 10.0f * kPx, true);
        EXPECT_NE(greytest::DecodeAt(decode, q, start, Msi(kAny)), "");
        for (bool before : {true, false}) {
            q = w;
            greytest::WithQuietZones(&q, before ? 2.5f * kPx : 12.0f * kPx, before ? 12.0f * kPx : 2.5f * kPx, true);
            EXPECT_TRUE(greytest::DecodeAnywhere(decode, q, Msi(kAny)).empty()) << before;
        }
        // A symbol cut at the picture's edge is no symbol: their patterns
        // recur in other print.
        q = w;
        q.front() = 0.0f;
        EXPECT_EQ(DecodeFirst(decode, q, Msi(kAny)), "");
    }
}

TEST(GreyCode11Msi, SilentOnClutterAndOtherSymbologies) {
    std::vector<Widths> lines = greytest::ClutterLines(11, 400);
    for (int symbology : {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER,
                          BARCODE_C25IND, BARCODE_CODE93, BARCODE_PLESSEY}) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        const Widths w = greytest::ZintWidths(symbology, data, 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(greytest::Spread(w, spread));
    }
    size_t reads = 0;
    for (const Widths& w : lines)
        reads += greytest::DecodeAnywhere(DecodeCode11, w, Msi(kAny)).size() +
                 greytest::DecodeAnywhere(DecodeMsi, w, Msi(kAny)).size();
    EXPECT_EQ(reads, 0u);
    // UK Plessey on the same lines but its own (the last three), and on MSI's.
    lines.resize(lines.size() - 3);
    for (float spread : {0.0f, 1.0f, -1.0f})
        lines.push_back(greytest::Spread(greytest::ZintWidths(BARCODE_MSI_PLESSEY, "123456789012", 3, 1), spread));
    for (const Widths& w : lines) reads += greytest::DecodeAnywhere(DecodePlessey, w, Msi(kAny)).size();
    EXPECT_EQ(reads, 0u);
}

// ---- Whole reads through grey::Read ----------------------------------------

barcode::grey::Options Code11MsiOnly() {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.code25 = options.codabar = options.code93 = false;
    options.databar = options.databar_expanded = false;
    options.code11 = options.msi = options.plessey = true;
    return options;
}

testsupport::GreyImage Render(int symbology, const std::string& data, int check, int module_px, int rotate = 0) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = symbology;
    symbol.data = data;
    symbol.option_2 = check;
    symbol.module_px = module_px;
    symbol.height_px = 30 * module_px;
    symbol.quiet_px = 12 * module_px;
    symbol.rotate = rotate;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
    EXPECT_GT(image.width(), 0) << error;
    return testsupport::ToGrey(image);
}

TEST(GreyCode11MsiRead, PhotoConditions) {
    using namespace testsupport;
    const struct {
        int symbology;
        const char* data;
        int check;
        const char* type;
        double noise;  // of the noisy picture
    } symbols[] = {
        {BARCODE_CODE11, "0123-4567", kCode11Both, "CODE11", 10.0},
        {BARCODE_CODE11, "31-41", kCode11C, "CODE11", 10.0},
        {BARCODE_MSI_PLESSEY, "80523178", kMsiMod10, "MSI", 10.0},
        // UK Plessey's 3:1 elements, sharp, are missed under noise of 10.
        {BARCODE_PLESSEY, "0123ABCD", 0, "PLESSEY", 5.0},
    };
    for (const auto& s : symbols) {
        const struct {
            const char* name;
            GreyImage image;
        } pictures[] = {
            {"4-pixel modules, blurred", Blurred(Render(s.symbology, s.data, s.check, 4), 1.5)},
            {"2-pixel modules, blurred", Blurred(Render(s.symbology, s.data, s.check, 2), 0.8)},
            {"1.5-pixel modules", Blurred(Scaled(Render(s.symbology, s.data, s.check, 10), 0.15), 0.3)},
            {"noisy, low contrast", WithNoise(WithContrast(Render(s.symbology, s.data, s.check, 3), 60, 200), s.noise)},
            {"turned 90 degrees", Blurred(Render(s.symbology, s.data, s.check, 3, 90), 0.6)},
            {"turned 180 degrees", Blurred(Render(s.symbology, s.data, s.check, 3, 180), 0.6)},
            {"turned 10 degrees", Rotated(Blurred(Render(s.symbology, s.data, s.check, 3), 0.6), 10.0)},
        };
        for (const auto& p : pictures) {
            SCOPED_TRACE(std::string(s.data) + ", " + p.name);
            const auto results = greytest::ReadGrey(p.image, Code11MsiOnly());
            ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
            EXPECT_EQ(results[0].type, s.type);
            EXPECT_EQ(results[0].text, s.data);
            EXPECT_GE(results[0].lines, 2);
        }
    }
}

TEST(GreyCode11MsiRead, SilentOnPicturesWithoutThem) {
    for (const greytest::Picture& p :
         greytest::PicturesWithout({BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER,
                                    BARCODE_C25IND, BARCODE_CODE93, BARCODE_DBAR_OMN})) {
        const auto results = greytest::ReadGrey(p.image, Code11MsiOnly());
        EXPECT_TRUE(results.empty()) << p.name << ": " << greytest::Describe(results);
    }
}

}  // namespace
