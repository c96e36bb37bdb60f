// SPDX-License-Identifier: Apache-2.0
// Tests of the guards against false reads: engine fragments on pages
// without a barcode, symbols inside the bars of longer ones, EAN/UPC on one
// pair of lines, the exact text of Code 128 with function characters, and the
// lines, height and quiet zones weakly checked grey reads and pharmacodes need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "draw_symbols.h"
#include "grey_image.h"
#include "grey_view.h"
#include "guards.h"
#include "scanner.h"
#include "test_image.h"
#include "zint.h"

namespace {

using barcode::Direction;
using barcode::Options;
using barcode::Rect;
using barcode::Result;
using barcode::Symbology;
using testsupport::GreyImage;

std::vector<Result> Scan(const GreyImage& image, bool try_harder, Options options = Options()) {
    options.try_harder = try_harder;
    barcode::core::Scanner scanner(options);
    return scanner.ScanView(testsupport::GreyView(image)).barcodes;
}

// The most thorough settings: every line, slanted lines, three-row sampling
// and every symbology, patch codes included.
Options Thorough() {
    Options o;
    o.symbologies = std::set<Symbology>(barcode::AllSymbologies().begin(), barcode::AllSymbologies().end());
    o.line_jump = 1;
    o.skew_tolerance = 5;
    o.oversampling = true;
    return o;
}

// Patterns without a barcode in which the engine finds short Codabar texts:
// a fence of bars of random widths and heights, and a wire mesh of two
// families of slanted lines, both slightly blurred as a camera sees them.
GreyImage Pattern(uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    GreyImage image(800, 600, 230);
    auto dark = [&image](int x, int y, uint8_t level) {
        if (x >= 0 && x < image.width && y >= 0 && y < image.height) image.at(x, y) = level;
    };
    if (seed % 2 == 0) {
        static const int kWidths[] = {2, 3, 4, 6, 8, 9, 12};
        for (int x = 0; x < image.width;) {
            const int w = kWidths[uniform(0, 6)], gap = kWidths[uniform(0, 6)];
            const int top = uniform(0, 200), bottom = uniform(300, image.height - 1);
            for (int y = top; y <= bottom; ++y)
                for (int i = x; i <= x + w; ++i) dark(i, y, 25);
            x += w + gap;
        }
    } else {
        const int pitch = uniform(6, 20), thick = uniform(1, 4);
        for (int k = -50; k * pitch < image.width; ++k) {
            const int at = k * pitch;
            const double down = uniform(-30, 30), across = uniform(-30, 30);
            for (int y = 0; y < image.height; ++y)
                for (int t = 0; t < thick; ++t) dark(at + static_cast<int>(down * y / image.height) + t, y, 30);
            for (int x = 0; x < image.width; ++x)
                for (int t = 0; t < thick; ++t) dark(x, at + static_cast<int>(across * x / image.width) + t, 30);
        }
    }
    return testsupport::Blurred(image, 0.8);
}

TEST(Guards, PagesWithoutABarcodeGiveNothingThoughTheEngineAloneFindsFragments) {
    int engineFragments = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        const GreyImage page = Pattern(seed);
        engineFragments += static_cast<int>(Scan(page, false).size());
        const std::vector<Result> guarded = Scan(page, true);
        EXPECT_TRUE(guarded.empty()) << "seed " << seed << ": " << guarded[0].type << " " << guarded[0].raw;
    }
    // The engine's own results stay what they were: the patterns hold what
    // it takes for symbols, which the guards drop.
    EXPECT_GT(engineFragments, 0);
}

// Fences of random bars at the most thorough settings, where the engine
// alone takes stripes for patch codes and Codabar by the dozen.
TEST(Guards, RandomBarsGiveNothingAtTheMostThoroughSettings) {
    int engineFragments = 0;
    for (uint32_t seed = 0; seed < 8; seed += 2) {
        const GreyImage page = Pattern(seed);
        engineFragments += static_cast<int>(Scan(page, false, Thorough()).size());
        const std::vector<Result> guarded = Scan(page, true, Thorough());
        for (const Result& g : guarded) ADD_FAILURE() << "seed " << seed << ": " << g.type << " " << g.raw;
    }
    EXPECT_GT(engineFragments, 0);
}

GreyImage Symbol(int symbology, const std::string& data, int input_mode, int output_options, int quiet_px) {
    testsupport::ZintSymbol s;
    s.symbology = symbology;
    s.data = data;
    s.module_px = 3;
    s.quiet_px = quiet_px;
    s.input_mode = input_mode;
    s.output_options = output_options;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(s, &error);
    EXPECT_GT(image.width(), 0) << error;
    return testsupport::ToGrey(image);
}

TEST(Guards, Code128WithFunctionCharactersGetsItsExactText) {
    struct Case {
        const char* name;
        GreyImage image;
        std::string exact;
        std::string identifier;  // the exact read tells a GS1-128 by its leading FNC1
    };
    // Without a quiet zone only the engine reads them; it writes the FNC3
    // of reader initialisation and GS1-128's FNC1s as spaces.
    const Case cases[] = {
        {"FNC3 first", Symbol(BARCODE_CODE128, "abcdef", DATA_MODE, READER_INIT, 0), "abcdef", "]C0"},
        {"GS1-128", Symbol(BARCODE_GS1_128, "[01]09501101530003[10]AB12[17]140704", GS1_MODE, 0, 0),
         "010950110153000310AB12\x1d" "17140704", "]C1"},
        {"GS1-128 with a quiet zone", Symbol(BARCODE_GS1_128, "[01]09501101530003[10]AB12", GS1_MODE, 0, 40),
         "010950110153000310AB12", "]C1"},
    };
    for (const Case& c : cases) {
        const std::vector<Result> engine = Scan(c.image, false);
        ASSERT_EQ(engine.size(), 1u) << c.name;
        EXPECT_EQ(engine[0].raw[0], ' ') << c.name << ": the engine's text " << engine[0].raw;
        const std::vector<Result> read = Scan(c.image, true);
        ASSERT_EQ(read.size(), 1u) << c.name;
        EXPECT_EQ(read[0].raw, c.exact) << c.name;
        EXPECT_EQ(read[0].readers, barcode::kEngine | barcode::kGreyLevel) << c.name;
        EXPECT_EQ(read[0].identifier, c.identifier) << c.name;
    }
}

Result Read(Symbology symbology, const char* type, const std::string& raw, Rect rect, uint32_t readers,
            int32_t engine_lines) {
    Result r;
    r.symbology = symbology;
    r.type = type;
    r.raw = raw;
    r.rect = rect;
    r.direction = Direction::LeftToRight;
    r.readers = readers;
    r.engine_lines = engine_lines;
    r.grey_lines = (readers & barcode::kGreyLevel) != 0 ? 20 : 0;
    return r;
}

std::string Kept(const std::vector<Result>& results) {
    std::string text;
    for (const Result& r : results) text += (text.empty() ? "" : " ") + r.type + ":" + r.raw;
    return text;
}

TEST(Guards, FragmentsInsideLongerSymbolsAndReadsOnOnePairOfLines) {
    // A white page: every quiet zone reaches its edge.
    const GreyImage white(800, 400);
    const barcode::grey::Plane plane{white.pixels.data(), white.width, white.height, white.width, 300.0f};
    const uint32_t e = barcode::kEngine, both = barcode::kEngine | barcode::kGreyLevel;
    const Result upca = Read(Symbology::UPCA, "UPCA", "036000291452", Rect{100, 50, 380, 150}, both, 40);
    const Result code128 = Read(Symbology::Code128, "CODE128", "FGGQ6D1", Rect{100, 20, 500, 120}, both, 30);
    struct Case {
        const char* name;
        std::vector<Result> results;
        const char* kept;
    };
    const Case cases[] = {
        {"UPC-E in the right half of a UPC-A",
         {upca, Read(Symbology::UPCE, "UPCE", "01234565", Rect{300, 60, 170, 100}, e, 12)}, "UPCA:036000291452"},
        {"EAN-8 inside an EAN-13",
         {Read(Symbology::EAN13, "EAN13", "4006381333931", Rect{100, 50, 380, 150}, e, 10),
          Read(Symbology::EAN8, "EAN8", "96385074", Rect{120, 90, 300, 40}, e, 8)},
         "EAN13:4006381333931"},
        {"2 of 5 in the bars below a Code 128's text, though both readers agree",
         {code128, Read(Symbology::Code25, "CODE25", "9004", Rect{120, 200, 400, 30}, both, 12)},
         "CODE128:FGGQ6D1"},
        {"industrial 2 of 5 in the bars below a Code 128's text",
         {code128, Read(Symbology::Code25Industrial, "CODE25_INDUSTRIAL", "9004", Rect{120, 200, 400, 30}, both, 12)},
         "CODE128:FGGQ6D1"},
        {"IATA 2 of 5 in the bars below a Code 128's text",
         {code128, Read(Symbology::Code25Iata, "CODE25_IATA", "9004", Rect{120, 200, 400, 30}, both, 12)},
         "CODE128:FGGQ6D1"},
        {"Codabar over a Code 128", {code128, Read(Symbology::Codabar, "CODABAR", "a44n", Rect{150, 40, 200, 20}, e, 9)},
         "CODE128:FGGQ6D1"},
        {"2 of 5 beside a Code 128 but longer than it stays",
         {code128, Read(Symbology::Code25, "CODE25", "12345678", Rect{60, 200, 600, 60}, both, 12)},
         "CODE128:FGGQ6D1 CODE25:12345678"},
        {"a symbol far below a longer one stays",
         {upca, Read(Symbology::UPCE, "UPCE", "01234565", Rect{300, 300, 170, 60}, e, 12)},
         "UPCA:036000291452 UPCE:01234565"},
        {"EAN-13 of the engine alone on one pair of lines",
         {Read(Symbology::EAN13, "EAN13", "4006381333931", Rect{100, 50, 380, 150}, e, 2)}, ""},
        {"EAN-13 of the engine alone on three lines",
         {Read(Symbology::EAN13, "EAN13", "4006381333931", Rect{100, 50, 380, 150}, e, 3)}, "EAN13:4006381333931"},
        {"Codabar of the engine alone on a pair of lines",
         {Read(Symbology::Codabar, "CODABAR", "a1234567b", Rect{100, 50, 380, 150}, e, 2)}, ""},
        {"Code 128 of the engine alone that starts with a space",
         {Read(Symbology::Code128, "CODE128", " 0109501101530003", Rect{100, 50, 380, 150}, e, 30)}, ""},
        {"Code 128 of the engine alone with a space inside",
         {Read(Symbology::Code128, "CODE128", "Code 128", Rect{100, 50, 380, 150}, e, 30)}, "CODE128:Code 128"},
    };
    for (const Case& c : cases) EXPECT_EQ(Kept(barcode::core::GuardResults(c.results, plane)), c.kept) << c.name;
}

// A zint symbol as grey, and the first and last dark column of its middle row.
struct DrawnSymbol {
    GreyImage image;
    int left = 0, right = 0;
};

DrawnSymbol Bounds(GreyImage image) {
    DrawnSymbol d{std::move(image)};
    d.left = d.image.width;
    for (int x = 0; x < d.image.width; ++x)
        if (d.image.at(x, d.image.height / 2) < 128) {
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
        }
    return d;
}

DrawnSymbol Draw(const testsupport::ZintSymbol& symbol) { return Bounds(testsupport::ToGrey(testsupport::RenderZint(symbol))); }

// A zint symbol at 3-pixel modules.
DrawnSymbol Draw3(int symbology, const char* data, int quiet_px, int height_px) {
    testsupport::ZintSymbol s;
    s.symbology = symbology;
    s.data = data;
    s.module_px = 3;
    s.quiet_px = quiet_px;
    s.height_px = height_px;
    return Draw(s);
}

TEST(Guards, WeakChecksOfTheGreyLevelReaderNeedLinesHeightAndQuietZones) {
    // An MSI symbol with quiet zones of 20 modules, and the same with bars
    // drawn close on both sides.
    testsupport::ZintSymbol msi;
    msi.symbology = BARCODE_MSI_PLESSEY;
    msi.data = "80523";
    msi.option_2 = 1;
    msi.module_px = 3;
    msi.quiet_px = 60;
    msi.height_px = 150;
    const auto [image, left, right] = Draw(msi);
    GreyImage crowded = image;
    for (int y = 0; y < crowded.height; ++y)
        for (int x = 0; x < crowded.width; ++x)
            if ((x < left - 6 || x > right + 6) && x % 6 < 3) crowded.at(x, y) = 0;
    const barcode::grey::Plane plane{image.pixels.data(), image.width, image.height, image.width, 300.0f};
    const barcode::grey::Plane crowded_plane{crowded.pixels.data(), crowded.width, crowded.height, crowded.width,
                                             300.0f};
    const uint32_t g = barcode::kGreyLevel;
    const Rect symbol{left, 0, right - left, image.height - 1};
    for (const auto& [symbology, type] : {std::make_pair(Symbology::Code11, "CODE11"),
                                          std::make_pair(Symbology::MSI, "MSI"),
                                          std::make_pair(Symbology::Plessey, "PLESSEY")}) {
        SCOPED_TRACE(type);
        Result seen = Read(symbology, type, "80523", symbol, g, 0);
        EXPECT_EQ(barcode::core::GuardResults({seen}, plane).size(), 1u);
        Result few = seen;
        few.grey_lines = 2;
        EXPECT_TRUE(barcode::core::GuardResults({few}, plane).empty()) << "two lines";
        Result flat = seen;
        flat.rect.height = (right - left) / 20;
        EXPECT_TRUE(barcode::core::GuardResults({flat}, plane).empty()) << "a twentieth of its length tall";
        EXPECT_TRUE(barcode::core::GuardResults({seen}, crowded_plane).empty()) << "bars close on both sides";
        // A regular grating (window blinds) reads as one character repeated,
        // MSI's zeros with their zero check digit.
        Result zeros = seen;
        zeros.raw = "000000000000";
        EXPECT_TRUE(barcode::core::GuardResults({zeros}, plane).empty()) << "one digit repeated";
    }
}

// Rule 2 on engine-only reads of checked symbols: stretches of random bars,
// moire and mesh (bars close on both sides) and a row of a PDF417 (bars
// that end a few modules above and below the lines read, other codewords
// beside them) pass EAN/UPC and Code 128 checks by chance.
TEST(Guards, EngineOnlyCheckedReadsNeedAMarginAndEanBarsRunningAcross) {
    const auto [image, left, right] = Draw3(BARCODE_EANX, "590123412345", 45, 180);
    // Bars of a grating 6 pixels from the symbol (1.2 mean element widths).
    auto crowded = [&image = image, left = left, right = right](bool before, bool after) {
        GreyImage g = image;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (((before && x < left - 6) || (after && x > right + 6)) && x % 6 < 3) g.at(x, y) = 0;
        return g;
    };
    const GreyImage both = crowded(true, true), one = crowded(false, true);
    // The symbol cut by the picture's top edge 12 pixels above the lines read.
    const int top = image.height / 2 - 12;
    GreyImage cut(image.width, image.height - top);
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) cut.at(x, y) = image.at(x, y + top);
    // A row 9 pixels tall between other bars (the same shifted), as stacked
    // on a label: white on both sides.
    const int middle = image.height / 2;
    GreyImage stacked = image;
    for (int y = 0; y < stacked.height; ++y)
        for (int x = left; x <= right && std::abs(y - middle) > 4; ++x)
            stacked.at(x, y) = image.at(left + (x - left + 37) % (right - left + 1), y);
    // A PDF417 at the same module width, a UPC-E's span read on three of
    // its lines at the end of a row, where its quiet zone follows.
    const auto [pdf417, pdf_left, pdf_right] =
        Draw3(BARCODE_PDF417, "Fields 417 rows: other bars above and below", 45, 60);
    const uint32_t e = barcode::kEngine;
    const Rect full{left, 10, right - left, image.height - 20}, flat{left, middle - 1, right - left, 3};
    auto ean13 = [e](Rect r) { return Read(Symbology::EAN13, "EAN13", "5901234123457", r, e, 12); };
    const Result upce =
        Read(Symbology::UPCE, "UPCE", "01234565", Rect{pdf_right - 51 * 3, pdf417.height / 2 - 1, 51 * 3, 3}, e, 4);
    const Result code128 = Read(Symbology::Code128, "CODE128", "FGGQ6D1", full, e, 12);
    Result short128 = code128;
    short128.rect = flat;
    Result at_top = ean13(flat);
    at_top.rect.y = 10;
    struct Case {
        const char* name;
        Result read;
        const GreyImage* page;
        bool kept;
    };
    const Case cases[] = {
        {"EAN-13 with its quiet zones", ean13(full), &image, true},
        {"EAN-13 with bars close on both sides", ean13(full), &both, false},
        {"EAN-13 with bars close on one side (printed text)", ean13(full), &one, true},
        {"Code 128 with bars close on both sides", code128, &both, false},
        {"EAN-13 read on three lines of its tall bars", ean13(flat), &image, true},
        {"EAN-13 read on three lines, cut by the picture's edge above", at_top, &cut, true},
        {"EAN-13 read on three lines of a short row, with its quiet zones", ean13(flat), &stacked, true},
        {"UPC-E in a row of a PDF417", upce, &pdf417, false},
        {"Code 128 read on three lines: its bars may be short", short128, &image, true},
    };
    for (const Case& c : cases) {
        const barcode::grey::Plane plane = c.page->Plane(300.0f);
        EXPECT_EQ(barcode::core::GuardResults({c.read}, plane).size(), c.kept ? 1u : 0u) << c.name;
    }
}

// Rule 7: one symbol's bars give one text; woven stripes gave Codabar texts
// over one another, each with lines and margins enough for rule 1.
TEST(Guards, UncheckedTextsOverOneAnotherAreDropped) {
    const auto [image, left, right] = Draw3(BARCODE_CODABAR, "A40156B", 60, 120);
    const uint32_t e = barcode::kEngine, both = barcode::kEngine | barcode::kGreyLevel;
    const Rect bars{left, 10, right - left, image.height - 20}, half{left + (right - left) / 3, 20, right - left, 60};
    auto read = [](const char* type, Symbology symbology, const char* text, Rect rect, uint32_t readers) {
        return Read(symbology, type, text, rect, readers, 40);
    };
    const Result a = read("CODABAR", Symbology::Codabar, "a40156b", bars, e);
    struct Case {
        const char* name;
        std::vector<Result> results;
        const char* kept;
    };
    const Case cases[] = {
        {"one text", {a}, "CODABAR:a40156b"},
        {"two texts over one another", {a, read("CODABAR", Symbology::Codabar, "d40156a", half, e)}, ""},
        {"a confirmed text over the engine's other",
         {a, read("CODABAR", Symbology::Codabar, "d40156a", half, both)}, "CODABAR:d40156a"},
        {"a fragment of the symbol's own text in its bars",
         {a, read("CODABAR", Symbology::Codabar, "a401b", Rect{left, 10, (right - left) * 2 / 3, image.height - 20}, e)},
         "CODABAR:a40156b"},
        {"interleaved and non-interleaved 2 of 5 of the same bars",
         {read("CODE25", Symbology::Code25, "401567", bars, e), read("CODE25NI", Symbology::Code25NI, "4015", bars, e)},
         "CODE25:401567 CODE25NI:4015"},
    };
    const barcode::grey::Plane plane = image.Plane(300.0f);
    for (const Case& c : cases) EXPECT_EQ(Kept(barcode::core::GuardResults(c.results, plane)), c.kept) << c.name;
}

// A patch code's four bars: a MaxiCode's target rings passed every other
// test of rule 1 with three elements on its lines.
TEST(Guards, PatchCodesNeedTheirFourBars) {
    using testsupport::ToGrey;
    const auto [patch, left, right] = Bounds(ToGrey(testsupport::DrawPatch(testsupport::PatchType::T, 4, 12, 200)));
    const auto [rings, rings_left, rings_right] = Bounds(ToGrey(testsupport::DrawBars({12, 8, 12}, 200, 80)));
    const Result four = Read(Symbology::Patch, "PATCH", "Type T", Rect{left, 10, right - left, patch.height - 20},
                             barcode::kEngine, 40);
    Result three = four;
    three.rect = Rect{rings_left, 10, rings_right - rings_left, rings.height - 20};
    EXPECT_EQ(Kept(barcode::core::GuardResults({four}, patch.Plane(300.0f))), "PATCH:Type T");
    EXPECT_EQ(Kept(barcode::core::GuardResults({three}, rings.Plane(300.0f))), "");
}


TEST(Guards, PharmacodeNeedsThreeBarsOfBothWidthsLinesHeightAndQuietZones) {
    // 54321 (15 bars, 55 modules) at 3-pixel modules with quiet zones of 16
    // modules, 150 pixels (50 modules) tall; and the same with bars drawn
    // 4 modules from it on both sides.
    testsupport::ZintSymbol pharma;
    pharma.symbology = BARCODE_PHARMA;
    pharma.data = "54321";
    pharma.module_px = 3;
    pharma.quiet_px = 48;
    pharma.height_px = 150;
    const auto [image, left, right] = Draw(pharma);
    ASSERT_EQ(right - left + 1, 55 * 3);
    GreyImage crowded = image;
    for (int y = 0; y < crowded.height; ++y)
        for (int x : {left - 15, left - 14, left - 13, right + 13, right + 14, right + 15}) crowded.at(x, y) = 0;
    const barcode::grey::Plane plane{image.pixels.data(), image.width, image.height, image.width, 300.0f};
    const barcode::grey::Plane crowded_plane{crowded.pixels.data(), crowded.width, crowded.height, crowded.width,
                                             300.0f};
    const Result seen = Read(Symbology::Pharmacode, "PHARMACODE", "54321", Rect{left, 0, right - left, image.height - 1},
                             barcode::kGreyLevel, 0);
    EXPECT_EQ(Kept(barcode::core::GuardResults({seen}, plane)), "PHARMACODE:54321");
    EXPECT_EQ(Kept(barcode::core::GuardResults({seen}, crowded_plane)), "") << "bars 4 modules from it";
    // Two bars (a double rule, a thick and a thin one), and bars of one
    // width (text strokes, stripes), whatever the page shows.
    for (const char* text : {"3", "4", "5", "6", "7", "14", "65535", "131070", "", "12a", "1234567"}) {
        Result r = seen;
        r.raw = text;
        EXPECT_EQ(Kept(barcode::core::GuardResults({r}, plane)), "") << text;
    }
    Result few = seen;
    few.grey_lines = 3;
    EXPECT_EQ(Kept(barcode::core::GuardResults({few}, plane)), "") << "three lines";
    Result flat = seen;
    flat.rect.y = image.height / 2 - 12;
    flat.rect.height = 7 * 3;
    EXPECT_EQ(Kept(barcode::core::GuardResults({flat}, plane)), "") << "lines over 7 modules";
    flat.rect.height = 9 * 3;
    EXPECT_EQ(Kept(barcode::core::GuardResults({flat}, plane)), "PHARMACODE:54321") << "lines over 9 modules";
}

TEST(Guards, DataBarLimitedNeedsThreeLinesAMarginBeforeItAndNoLongerSymbolAround) {
    // 0950110153000 at 3-pixel modules with 10 modules of white on both
    // sides; the same with a bar 3 modules before its first bar (a stretch
    // of another symbol's bars), and cut 3 modules before it.
    testsupport::ZintSymbol limited;
    limited.symbology = BARCODE_DBAR_LTD;
    limited.data = "0950110153000";
    limited.module_px = 3;
    limited.quiet_px = 30;
    limited.height_px = 60;
    const auto [image, left, right] = Draw(limited);
    auto with_bar = [&image = image](int from, int to) {
        GreyImage g = image;
        for (int y = 0; y < g.height; ++y)
            for (int x = from; x < to; ++x) g.at(x, y) = 0;
        return g;
    };
    const GreyImage crowded = with_bar(left - 12, left - 9);
    const int cut = left - 9;
    GreyImage edge(image.width - cut, image.height);
    for (int y = 0; y < edge.height; ++y)
        for (int x = 0; x < edge.width; ++x) edge.at(x, y) = image.at(x + cut, y);
    auto plane = [](const GreyImage& g) { return barcode::grey::Plane{g.pixels.data(), g.width, g.height, g.width, 300.0f}; };
    Result seen = Read(Symbology::DataBarLimited, "DATABAR_LIMITED", "0109501101530003",
                       Rect{left, 0, right - left, image.height - 1}, barcode::kGreyLevel, 0);
    seen.grey_lines = 3;
    Result two = seen;
    two.grey_lines = 2;
    Result cropped = seen;
    cropped.rect.x -= cut;
    Result backwards = seen;
    backwards.direction = Direction::RightToLeft;  // its margin before is then the picture's right
    const Result code128 = Read(Symbology::Code128, "CODE128", "FGGQ6D1",
                                Rect{left - 60, 0, right - left + 120, image.height - 1}, barcode::kGreyLevel, 0);
    struct Case {
        const char* name;
        std::vector<Result> results;
        const GreyImage* page;
        const char* kept;
    };
    const Case cases[] = {
        {"three lines", {seen}, &image, "DATABAR_LIMITED:0109501101530003"},
        {"two lines", {two}, &image, ""},
        {"a bar 3 modules before it", {seen}, &crowded, ""},
        {"read the other way, the bar after it", {backwards}, &crowded, "DATABAR_LIMITED:0109501101530003"},
        {"a margin reaching the picture's edge", {cropped}, &edge, "DATABAR_LIMITED:0109501101530003"},
        {"inside a Code 128", {code128, seen}, &image, "CODE128:FGGQ6D1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Kept(barcode::core::GuardResults(c.results, plane(*c.page))), c.kept) << c.name;
}

TEST(Guards, DataBarLimitedIsReadByDefaultAndNotInOtherSymbolsBars) {
    EXPECT_EQ(Options().symbologies.count(Symbology::DataBarLimited), 1u);
    auto limited = [](const GreyImage& page) {
        std::string texts;
        for (const Result& r : Scan(page, true))
            if (r.symbology == Symbology::DataBarLimited) texts += (texts.empty() ? "" : " ") + r.raw;
        return texts;
    };
    // True symbols at several module widths, blurred, noisy and turned.
    struct Shot {
        const char* name;
        int module_px;
        GreyImage (*change)(const GreyImage&);
    };
    const Shot shots[] = {
        {"2 px", 2, [](const GreyImage& g) { return g; }},
        {"4 px", 4, [](const GreyImage& g) { return g; }},
        {"3 px blurred", 3, [](const GreyImage& g) { return testsupport::Blurred(g, 1.5); }},
        {"3 px noisy", 3, [](const GreyImage& g) { return testsupport::WithNoise(g, 30); }},
        {"3 px turned 8 degrees", 3, [](const GreyImage& g) { return testsupport::Rotated(g, 8); }},
        {"4 px turned 30 degrees", 4, [](const GreyImage& g) { return testsupport::Rotated(g, -30); }},
        {"3 px, uneven light", 3, [](const GreyImage& g) { return testsupport::WithLighting(g, 0.5, 1.0); }},
    };
    for (const Shot& s : shots) {
        const GreyImage page = s.change(testsupport::ZintGrey(BARCODE_DBAR_LTD, "0950110153000", s.module_px, 30 * s.module_px));
        EXPECT_EQ(limited(page), "0109501101530003") << s.name;
    }
    // The grey-level reader alone reads a Limited in the bars of these,
    // on two lines: a noisy Code 128 and Code 93.
    struct Other {
        int symbology;
        const char* data;
        int module_px;
        uint32_t seed;
    };
    const Other others[] = {{BARCODE_CODE128, "U86ZFT098U89Z", 4, 121}, {BARCODE_CODE93, "DH6AXV3SLIDKH", 2, 218}};
    barcode::grey::Options grey_limited;
    grey_limited.databar_limited = true;
    for (const Other& o : others) {
        testsupport::ZintSymbol s;
        s.symbology = o.symbology;
        s.data = o.data;
        s.module_px = o.module_px;
        s.height_px = 40 * o.module_px;
        s.quiet_px = 10 * o.module_px;
        const GreyImage page = testsupport::WithNoise(testsupport::ToGrey(testsupport::RenderZint(s)), 30, o.seed);
        std::vector<barcode::grey::Result> grey;
        barcode::grey::Read(page.Plane(), grey_limited, &grey);
        EXPECT_TRUE(std::any_of(grey.begin(), grey.end(), [](const auto& r) { return r.type == "DATABAR_LIMITED"; }))
            << o.data << ": the fixture no longer shows the fault";
        EXPECT_EQ(limited(page), "") << o.data;
    }
}

}  // namespace
