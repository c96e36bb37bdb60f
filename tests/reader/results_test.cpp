// SPDX-License-Identifier: Apache-2.0
// The result list: results copied from each engine read in its order with
// text, type, rectangle, exchanged direction and page; empty answers out of
// range; at most 1024 results over the pages of a scan; returned strings
// independent of later scans.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "BarcodeReader.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Drawing::Rectangle;
using namespace readertest;

namespace {

TEST(ReaderResults, CopiesTheEngineResultsInTheirOrder) {
    const OneBitImage page = Canvas(500, 700, {{Code39("FIRST1"), 0, 0}, {Code39("SECOND22"), 0, 220}, {Code39("THIRD333"), 0, 450}});
    Bitmap bmp = ToBitmap(page, PixelFormat::Format1bppIndexed);
    BarcodeReader reader;
    reader.MultipleRead = 1;
    const int32_t count = reader.ScanBarCodeFromBitmap(bmp);
    ASSERT_EQ(3, count) << Describe(Results(reader, count));

    // The engine still holds the results of this (only) read.
    auto* state = static_cast<tagKZ_BARCODE_STATE*>(reader.EngineSession());
    for (int32_t i = 0; i < count; i++) {
        uint32_t tlx = 0, tly = 0, brx = 0, bry = 0;
        ASSERT_EQ(1, KZGetBarCodePos(reader.EngineSession(), i, &tlx, &tly, &brx, &bry));
        const int32_t n = i + 1;
        EXPECT_EQ(state->result_text[i], reader.GetBarString(n));
        EXPECT_EQ(state->result_type[i], reader.GetBarStringType(n));
        EXPECT_EQ(Rectangle(static_cast<int32_t>(tlx), static_cast<int32_t>(bry), static_cast<int32_t>(brx - tlx),
                            static_cast<int32_t>(bry - tly)),
                  reader.GetBarStringRect(n));
        EXPECT_EQ(1, reader.GetBarStringPage(n));
    }
    std::set<std::string> texts = {reader.GetBarString(1), reader.GetBarString(2), reader.GetBarString(3)};
    EXPECT_EQ((std::set<std::string>{"FIRST1", "SECOND22", "THIRD333"}), texts);

    for (int32_t n : {0, 4, -1, 1025}) {
        EXPECT_EQ("", reader.GetBarString(n)) << n;
        EXPECT_EQ("", reader.GetBarStringType(n)) << n;
        EXPECT_EQ(Rectangle(), reader.GetBarStringRect(n)) << n;
        EXPECT_EQ(Rectangle(), reader.GetBarStringPictureRect(n)) << n;
        EXPECT_EQ(0, reader.GetBarStringDirection(n)) << n;
        EXPECT_EQ(0, reader.GetBarStringPage(n)) << n;
    }
}

// Engine direction 8 is reported as 2 and 2 as 8; rows keep 1 and 4.
TEST(ReaderResults, ReportsDirectionsWithTheColumnBitsExchanged) {
    const struct {
        int rotate;
        int engine;
        int reader;
    } cases[] = {{0, 1, 1}, {180, 4, 4}, {90, 8, 2}, {270, 2, 8}};
    for (const auto& c : cases) {
        Bitmap bmp = ToBitmap(Code39("TURN" + std::to_string(c.rotate), c.rotate), PixelFormat::Format1bppIndexed);
        BarcodeReader reader;
        ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(bmp)) << c.rotate;
        EXPECT_EQ(c.engine, KZGetBarCodeDirection(reader.EngineSession(), 0)) << c.rotate;
        EXPECT_EQ(c.reader, reader.GetBarStringDirection(1)) << c.rotate;
    }
}

TEST(ReaderResults, KeepsThePageOfEachResult) {
    TempDir dir;
    const std::string path = dir.Path("two.tif");
    WriteMultiPageTiff(path, {Code39("ONE111"), Code39("TWO222")});
    BarcodeReader reader;
    reader.MultipleRead = 1;
    ASSERT_EQ(2, reader.ScanBarCode(path));
    EXPECT_EQ("ONE111", reader.GetBarString(1));
    EXPECT_EQ(1, reader.GetBarStringPage(1));
    EXPECT_EQ("TWO222", reader.GetBarString(2));
    EXPECT_EQ(2, reader.GetBarStringPage(2));
}

// Returned strings are the caller's: a later scan, with a longer text in the
// same slot, changes neither them nor reads past the old buffers.
TEST(ReaderResults, ReturnedStringsOutliveLaterScans) {
    BarcodeReader reader;
    Bitmap shortText = ToBitmap(Code39("AB12"), PixelFormat::Format1bppIndexed);
    Bitmap longText = ToBitmap(Code39("LONGER-TEXT-1234567"), PixelFormat::Format1bppIndexed);
    ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(shortText));
    const std::string first = reader.GetBarString(1);
    const std::string firstType = reader.GetBarStringType(1);
    ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(longText));
    EXPECT_EQ("AB12", first);
    EXPECT_EQ("CODE39", firstType);
    EXPECT_EQ("LONGER-TEXT-1234567", reader.GetBarString(1));
    ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(shortText));
    EXPECT_EQ("AB12", reader.GetBarString(1));
}

// A page of 600 symbols with texts of their own ("0000" to "0599").
OneBitImage CrowdedPage() {
    std::vector<Placement> symbols;
    for (int row = 0; row < 30; row++)
        for (int col = 0; col < 20; col++) {
            char text[8];
            std::snprintf(text, sizeof text, "%04d", row * 20 + col);
            testsupport::ZintSymbol symbol;
            symbol.symbology = 8;  // BARCODE_CODE39
            symbol.data = text;
            symbol.module_px = 2;
            symbol.height_px = 14;
            symbol.quiet_px = 0;
            symbols.push_back({testsupport::RenderZint(symbol), 12 + col * 190, 8 + row * 30});
        }
    return Canvas(3800, 900, symbols);
}

TEST(ReaderResults, KeepsAtMost1024ResultsOverTheWholeScan) {
    TempDir dir;
    const std::string path = dir.Path("crowded.tif");
    const OneBitImage page = CrowdedPage();
    WriteMultiPageTiff(path, {page, page});
    BarcodeReader reader;
    reader.MultipleRead = 1;
    reader.LineJump = 1;       // every row, so that every symbol is confirmed
    reader.ScanDirection = 1;  // rows left to right only
    reader.QuietZoneSize = 10;
    reader.PageNo = 1;
    const int32_t onePage = reader.ScanBarCode(path);
    ASSERT_EQ(600, onePage);

    reader.PageNo = 0;
    ASSERT_EQ(1024, reader.ScanBarCode(path));
    EXPECT_EQ(1, reader.GetBarStringPage(onePage));
    EXPECT_EQ(2, reader.GetBarStringPage(onePage + 1));
    EXPECT_EQ(2, reader.GetBarStringPage(1024));
    EXPECT_EQ(reader.GetBarString(1), reader.GetBarString(onePage + 1));
    EXPECT_EQ("", reader.GetBarString(1025));
}

}  // namespace
