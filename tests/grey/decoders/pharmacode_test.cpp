// SPDX-License-Identifier: Apache-2.0
// The one-track pharmacode decoder on element widths of zint symbols (the
// smallest and largest values, ink spread, small modules, perspective, reversed lines,
// quiet zones, bars and spaces of the wrong widths), and whole reads through
// grey::Read under the conditions of photographs, in each direction.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "grey_reads.h"
#include "symbology/pharmacode.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeOptions;
using barcode::grey::DecodePharmacode;
using greytest::DecodeFirst;
using greytest::Widths;

constexpr int kPx = 10;

DecodeOptions AnyLength() {
    DecodeOptions o;
    o.min_length = 1;
    return o;
}

// Element widths at px a module, quiet zones of quiet modules: bars of 1
// or 3 modules as the bars say, spaces of 2.
Widths Drawn(const std::vector<bool>& bars, float px, float quiet = 20.0f) {
    Widths w{quiet * px};
    for (size_t k = 0; k < bars.size(); ++k) {
        if (k > 0) w.push_back(2.0f * px);
        w.push_back((bars[k] ? 3.0f : 1.0f) * px);
    }
    w.push_back(quiet * px);
    return w;
}

TEST(GreyPharmacode, ValuesComeBackAsZintDrawsThem) {
    for (int32_t value : {3, 4, 5, 6, 7, 1234, 54321, 65535, 131069, 131070}) {
        SCOPED_TRACE(value);
        const Widths exact = greytest::ZintWidths(BARCODE_PHARMA, std::to_string(value), kPx);
        EXPECT_EQ(exact, Drawn(barcode::symbology::pharmacode::Bars(value), kPx)) << "zint's widths";
        for (const greytest::Distorted& d : greytest::PrintDistortions(exact, kPx)) {
            barcode::grey::SymbolRead read;
            EXPECT_EQ(DecodeFirst(DecodePharmacode, d.widths, AnyLength(), &read), std::to_string(value)) << d.name;
            EXPECT_EQ(read.type, "PHARMACODE");
            EXPECT_FALSE(read.checked);
            EXPECT_EQ(read.end, d.widths.size() - 1);
        }
    }
}

// The symbol's elements (quiet zones left as they are) scaled from 1 at its
// first bar down to 1 - shrink at its last, as a symbol seen at an angle.
Widths Keystone(Widths w, float shrink) {
    float length = 0.0f;
    for (size_t i = 1; i + 1 < w.size(); ++i) length += w[i];
    float at = 0.0f;
    for (size_t i = 1; i + 1 < w.size(); ++i) {
        const float t = (at + 0.5f * w[i]) / length;
        at += w[i];
        w[i] *= 1.0f - shrink * t;
    }
    return w;
}

TEST(GreyPharmacode, ModulesShrinkingAlongTheSymbol) {
    const Widths w = greytest::ZintWidths(BARCODE_PHARMA, "54321", kPx);
    EXPECT_EQ(DecodeFirst(DecodePharmacode, Keystone(w, 0.3f)), "54321") << "far end at 0.7 of the distance";
    EXPECT_EQ(DecodeFirst(DecodePharmacode, Keystone(w, -0.3f)), "54321") << "near end last";
    EXPECT_EQ(DecodeFirst(DecodePharmacode, Keystone(w, 0.6f)), "") << "more than perspective does";
}

TEST(GreyPharmacode, ReadAgainstTheLineItsValueIsTheReversedBars) {
    // 1234 is n n w w n w n n w w; seen from its other end, w w n n w n w w n n.
    const Widths w = greytest::ZintWidths(BARCODE_PHARMA, "1234", kPx);
    EXPECT_EQ(DecodeFirst(DecodePharmacode, Widths(w.rbegin(), w.rend())), "1835");
}

TEST(GreyPharmacode, LengthsWidthsAndQuietZonesThatAreNoPharmacode) {
    const std::vector<bool> bars = barcode::symbology::pharmacode::Bars(54321);
    const Widths good = Drawn(bars, kPx);
    ASSERT_EQ(DecodeFirst(DecodePharmacode, good), "54321");
    auto with = [&](size_t i, float modules) {
        Widths w = good;
        w[i] = modules * kPx;
        return w;
    };
    const struct {
        const char* name;
        Widths widths;
    } refused[] = {
        {"one bar", Drawn({true}, kPx)},
        {"seventeen bars", Drawn(std::vector<bool>(17, false), kPx)},
        {"a seventeenth bar after sixteen wide ones",
         [] {
             Widths w = Drawn(std::vector<bool>(16, true), kPx);
             w.insert(w.end() - 1, {2.0f * kPx, 1.0f * kPx});
             return w;
         }()},
        {"a space of one module", with(4, 1.0f)},
        {"a space of three modules", with(4, 3.0f)},
        {"a bar of two modules", with(3, 2.0f)},
        {"a bar of five modules", with(3, 5.0f)},
        {"quiet zone of 10 modules before", with(0, 10.0f)},
        {"quiet zone of 10 modules after", with(good.size() - 1, 10.0f)},
        {"bars as wide as the spaces", Drawn(std::vector<bool>(8, false), kPx, 20.0f)},
    };
    for (const auto& r : refused) {
        Widths w = r.widths;
        if (std::string(r.name) == "bars as wide as the spaces")
            for (size_t i = 1; i + 1 < w.size(); i += 2) w[i] = 2.0f * kPx;
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodePharmacode, w, AnyLength()).empty()) << r.name;
    }
    // Twelve modules of quiet zone are enough, also where the line ends there.
    EXPECT_EQ(DecodeFirst(DecodePharmacode, with(0, 12.0f)), "54321");
    EXPECT_EQ(DecodeFirst(DecodePharmacode, with(good.size() - 1, 12.0f)), "54321");
}

TEST(GreyPharmacode, LengthLimitsApplyToTheDigits) {
    const Widths w = greytest::ZintWidths(BARCODE_PHARMA, "999", kPx);
    EXPECT_EQ(DecodeFirst(DecodePharmacode, w), "") << "three digits, four at least";
    EXPECT_EQ(DecodeFirst(DecodePharmacode, w, AnyLength()), "999");
    DecodeOptions two = AnyLength();
    two.max_length = 2;
    EXPECT_EQ(DecodeFirst(DecodePharmacode, w, two), "");
}

TEST(GreyPharmacode, SilentOnOtherSymbologies) {
    // Every other symbology of bars has spaces of more than one width, or
    // bars of more than two; at any start, with ink spread. Only the two
    // narrow bars of an EAN end guard read (as 3), which is no pharmacode
    // reported: the core asks for three bars of both widths.
    std::vector<std::string> reads;
    for (int symbology : {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER,
                          BARCODE_CODE93, BARCODE_C25IND, BARCODE_C25IATA, BARCODE_CODE11, BARCODE_MSI_PLESSEY,
                          BARCODE_PLESSEY, BARCODE_TELEPEN}) {
        // Industrial 2 of 5 of two digits has sixteen bars, spaces of one width.
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : symbology == BARCODE_C25IND ? "12" : "123456789012";
        for (int px : {2, 3, 4}) {
            const Widths w = greytest::ZintWidths(symbology, data, px);
            for (float spread : {0.0f, 0.5f, -0.5f})
                for (const std::string& text :
                     greytest::DecodeAnywhere(DecodePharmacode, greytest::Spread(w, spread * px), AnyLength()))
                    if (text != "3" || symbology != BARCODE_EANX) reads.push_back(std::to_string(symbology) + ": " + text);
        }
    }
    EXPECT_TRUE(reads.empty()) << reads.front();
}

TEST(GreyPharmacode, WidthsThatAreNoLengthsReadNothing) {
    const Widths good = greytest::ZintWidths(BARCODE_PHARMA, "54321", kPx);
    const std::vector<size_t> at{size_t{1}, size_t{2}, size_t{9}, good.size() - 2};
    for (const greytest::Distorted& d : greytest::WidthsThatAreNoLengths(good, at))
        EXPECT_EQ(DecodeFirst(DecodePharmacode, d.widths), "") << d.name;
}

// ---- Whole reads through grey::Read ----------------------------------------

barcode::grey::Options PharmacodeOnly() {
    barcode::grey::Options options = greytest::NoDefaultKinds();
    options.pharmacode = true;
    return options;
}

TEST(GreyPharmacodeRead, PhotoConditions) {
    using namespace testsupport;
    using greytest::RenderGrey;
    constexpr int kPharma = BARCODE_PHARMA;
    const std::string data = "54321";
    const struct {
        const char* name;
        GreyImage image;
    } pictures[] = {
        {"4-pixel modules, blurred", Blurred(RenderGrey(kPharma, data, 4, 16), 1.5)},
        {"2-pixel modules, blurred", Blurred(RenderGrey(kPharma, data, 2, 16), 0.8)},
        {"1.5-pixel modules", Blurred(Scaled(RenderGrey(kPharma, data, 10, 16), 0.15), 0.3)},
        {"noisy, low contrast", WithNoise(WithContrast(RenderGrey(kPharma, data, 3, 16), 60, 200), 10.0)},
        {"uneven light", WithLighting(RenderGrey(kPharma, data, 3, 16), 1.0, 0.5)},
        {"turned 10 degrees", Rotated(Blurred(RenderGrey(kPharma, data, 3, 16), 0.6), 10.0)},
        {"turned -30 degrees", Rotated(Blurred(RenderGrey(kPharma, data, 3, 16), 0.6), -30.0)},
        {"turned 90 degrees clockwise", Blurred(RenderGrey(kPharma, data, 3, 16, 90), 0.6)},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto results = greytest::ReadGrey(p.image, PharmacodeOnly());
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].type, "PHARMACODE");
        EXPECT_EQ(results[0].text, data);
        EXPECT_GE(results[0].lines, 4);
    }
}

TEST(GreyPharmacodeRead, OneWayAlongEachAxisAsTheDirectionsAllow) {
    // Nothing in the symbol tells its ends apart: it is read left to right
    // (top to bottom), and against that only where the directions leave
    // that way out. 54321 seen from its other end is 42516.
    using greytest::RenderGrey;
    const struct {
        int rotate;
        int32_t directions;
        const char* text;
    } cases[] = {
        {0, barcode::grey::kLeftToRight | barcode::grey::kRightToLeft, "54321"},
        {0, barcode::grey::kRightToLeft, "42516"},
        {180, barcode::grey::kLeftToRight | barcode::grey::kRightToLeft, "42516"},
        {180, barcode::grey::kRightToLeft, "54321"},
        {90, barcode::grey::kTopToBottom, "54321"},
        {270, barcode::grey::kTopToBottom | barcode::grey::kBottomToTop, "42516"},
        {270, barcode::grey::kBottomToTop, "54321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotate) + " degrees, directions " + std::to_string(c.directions));
        barcode::grey::Options options = PharmacodeOnly();
        options.directions = c.directions;
        const auto results = greytest::ReadGrey(RenderGrey(BARCODE_PHARMA, "54321", 3, 16, c.rotate), options);
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].text, c.text);
    }
}

TEST(GreyPharmacodeRead, SilentOnPicturesWithoutPharmacode) {
    const std::vector<greytest::Picture> pictures = greytest::PicturesWithout(
        {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER, BARCODE_CODE93,
         BARCODE_CODE11, BARCODE_MSI_PLESSEY, BARCODE_PLESSEY, BARCODE_C25IND});
    for (const greytest::Picture& p : pictures) {
        const auto results = greytest::ReadGrey(p.image, PharmacodeOnly());
        EXPECT_TRUE(results.empty()) << p.name << ": " << greytest::Describe(results);
    }
}

}  // namespace
