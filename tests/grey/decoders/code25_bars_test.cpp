// SPDX-License-Identifier: Apache-2.0
// The grey-level industrial and IATA 2 of 5 decoders (digits in the bars
// alone) on zint symbols: print distortions, lengths, a broken digit, quiet
// zones, no partial reads, silence on clutter; and whole reads of pictures.
#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <vector>

#include "grey_reads.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeCode25Iata;
using barcode::grey::DecodeCode25Industrial;
using barcode::grey::DecodeCode25Interleaved;
using barcode::grey::DecodeCode25NonInterleaved;
using greytest::Decoder;
using greytest::DecodeFirst;
using greytest::Widths;


// A zint symbol at a narrow width of 10 pixels, wide elements wide / 10
// narrow widths, behind and before quiet zones of quiet pixels.
Widths Drawn(int symbology, const std::string& digits, int wide = 30, float quiet = 150.0f) {
    std::vector<int> px;
    for (int m : greytest::ZintModules(symbology, digits, 3)) px.push_back(m == 1 ? 10 : wide);
    return greytest::FromDrawn(px, quiet);
}

Decoder DecoderOf(int symbology) { return symbology == BARCODE_C25IND ? DecodeCode25Industrial : DecodeCode25Iata; }

TEST(GreyCode25Bars, ReadsSymbolsUnderPrintDistortions) {
    const struct {
        int symbology;
        const char* type;
        const char* digits;
        int wide;
    } cases[] = {
        {BARCODE_C25IND, "CODE25_INDUSTRIAL", "0123456789", 30},
        {BARCODE_C25IND, "CODE25_INDUSTRIAL", "98765", 20},
        {BARCODE_C25IND, "CODE25_INDUSTRIAL", "4711", 35},
        {BARCODE_C25IATA, "CODE25_IATA", "0123456789", 30},
        {BARCODE_C25IATA, "CODE25_IATA", "98765", 20},
        {BARCODE_C25IATA, "CODE25_IATA", "4711", 35},
    };
    for (const auto& c : cases) {
        for (const greytest::Distorted& d : greytest::PrintDistortions(Drawn(c.symbology, c.digits, c.wide), 10.0f)) {
            SCOPED_TRACE(std::string(c.type) + " " + c.digits + ", ratio " + std::to_string(c.wide) + ", " + d.name);
            barcode::grey::SymbolRead read;
            EXPECT_EQ(DecodeFirst(DecoderOf(c.symbology), d.widths, barcode::grey::DecodeOptions(), &read), c.digits);
            EXPECT_EQ(read.type, c.type);
            EXPECT_EQ(read.first, 1u);
            EXPECT_EQ(read.end, d.widths.size() - 1);
            EXPECT_FALSE(read.checked);
            ASSERT_EQ(read.chars.size(), std::string(c.digits).size());
            // Every other 2 of 5 layout reads nothing.
            for (Decoder other : {DecodeCode25Industrial, DecodeCode25Iata, DecodeCode25Interleaved,
                                  DecodeCode25NonInterleaved}) {
                if (other != DecoderOf(c.symbology)) {
                    EXPECT_TRUE(greytest::DecodeAnywhere(other, d.widths).empty());
                }
            }
        }
    }
}

TEST(GreyCode25Bars, DigitCountsAndLengthRules) {
    const struct {
        const char* digits;
        int min_length, max_length;
        const char* text;
    } cases[] = {
        {"123", 1, 99, ""},  // four digits at least, whatever min_length says
        {"1234", 4, 99, "1234"},
        {"12345", 4, 99, "12345"},  // odd counts too
        {"123456", 8, 99, ""},
        {"123456", 4, 5, ""},
    };
    for (int symbology : {BARCODE_C25IND, BARCODE_C25IATA})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(symbology) + " " + c.digits);
            barcode::grey::DecodeOptions options;
            options.min_length = c.min_length;
            options.max_length = c.max_length;
            EXPECT_EQ(DecodeFirst(DecoderOf(symbology), Drawn(symbology, c.digits), options), c.text);
        }
}

TEST(GreyCode25Bars, ABrokenDigitOrStopIsRefused) {
    // Industrial: start of six elements, IATA of four; digits of ten.
    for (int symbology : {BARCODE_C25IND, BARCODE_C25IATA}) {
        SCOPED_TRACE(symbology);
        const Widths good = Drawn(symbology, "123456");
        ASSERT_EQ(DecodeFirst(DecoderOf(symbology), good), "123456");
        const size_t digits = 1 + (symbology == BARCODE_C25IND ? 6 : 4);
        // The third digit, 3 ("wwnnn" in its bars), loses its first wide bar.
        Widths w = good;
        w[digits + 20] = 10.0f;
        EXPECT_TRUE(greytest::DecodeAnywhere(DecoderOf(symbology), w).empty());
        // A wide space among the digits.
        w = good;
        w[digits + 21] = 30.0f;
        EXPECT_TRUE(greytest::DecodeAnywhere(DecoderOf(symbology), w).empty());
        // The stop's wide bar made narrow.
        w = good;
        w[digits + 60] = 10.0f;
        EXPECT_TRUE(greytest::DecodeAnywhere(DecoderOf(symbology), w).empty());
    }
}

TEST(GreyCode25Bars, QuietZoneLimits) {
    const struct {
        const char* name;
        float lead, trail;  // pixels; the symbols are over 100 narrow widths long: five needed
        bool framed;        // false: the quiet zones reach the ends of the line
        bool read;
    } cases[] = {
        {"ten narrow each side", 100, 100, true, true},
        {"leading three", 30, 100, true, false},
        {"trailing three", 100, 30, true, false},
        {"cut at the line's start", 0, 100, false, false},
        {"cut at the line's end", 100, 0, false, false},
    };
    for (int symbology : {BARCODE_C25IND, BARCODE_C25IATA})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(symbology) + " " + c.name);
            Widths w = Drawn(symbology, "12345678");
            const size_t start = greytest::WithQuietZones(&w, c.lead, c.trail, c.framed);
            EXPECT_EQ(greytest::DecodeAt(DecoderOf(symbology), w, start), c.read ? "12345678" : "");
        }
}

TEST(GreyCode25Bars, OnlyWholeSymbolsAreRead) {
    for (int symbology : {BARCODE_C25IND, BARCODE_C25IATA}) {
        const Widths w = greytest::ZintWidths(symbology, "12345678901234");
        EXPECT_EQ(greytest::DecodeAnywhere(DecoderOf(symbology), w), std::vector<std::string>{"12345678901234"});
        for (size_t n = 1; n < w.size(); ++n) {
            const Widths cut(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_TRUE(greytest::DecodeAnywhere(DecoderOf(symbology), cut).empty()) << symbology << " " << n;
        }
    }
}

TEST(GreyCode25Bars, SilentOnClutterAndOtherSymbologies) {
    EXPECT_EQ(greytest::ClutterReads(1121,
                                     {BARCODE_CODE128, BARCODE_EANX, BARCODE_CODE39, BARCODE_CODABAR,
                                      BARCODE_C25INTER, BARCODE_C25LOGIC, BARCODE_CODE93},
                                     {DecodeCode25Industrial, DecodeCode25Iata}),
              0u);
}

// ---- Whole reads through grey::Read ----------------------------------------

barcode::grey::Options BarsOnly() {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.code25 = options.codabar = options.code93 = false;
    options.databar = options.databar_expanded = false;
    options.code25_industrial = options.code25_iata = true;
    return options;
}

testsupport::GreyImage Render(int symbology, const std::string& data, int module_px, int rotate = 0) {
    return greytest::RenderGrey(symbology, data, module_px, 12, rotate);
}

TEST(GreyCode25BarsRead, PhotoConditions) {
    using namespace testsupport;
    const std::string data = "0123456789";
    for (int symbology : {BARCODE_C25IND, BARCODE_C25IATA}) {
        const std::string type = symbology == BARCODE_C25IND ? "CODE25_INDUSTRIAL" : "CODE25_IATA";
        std::vector<greytest::Picture> pictures = {
            {"4-pixel modules, blurred", Blurred(Render(symbology, data, 4), 1.5)},
            {"2-pixel modules, blurred", Blurred(Render(symbology, data, 2), 0.8)},
            {"1.5-pixel modules", Blurred(Scaled(Render(symbology, data, 10), 0.15), 0.3)},
            {"noisy, low contrast", WithNoise(WithContrast(Render(symbology, data, 3), 60, 200), 10.0)},
            // Lines averaged with their neighbours: a line alone reads nothing.
            {"heavy noise, blurred", WithNoise(Blurred(Render(symbology, data, 3), 0.5), 40.0)},
            {"heavy noise, turned 90 degrees", WithNoise(Blurred(Render(symbology, data, 3, 90), 0.5), 40.0)},
            {"heavy noise, turned 30 degrees", WithNoise(Rotated(Blurred(Render(symbology, data, 3), 0.5), 30.0), 30.0)},
            {"turned 90 degrees", Blurred(Render(symbology, data, 3, 90), 0.6)},
            {"turned 180 degrees", Blurred(Render(symbology, data, 3, 180), 0.6)},
        };
        for (greytest::Picture& p : greytest::PhotoConditions(greytest::ZintModules(symbology, data, 3), 1.5))
            pictures.push_back(std::move(p));
        for (const greytest::Picture& p : pictures) {
            SCOPED_TRACE(type + ", " + p.name);
            const auto results = greytest::ReadGrey(p.image, BarsOnly());
            ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
            EXPECT_EQ(results[0].type, type);
            EXPECT_EQ(results[0].text, data);
            EXPECT_GE(results[0].lines, 2);
        }
    }
}

TEST(GreyCode25BarsRead, OffUnlessAsked) {
    const testsupport::GreyImage image = testsupport::Blurred(Render(BARCODE_C25IND, "87654321", 3), 0.6);
    EXPECT_TRUE(greytest::ReadGrey(image).empty());
}

TEST(GreyCode25BarsRead, SilentOnPicturesWithoutSuchASymbol) {
    std::vector<greytest::Picture> pictures;
    for (uint32_t seed : {1u, 2u, 3u})
        for (greytest::Picture& p : greytest::ClutterPictures(seed)) pictures.push_back(std::move(p));
    pictures.push_back({"blank", testsupport::GreyImage(600, 400)});
    pictures.push_back({"noise", testsupport::WithNoise(testsupport::GreyImage(600, 400, 128), 60.0)});
    for (int symbology : {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER,
                          BARCODE_C25LOGIC, BARCODE_CODE93}) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        pictures.push_back(
            {"symbology " + std::to_string(symbology), testsupport::Blurred(Render(symbology, data, 3), 0.8)});
    }
    for (const greytest::Picture& p : pictures) {
        const auto results = greytest::ReadGrey(p.image, BarsOnly());
        EXPECT_TRUE(results.empty()) << p.name << ": " << greytest::Describe(results);
    }
}

}  // namespace
