// SPDX-License-Identifier: Apache-2.0
// Whole reads through grey::Read on zint-rendered symbols under the
// degradations of photographs: blur, small modules, uneven lighting,
// rotation, noise; and pages that hold no barcode.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "grey_image.h"
#include "grey_reader.h"
#include "test_image.h"

namespace {

using barcode::grey::Options;
using barcode::grey::Result;
using testsupport::GreyImage;

std::vector<Result> ReadGrey(const GreyImage& image, const Options& options = Options()) {
    std::vector<Result> results;
    const int32_t status = barcode::grey::Read(image.Plane(), options, &results);
    EXPECT_EQ(status, static_cast<int32_t>(results.size()));
    return results;
}

std::string Describe(const std::vector<Result>& results) {
    std::string s;
    for (const Result& r : results) s += r.type + " '" + r.text + "' lines " + std::to_string(r.lines) + "; ";
    return s.empty() ? "nothing" : s;
}

GreyImage Render(int symbology, const std::string& data, int module_px = 3, int height_px = 80) {
    return testsupport::ZintGrey(symbology, data, module_px, height_px);
}

// A symbol under the degradations of photographs and poor scans.
struct Degradation {
    const char* name;
    GreyImage (*apply)(const GreyImage&);
};

const Degradation kDegradations[] = {
    {"clean", [](const GreyImage& g) { return g; }},
    {"blurred", [](const GreyImage& g) { return testsupport::Blurred(g, 1.2); }},
    {"1.3-pixel modules", [](const GreyImage& g) { return testsupport::Blurred(testsupport::Scaled(g, 1.3 / 3.0), 0.4); }},
    {"darkened on one side", [](const GreyImage& g) { return testsupport::WithLighting(g, 1.0, 0.3); }},
    {"low contrast, noisy", [](const GreyImage& g) { return testsupport::WithNoise(testsupport::WithContrast(g, 90, 170), 4.0); }},
    {"dim, in poor light", [](const GreyImage& g) {
         return testsupport::WithNoise(testsupport::Blurred(testsupport::WithContrast(g, 4, 20), 1.2), 1.0);
     }},
    {"turned 30 degrees", [](const GreyImage& g) { return testsupport::Rotated(testsupport::Blurred(g, 0.6), 30.0); }},
    {"turned 100 degrees", [](const GreyImage& g) { return testsupport::Rotated(g, 100.0); }},
};

struct SymbolCase {
    const char* name;
    int symbology;
    std::string data;
    const char* type;
    std::string text;
    bool gs1;
};

const SymbolCase kSymbols[] = {
    {"EAN-13", BARCODE_EANX, "590123412345", "EAN13", "590123412345", false},
    {"UPC-A", BARCODE_UPCA, "03600029145", "EAN13", "003600029145", false},
    {"EAN-8", BARCODE_EANX, "5512345", "EAN8", "55123457", false},
    {"UPC-E system 0", BARCODE_UPCE, "0123456", "UPCE", "01234500006", false},
    {"UPC-E system 1", BARCODE_UPCE, "1123456", "UPCE", "11234500006", false},
    {"Code 128", BARCODE_CODE128, "Grey-1234", "CODE128", "Grey-1234", false},
    {"Code 128 controls", BARCODE_CODE128, "AB\x01\tC\x7f", "CODE128", "AB\x01\tC\x7f", false},
    {"Code 128 FNC4", BARCODE_CODE128, "caf\xe9", "CODE128", "caf\xe9", false},
    {"GS1-128", BARCODE_GS1_128, "[10]AB12[17]140704", "CODE128", "10AB12\x1d" "17140704", true},
    {"Code 93 full ASCII", BARCODE_CODE93, "Grey-93 ab", "CODE93", "Grey-93 ab", false},    {"Telepen", BARCODE_TELEPEN, "Grey Tp 7", "TELEPEN", "Grey Tp 7", false},
};

TEST(GreyRead, SymbolsUnderDegradations) {
    // Telepen and pharmacode, off by default, are asked for: the others must
    // not read as them.
    Options options;
    options.telepen = true;
    options.pharmacode = true;
    for (const SymbolCase& s : kSymbols) {
        const GreyImage clean = Render(s.symbology, s.data);
        for (const Degradation& d : kDegradations) {
            SCOPED_TRACE(std::string(s.name) + ", " + d.name);
            const std::vector<Result> results = ReadGrey(d.apply(clean), options);
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            EXPECT_EQ(results[0].type, s.type);
            EXPECT_EQ(results[0].text, s.text);
            EXPECT_EQ(results[0].gs1, s.gs1);
            EXPECT_GE(results[0].lines, 2);
        }
    }
}

TEST(GreyRead, ModulesOfAPixelAndAQuarterUnderBlur) {
    // Drawn at 10 pixels per module, blurred over half a module and area-averaged
    // down: the narrow elements keep too little swing for the lines as
    // sampled, and are read on the lines sampled twice as densely.
    struct Case {
        int symbology;
        const char* data;
        double module_px;
        double noise;
        const char* text;
    };
    const Case cases[] = {
        {BARCODE_EANX, "978044101498", 1.3, 0.0, "978044101498"},
        {BARCODE_UPCE, "0123456", 1.2, 3.0, "01234500006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        GreyImage image = testsupport::Scaled(testsupport::Blurred(Render(c.symbology, c.data, 10, 300), 5.0), c.module_px / 10.0);
        if (c.noise > 0.0) image = testsupport::WithNoise(image, c.noise);
        const std::vector<Result> results = ReadGrey(image);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].text, c.text);
    }
}

TEST(GreyRead, CleanEan13IsReadOnceWithManyLines) {
    const std::vector<Result> results = ReadGrey(Render(BARCODE_EANX, "590123412345"));
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_EQ(results[0].type, "EAN13");
    EXPECT_EQ(results[0].text, "590123412345");
    EXPECT_GE(results[0].lines, 5);
    EXPECT_EQ(results[0].direction, barcode::grey::kLeftToRight);
}

TEST(GreyRead, DamagedSymbolIsReadOnTheLinesThatCrossItWhole) {
    // A white stripe over the middle bars of the upper half: the lines there
    // frame nothing or misread; those below agree.
    GreyImage image = testsupport::Blurred(Render(BARCODE_EANX, "978020137962", 3, 90), 0.8);
    image = testsupport::WithStripe(image, image.width / 2 - 20, image.width / 2 + 6, 0, image.height / 2);
    const std::vector<Result> results = ReadGrey(image);
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_EQ(results[0].text, "978020137962");
    EXPECT_GE(results[0].lines, 3);
}

TEST(GreyRead, DirectionsRectAndDuplicates) {
    const GreyImage one = Render(BARCODE_CODE128, "Twice-42");
    GreyImage page(2 * one.width + 40, one.height + 20);
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width; ++x) {
            page.at(x + 10, y + 10) = one.at(x, y);
            page.at(x + one.width + 30, y + 10) = one.at(x, y);
        }
    Options options;
    std::vector<Result> results = ReadGrey(page, options);
    ASSERT_EQ(results.size(), 2u) << Describe(results);
    EXPECT_NE(results[0].rect.left, results[1].rect.left);
    options.allow_duplicates = false;
    EXPECT_EQ(ReadGrey(page, options).size(), 1u);

    // Only inside the rectangle, reported in the plane's coordinates.
    options = Options();
    options.use_rect = true;
    options.rect = {one.width + 20, 0, page.width, page.height};
    results = ReadGrey(page, options);
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_GE(results[0].rect.left, one.width + 30);
    EXPECT_LE(results[0].rect.right, page.width);

    // Upside down the symbol reads right to left; without that direction, not at all.
    const GreyImage turned = testsupport::Rotated(one, 180.0);
    options = Options();
    results = ReadGrey(turned, options);
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_EQ(results[0].direction, barcode::grey::kRightToLeft);
    options.directions = barcode::grey::kLeftToRight | barcode::grey::kTopToBottom;
    EXPECT_TRUE(ReadGrey(turned, options).empty());
    // Turned a quarter, columns read it top to bottom.
    results = ReadGrey(testsupport::Rotated(one, -90.0), Options());
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_EQ(results[0].direction, barcode::grey::kTopToBottom);
}

// A page of text-like strokes, a table's rules and a photo-like area of
// smooth blobs and noise: full of bar-like runs, and no barcode.
GreyImage PageWithoutBarcode() {
    GreyImage page(900, 700, 235);
    uint32_t state = 12345;
    auto next = [&](int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    auto fill = [&](int x0, int y0, int w, int h, uint8_t v) {
        for (int y = std::max(0, y0); y < std::min(page.height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(page.width, x0 + w); ++x) page.at(x, y) = v;
    };
    for (int line_y = 20; line_y + 20 < 400; line_y += next(18, 24))
        for (int x = 20; x < 860;) {
            const int word = next(3, 9);
            for (int c = 0; c < word && x < 860; ++c) {
                const int strokes = next(1, 3);
                for (int k = 0; k < strokes; ++k) fill(x + k * next(2, 4), line_y + next(0, 3), next(1, 3), next(9, 14), 20);
                fill(x, line_y + next(0, 12), next(4, 9), 2, 20);
                x += next(7, 11);
            }
            x += next(8, 14);
        }
    for (int y = 410; y < 690; y += 28) fill(20, y, 420, 2, 40);
    for (int x = 20; x < 440; x += 70) fill(x, 410, 2, 280, 40);
    for (int y = 410; y < 690; ++y)
        for (int x = 460; x < 880; ++x) {
            const double v = 128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07) + 40 * std::sin((x + y) * 0.21);
            page.at(x, y) = static_cast<uint8_t>(std::max(0.0, std::min(255.0, v)));
        }
    return testsupport::WithNoise(testsupport::Blurred(page, 0.7), 5.0);
}

// The start pattern of interleaved 2 of 5 (four narrow elements) recurs
// among its digits, so the end of a symbol reads as a shorter symbol of its
// own on many lines; it is part of the longer symbol, not a second one.
TEST(GreyRead, PartOfALongerSymbolIsNoSymbolOfItsOwn) {
    const struct {
        const char* data;
        int module_px;
        double blur;
    } cases[] = {{"563076639624", 2, 0.8}, {"383705650356", 2, 0.8}, {"330857896334", 3, 1.0}, {"330857896334", 3, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " at " + std::to_string(c.module_px) + " px");
        GreyImage image = Render(BARCODE_C25INTER, c.data, c.module_px);
        if (c.blur > 0.0) image = testsupport::Blurred(image, c.blur);
        const std::vector<Result> results = ReadGrey(image);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].text, c.data);
    }
}

TEST(GreyRead, LabelsStackedCloserThanTheirLengthAreTwoSymbols) {
    // A Code 128 label above an interleaved 2 of 5 one, the gap between them
    // much smaller than either symbol is long: two symbols, not one place
    // that reads two ways.
    const GreyImage code128 = Render(BARCODE_CODE128, "FGGQ6D1", 2, 40);
    const GreyImage itf = Render(BARCODE_C25INTER, "90041234567890", 2, 30);
    for (const int gap : {20, 40}) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        const int width = std::max(code128.width, itf.width);
        GreyImage page = testsupport::PlacedOn(code128, width, code128.height + gap + itf.height, 0, 0);
        for (int y = 0; y < itf.height; ++y)
            for (int x = 0; x < itf.width; ++x) page.at(x, code128.height + gap + y) = itf.at(x, y);
        page = testsupport::Blurred(page, 0.7);
        std::vector<std::string> texts;
        for (const Result& r : ReadGrey(page)) texts.push_back(r.type + ":" + r.text);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"CODE128:FGGQ6D1", "CODE25:90041234567890"})) << Describe(ReadGrey(page));
    }
}

// A one-bit picture given only as bits (Plane::bits, no bytes) reads as its
// bytes read: a page, read from its bits directly, a small picture and a
// part of a page at an odd column, turned to bytes first.
TEST(GreyRead, BitsReadAsTheirBytes) {
    auto binary = [](const GreyImage& g) {
        GreyImage b = g;
        for (uint8_t& p : b.pixels) p = p < 128 ? 0 : 255;
        return b;
    };
    const GreyImage symbol = Render(BARCODE_CODE128, "Bits-0042", 2, 60);
    const struct {
        const char* name;
        GreyImage image;
        bool rect;
    } cases[] = {
        {"page", binary(testsupport::PlacedOn(testsupport::Rotated(symbol, 20.0), 1700, 2200, 300, 900)), false},
        {"small picture", binary(testsupport::Rotated(symbol, 8.0)), false},
        {"part of a page", binary(testsupport::PlacedOn(symbol, 1700, 2200, 301, 703)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GreyImage& g = c.image;
        const ptrdiff_t stride = (g.width + 31) / 32;
        std::vector<uint32_t> words(static_cast<size_t>(stride) * g.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.at(x, y) == 0) words[static_cast<size_t>(y) * stride + x / 32] |= 0x80000000u >> (x % 32);
        Options options;
        if (c.rect) {
            options.use_rect = true;
            options.rect = {133, 501, 1501, 1903};
        }
        const std::vector<Result> from_bytes = ReadGrey(g, options);
        barcode::grey::Plane bits = g.Plane();
        bits.pixels = nullptr;
        bits.stride = 0;
        bits.bits = words.data();
        bits.bits_stride = stride;
        std::vector<Result> from_bits;
        const int32_t status = barcode::grey::Read(bits, options, &from_bits);
        ASSERT_EQ(status, static_cast<int32_t>(from_bits.size()));
        ASSERT_EQ(from_bytes.size(), 1u) << Describe(from_bytes);
        ASSERT_EQ(from_bits.size(), from_bytes.size()) << Describe(from_bits);
        EXPECT_EQ(from_bits[0].text, "Bits-0042");
        EXPECT_EQ(from_bits[0].lines, from_bytes[0].lines);
        EXPECT_EQ(from_bits[0].rect.left, from_bytes[0].rect.left);
        EXPECT_EQ(from_bits[0].rect.top, from_bytes[0].rect.top);
        EXPECT_EQ(from_bits[0].rect.right, from_bytes[0].rect.right);
        EXPECT_EQ(from_bits[0].rect.bottom, from_bytes[0].rect.bottom);
    }
}

// Lines at angles are taken only where they cross bars running across
// them: a symbol turned between two of their angles, beside a straight one
// on a page of text and texture, is read as well as the straight one.
TEST(GreyRead, TurnedSymbolBesideAStraightOneOnABusyPage) {
    const GreyImage straight = Render(BARCODE_CODE128, "Straight-1", 2, 50);
    const GreyImage turned = Render(BARCODE_EANX, "590123412345", 2, 60);
    for (const double degrees : {37.0, 52.0, 143.0}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        GreyImage page = PageWithoutBarcode();
        auto paste = [&](const GreyImage& symbol, int x0, int y0) {
            for (int y = 0; y < symbol.height; ++y)
                for (int x = 0; x < symbol.width; ++x) page.at(x0 + x, y0 + y) = symbol.at(x, y);
        };
        paste(straight, 30, 20);
        paste(testsupport::Rotated(turned, degrees), 560, 120);
        std::vector<std::string> texts;
        const std::vector<Result> results = ReadGrey(testsupport::Blurred(page, 0.6));
        for (const Result& r : results) texts.push_back(r.type + ":" + r.text);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"CODE128:Straight-1", "EAN13:590123412345"})) << Describe(results);
    }
}

// The smallest symbols turned: few tiles lie wholly on their bars, which
// must still let the lines at angles through.
TEST(GreyRead, SmallTurnedSymbolsAreRead) {
    const struct {
        const char* name;
        int symbology;
        const char* data;
        const char* text;
    } symbols[] = {{"EAN-8", BARCODE_EANX, "5512345", "55123457"}, {"Code 128", BARCODE_CODE128, "Ab12", "Ab12"}};
    for (const auto& s : symbols)
        for (const double degrees : {22.0, 37.0, 60.0, 127.0}) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(degrees) + " degrees");
            const GreyImage small =
                testsupport::Blurred(testsupport::Scaled(Render(s.symbology, s.data, 3, 45), 1.7 / 3.0), 0.5);
            const std::vector<Result> results = ReadGrey(testsupport::Rotated(small, degrees, 235));
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            EXPECT_EQ(results[0].text, s.text);
        }
}

TEST(GreyRead, PageWithoutBarcodeGivesNothing) {
    const GreyImage page = PageWithoutBarcode();
    Options options;
    options.code25ni = true;
    EXPECT_TRUE(ReadGrey(page, options).empty()) << Describe(ReadGrey(page, options));
    EXPECT_TRUE(ReadGrey(testsupport::Rotated(page, 90.0), options).empty());
    // Dim, where the least slope is lowest.
    const GreyImage dim = testsupport::WithNoise(testsupport::WithContrast(page, 4, 20), 1.0);
    EXPECT_TRUE(ReadGrey(dim, options).empty()) << Describe(ReadGrey(dim, options));
}

}  // namespace

// Gaussian blur beyond 0.68 module leaves the one-module elements too little
// swing for the edges as sampled; where nothing else read, the blurred lines
// are sharpened and read again for EAN/UPC.
TEST(GreyRead, StronglyBlurredEanAndUpc) {
    struct Case {
        const char* name;
        int symbology;
        const char* data;
        double module_px;
        double sigma;  // in modules
        double noise;
        const char* type;
        const char* text;
    };
    const Case cases[] = {
        {"EAN-13", BARCODE_EANX, "590123412345", 2.0, 0.80, 0.0, "EAN13", "590123412345"},
        {"EAN-13", BARCODE_EANX, "590123412345", 3.0, 0.85, 0.0, "EAN13", "590123412345"},
        {"EAN-13", BARCODE_EANX, "978020137962", 4.0, 0.75, 0.0, "EAN13", "978020137962"},
        {"EAN-13, noisy", BARCODE_EANX, "978020137962", 2.0, 0.72, 3.0, "EAN13", "978020137962"},
        {"UPC-A", BARCODE_UPCA, "03600029145", 2.5, 0.80, 0.0, "EAN13", "003600029145"},
        {"UPC-A", BARCODE_UPCA, "72527273070", 3.0, 0.85, 0.0, "EAN13", "072527273070"},
        {"EAN-8", BARCODE_EANX, "5512345", 2.0, 0.80, 0.0, "EAN8", "55123457"},
        {"EAN-8", BARCODE_EANX, "9638507", 4.0, 0.85, 0.0, "EAN8", "96385074"},
        {"UPC-E", BARCODE_UPCE, "0123456", 2.5, 0.75, 0.0, "UPCE", "01234500006"},
        {"UPC-E", BARCODE_UPCE, "0923810", 2.5, 0.78, 0.0, "UPCE", "09200000381"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.module_px) + " px, blur " +
                     std::to_string(c.sigma) + " module");
        // Blurred at 10 pixels per module, then area-averaged as a camera would.
        GreyImage image = testsupport::Scaled(testsupport::Blurred(Render(c.symbology, c.data, 10, 400), 10.0 * c.sigma),
                                              c.module_px / 10.0);
        if (c.noise > 0.0) image = testsupport::WithNoise(image, c.noise);
        const std::vector<Result> results = ReadGrey(image);
        EXPECT_EQ(results.size(), 1u) << Describe(results);
        if (results.size() != 1) continue;
        EXPECT_EQ(results[0].type, c.type);
        EXPECT_EQ(results[0].text, c.text);
        EXPECT_GE(results[0].lines, 2);
    }
}

// Sharpening a strongly blurred page that holds no EAN/UPC makes none up:
// text and texture, and symbols of other kinds blurred past reading.
TEST(GreyRead, StronglyBlurredPagesReadNoEan) {
    auto symbol = [](int symbology, const char* data) {
        return testsupport::Scaled(testsupport::Blurred(Render(symbology, data, 10, 400), 8.0), 0.3);
    };
    const struct {
        const char* name;
        GreyImage page;
    } pages[] = {
        {"text and texture, blur 2 px", testsupport::Blurred(PageWithoutBarcode(), 2.0)},
        {"text and texture, blur 3 px", testsupport::Blurred(PageWithoutBarcode(), 3.0)},
        {"Code 128", symbol(BARCODE_CODE128, "Blur-0123456")},
        {"Code 39", symbol(BARCODE_CODE39, "BLUR0123")},
        {"interleaved 2 of 5", symbol(BARCODE_C25INTER, "0123456789")},
        {"Codabar", symbol(BARCODE_CODABAR, "A0123456789B")},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        for (const Result& r : ReadGrey(p.page))
            EXPECT_TRUE(r.type != "EAN13" && r.type != "EAN8" && r.type != "UPCE") << Describe(ReadGrey(p.page));
    }
}

// Under blur the one-module elements shrink, and a 1 reads as a 7 or a 2 as
// an 8 (the same similar-edge sums); lines' frames voting such digits may
// pass the check digit with a wrong text (3173778962393 blurred 0.65 module
// at 3 px, with noise, read 3173118962793). Each digit of a frame that its
// partner fits better on the line's samples is dropped from the vote: these
// symbols, full of 1, 7, 2 and 8, are still read, and read right.
TEST(GreyRead, BlurredEanWithSwappedDigitsIsNotMisread) {
    struct Case {
        const char* data;
        double module_px;
        double sigma;  // in modules
        double noise;
        const char* text;
    };
    const Case cases[] = {
        // Read as 3173118962793 by lines' frames swapping 7 to 1 (and a 3).
        {"317377896239", 3.0, 0.65, 4.0, "317377896239"},
        {"317377896239", 3.0, 0.65, 0.0, "317377896239"},
        {"317377896239", 2.5, 0.62, 0.0, "317377896239"},
        {"128712871287", 3.0, 0.66, 0.0, "128712871287"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " at " + std::to_string(c.module_px) + " px, blur " +
                     std::to_string(c.sigma) + " module");
        GreyImage image = testsupport::Scaled(testsupport::Blurred(Render(BARCODE_EANX, c.data, 10, 400), 10.0 * c.sigma),
                                              c.module_px / 10.0);
        if (c.noise > 0.0) image = testsupport::WithNoise(image, c.noise);
        const std::vector<Result> results = ReadGrey(image);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].text, c.text);
    }
}
