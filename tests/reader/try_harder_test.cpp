// SPDX-License-Identifier: Apache-2.0
// TryHarder: pages the engine misses are read by the grey pass, in every
// input form and in the reader's own coordinates and directions; a symbol
// both read is one result; pages over the engine's 16-bit side are read by
// the grey pass alone; the grey pass follows the reader's options.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "BarcodeReader.h"
#include "PackedDib.h"
#include "reader_fixtures.h"
#include "zint.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Drawing::Rectangle;
using VandrelBarcodeLib::Platform::DibLayout;
using VandrelBarcodeLib::Platform::HGLOBAL;
namespace Platform = VandrelBarcodeLib::Platform;
using namespace readertest;

namespace {

OneBitImage Ean13(const std::string& digits, int rotate = 0, int module_px = 3) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_EANX;
    symbol.data = digits;
    symbol.module_px = module_px;
    symbol.height_px = 40;
    symbol.quiet_px = 0;
    symbol.rotate = rotate;
    return testsupport::RenderZint(symbol);
}

// Turns the engine blind on deep pages: no grey level is above a threshold of
// 255, so every pixel is black to it. One-bit pages do not use the threshold.
void BlindTheEngine(BarcodeReader& reader) { reader.ColorThreshold = 255; }

struct Page {
    OneBitImage picture;
    std::vector<Rectangle> boxes;  // of the symbols, in reading order
};

// One symbol along the rows, one down a column.
Page TwoSymbols() {
    const OneBitImage across = Ean13("5901234123457");
    const OneBitImage down = Ean13("4006381333931", 90);
    Page page;
    page.picture = Canvas(across.width() + down.width() + 120, down.height() + 60, {{across, 30, 30},
                                                                                   {down, across.width() + 80, 30}});
    page.boxes = {BlackBox(Canvas(page.picture.width(), page.picture.height(), {{across, 30, 30}})),
                  BlackBox(Canvas(page.picture.width(), page.picture.height(), {{down, across.width() + 80, 30}}))};
    return page;
}

std::vector<Read> Scan(BarcodeReader& reader, const std::function<int32_t(BarcodeReader&)>& scan) {
    const int32_t count = scan(reader);
    EXPECT_GE(count, 0) << reader.LastError();
    return Results(reader, count);
}

// The reads hold the two symbols' texts, each on its box (in either order).
void ExpectBothSymbols(const std::vector<Read>& reads, const Page& page, bool bottomUp) {
    SCOPED_TRACE(Describe(reads));
    ASSERT_EQ(2u, reads.size());
    for (const Read& r : reads) {
        EXPECT_EQ("EAN13", r.type);
        EXPECT_EQ(1, r.page);
        const bool across = r.text == "590123412345";
        EXPECT_TRUE(across || r.text == "400638133393") << r.text;
        const int32_t direction = r.direction;
        if (across) {
            EXPECT_TRUE(direction == 1 || direction == 4) << direction;
        } else {
            EXPECT_TRUE(direction == 2 || direction == 8) << direction;
        }
        // The picture direction of a column read: 2 downwards except on a bottom-up DIB.
        const int32_t picture = bottomUp && (direction == 2 || direction == 8) ? 10 - direction : direction;
        EXPECT_TRUE(LiesOn(r.picture, picture, page.boxes[across ? 0 : 1])) << r.text;
    }
}

}  // namespace

TEST(TryHarder, IsOffByDefault) {
    const Page page = TwoSymbols();
    Bitmap bmp = ToBitmap(page.picture, PixelFormat::Format8bppIndexed);
    BarcodeReader reader;
    EXPECT_EQ(0, reader.TryHarder);
    BlindTheEngine(reader);
    EXPECT_EQ(0, reader.ScanBarCodeFromBitmap(bmp));
}

TEST(TryHarder, PagesTheEngineMissesAreReadByTheGreyPassInEveryInputForm) {
    const Page page = TwoSymbols();
    Bitmap grey = ToBitmap(page.picture, PixelFormat::Format8bppIndexed);
    Bitmap colour = ToBitmap(page.picture, PixelFormat::Format24bppRgb);
    const std::vector<uint8_t> png = Encode(page.picture, Encoding::PngGrey8);
    const std::vector<uint8_t> jpeg = Encode(page.picture, Encoding::Jpeg);
    const struct {
        const char* name;
        std::function<int32_t(BarcodeReader&)> scan;
        bool bottomUp;
    } inputs[] = {
        {"grey bitmap", [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(grey); }, false},
        {"colour bitmap", [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(colour); }, false},
        {"bitmap handle",
         [&](BarcodeReader& r) {
             auto handle = grey.GetHbitmap();
             const int32_t n = r.ScanBarCodeFromBitmap(handle);
             VandrelBarcodeLib::Drawing::DeleteObject(handle);
             return n;
         },
         false},
        {"grey PNG in memory", [&](BarcodeReader& r) { return r.ScanBarCodeFromMemory(png.data(), png.size()); }, false},
        {"JPEG in memory", [&](BarcodeReader& r) { return r.ScanBarCodeFromMemory(jpeg.data(), jpeg.size()); }, false},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        BarcodeReader blind;
        BlindTheEngine(blind);
        blind.MultipleRead = 1;
        EXPECT_EQ(0u, Scan(blind, input.scan).size()) << "the engine alone reads nothing";
        BarcodeReader reader;
        BlindTheEngine(reader);
        reader.TryHarder = 1;
        ExpectBothSymbols(Scan(reader, input.scan), page, input.bottomUp);
    }
    for (uint16_t bits : {8, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? "-bit top-down DIB" : "-bit bottom-up DIB"));
            DibLayout layout;
            layout.bitCount = bits;
            layout.topDown = topDown;
            HGLOBAL dib = Platform::MakePackedDib(grey, layout);
            BarcodeReader reader;
            BlindTheEngine(reader);
            reader.TryHarder = 1;
            ExpectBothSymbols(Scan(reader, [&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(dib); }), page,
                              !topDown);
            Platform::GlobalFree(dib);
        }
    }
}

// Where the engine reads a symbol, the grey pass's read of it is merged in:
// with both always running (MultipleRead) the results are the engine's.
TEST(TryHarder, ASymbolBothReadIsOneResult) {
    const Page page = TwoSymbols();
    for (PixelFormat format : {PixelFormat::Format1bppIndexed, PixelFormat::Format8bppIndexed}) {
        Bitmap bmp = ToBitmap(page.picture, format);
        BarcodeReader engine;
        engine.MultipleRead = 1;
        const std::vector<Read> alone = Scan(engine, [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); });
        ASSERT_EQ(2u, alone.size()) << Describe(alone);
        BarcodeReader reader;
        reader.MultipleRead = 1;
        reader.TryHarder = 1;
        const std::vector<Read> both = Scan(reader, [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); });
        SCOPED_TRACE("engine: " + Describe(alone) + "\nboth: " + Describe(both));
        ASSERT_EQ(alone.size(), both.size());
        for (size_t i = 0; i < both.size(); i++) {
            EXPECT_EQ(alone[i].text, both[i].text);
            EXPECT_EQ(alone[i].rect, both[i].rect);
            EXPECT_EQ(alone[i].direction, both[i].direction);
        }
    }
}

// A symbol at x = 66000 of a 70000-pixel-wide page (and at y = 66000 of a
// tall one): the engine is not given the page, the grey pass reads it at
// its true place.
TEST(TryHarder, PagesOverTheEnginesSideAreReadByTheGreyPass) {
    const OneBitImage across = Ean13("5901234123457", 0, 2);
    const OneBitImage down = Ean13("5901234123457", 90, 2);
    const struct {
        int width, height;
        const OneBitImage& symbol;
        int x, y;
    } pages[] = {{70000, across.height() + 20, across, 66000, 10}, {down.width() + 20, 70000, down, 10, 66000}};
    for (const auto& p : pages) {
        SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height));
        const OneBitImage picture = Canvas(p.width, p.height, {{p.symbol, p.x, p.y}});
        const Rectangle box = BlackBox(picture);
        Bitmap bmp = ToBitmap(picture, PixelFormat::Format1bppIndexed);
        DibLayout layout;
        layout.bitCount = 1;
        HGLOBAL dib = Platform::MakePackedDib(bmp, layout);
        const std::vector<uint8_t> png = Encode(picture, Encoding::Png1);
        const std::function<int32_t(BarcodeReader&)> scans[] = {
            [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); },
            [&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(dib); },
            [&](BarcodeReader& r) { return r.ScanBarCodeFromMemory(png.data(), png.size()); },
        };
        for (const auto& scan : scans) {
            BarcodeReader reader;
            reader.TryHarder = 1;
            const std::vector<Read> reads = Scan(reader, scan);
            SCOPED_TRACE(Describe(reads));
            ASSERT_EQ(1u, reads.size());
            EXPECT_EQ("590123412345", reads[0].text);
            EXPECT_EQ("", reader.LastError());
            const int32_t direction = reads[0].direction;
            const bool bottomUpDib = &scan == &scans[1];
            const int32_t picture = bottomUpDib && (direction == 2 || direction == 8) ? 10 - direction : direction;
            EXPECT_TRUE(LiesOn(reads[0].picture, picture, box));
        }
        Platform::GlobalFree(dib);
    }
}

TEST(TryHarder, TheGreyPassFollowsTheReadersOptions) {
    const OneBitImage symbol = Ean13("5901234123457");
    const int width = symbol.width() + 60, height = symbol.height() + 260;
    const OneBitImage picture = Canvas(width, height, {{symbol, 30, 30}});
    Bitmap bmp = ToBitmap(picture, PixelFormat::Format8bppIndexed);
    // The symbol's rows in engine y (from the bottom of the picture) and an
    // area beside it.
    const Rectangle around(10, height - 30 - symbol.height() - 10, width - 20, symbol.height() + 20);
    const Rectangle below(10, 10, width - 20, 150);
    const struct {
        const char* name;
        std::function<void(BarcodeReader&)> set;
        const char* text;  // nullptr: nothing read
    } cases[] = {
        {"defaults", [](BarcodeReader&) {}, "590123412345"},
        {"check digit shown", [](BarcodeReader& r) { r.ShowCheckDigit = 1; }, "5901234123457"},
        {"EAN-13 off", [](BarcodeReader& r) { r.ReadEAN13 = 0; }, nullptr},
        {"EAN-13 off in the low 16 bits", [](BarcodeReader& r) { r.ReadEAN13 = 0x10000; }, nullptr},
        {"columns only", [](BarcodeReader& r) { r.ScanDirection = 2 | 8; }, nullptr},
        {"rows left to right only", [](BarcodeReader& r) { r.ScanDirection = 1; }, "590123412345"},
        {"rows right to left only", [](BarcodeReader& r) { r.ScanDirection = 4; }, nullptr},  // start on the left
        {"scan rectangle around the symbol", [&](BarcodeReader& r) { r.SetScanRect(around); }, "590123412345"},
        {"scan rectangle below the symbol", [&](BarcodeReader& r) { r.SetScanRect(below); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BarcodeReader reader;
        BlindTheEngine(reader);
        reader.TryHarder = 1;
        c.set(reader);
        const std::vector<Read> reads = Scan(reader, [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); });
        if (c.text == nullptr) {
            EXPECT_EQ(0u, reads.size()) << Describe(reads);
        } else {
            ASSERT_EQ(1u, reads.size()) << Describe(reads);
            EXPECT_EQ(c.text, reads[0].text);
        }
    }
}

// In each of the four orientations, and from a bitmap as from DIBs of both
// row orders, the grey pass reports a symbol with the engine's direction bit
// and on the same place as the engine's read of it.
TEST(TryHarder, GreyResultsTakeTheEnginesDirectionsAndPlaces) {
    for (int rotate : {0, 90, 180, 270}) {
        const OneBitImage page = Canvas(520, 520, {{Code39("ABC123", rotate), 40, 30}});
        const Rectangle box = BlackBox(page);
        Bitmap bmp = ToBitmap(page, PixelFormat::Format8bppIndexed);
        for (int input = 0; input < 3; input++) {
            SCOPED_TRACE(std::to_string(rotate) + (input == 0 ? " bitmap" : input == 1 ? " bottom-up DIB" : " top-down DIB"));
            DibLayout layout;
            layout.bitCount = 8;
            layout.topDown = input == 2;
            HGLOBAL dib = input == 0 ? nullptr : Platform::MakePackedDib(bmp, layout);
            const auto scan = [&](BarcodeReader& r) {
                return input == 0 ? r.ScanBarCodeFromBitmap(bmp) : r.ScanBarCodeFromDIB(dib);
            };
            BarcodeReader engine;
            const std::vector<Read> byEngine = Scan(engine, scan);
            BarcodeReader grey;
            BlindTheEngine(grey);
            grey.TryHarder = 1;
            const std::vector<Read> byGrey = Scan(grey, scan);
            SCOPED_TRACE("engine: " + Describe(byEngine) + "\ngrey: " + Describe(byGrey));
            ASSERT_EQ(1u, byEngine.size());
            ASSERT_EQ(1u, byGrey.size());
            EXPECT_EQ(byEngine[0].text, byGrey[0].text);
            EXPECT_EQ(byEngine[0].direction, byGrey[0].direction);
            const int32_t d = byGrey[0].direction;
            const int32_t picture = input == 1 && (d == 2 || d == 8) ? 10 - d : d;
            EXPECT_TRUE(LiesOn(byGrey[0].picture, picture, box));
            EXPECT_TRUE(LiesOn(byEngine[0].picture, picture, box));
            if (dib != nullptr) Platform::GlobalFree(dib);
        }
    }
}

// The engine writes control characters and FNC1 of Code 128 as spaces; the
// grey pass reads them exactly: a symbol both read keeps the engine's place
// and direction with the grey pass's text.
TEST(TryHarder, ASymbolBothReadTakesTheGreyText) {
    const struct {
        int symbology;
        const char* data;
        int mode;
        std::string engineText, exactText;
    } cases[] = {
        {BARCODE_CODE128, "Hello\x01\x7f" "abc", DATA_MODE, "Hello  abc", "Hello\x01\x7f" "abc"},
        {BARCODE_CODE128, "a\tb\nc", DATA_MODE, "a b c", "a\tb\nc"},
        {BARCODE_GS1_128, "[01]09501101530003", GS1_MODE, " 0109501101530003", "0109501101530003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exactText);
        testsupport::ZintSymbol symbol;
        symbol.symbology = c.symbology;
        symbol.data = c.data;
        symbol.input_mode = c.mode;
        symbol.module_px = 3;
        const OneBitImage picture = testsupport::RenderZint(symbol);
        ASSERT_GT(picture.width(), 0);
        Bitmap bmp = ToBitmap(picture, PixelFormat::Format8bppIndexed);
        BarcodeReader engine;
        engine.MultipleRead = 1;
        const std::vector<Read> alone = Scan(engine, [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); });
        ASSERT_EQ(1u, alone.size()) << Describe(alone);
        EXPECT_EQ(c.engineText, alone[0].text);
        BarcodeReader reader;
        reader.MultipleRead = 1;
        reader.TryHarder = 1;
        const std::vector<Read> both = Scan(reader, [&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); });
        ASSERT_EQ(1u, both.size()) << Describe(both);
        EXPECT_EQ(c.exactText, both[0].text);
        EXPECT_EQ("CODE128", both[0].type);
        EXPECT_EQ(alone[0].rect, both[0].rect);
        EXPECT_EQ(alone[0].direction, both[0].direction);
    }
}
