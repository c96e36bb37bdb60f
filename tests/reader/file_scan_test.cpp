// SPDX-License-Identifier: Apache-2.0
// Scanning image files: every supported kind of file holding the same two
// symbols, files written by zint itself, the page loop under PageNo and
// MultipleRead, files held in memory, and files that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "BarcodeReader.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Rectangle;
using namespace readertest;

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// A page with one symbol along the rows and one down a column.
class ReaderFileKinds : public ::testing::Test {
protected:
    ReaderFileKinds()
        : across_(Code39("ABC123")),
          down_(Code39("VERT99", 90)),
          page_(Canvas(620, 520, {{across_, 20, 20}, {down_, 420, 110}})) {
        acrossBox_ = BlackBox(Canvas(620, 520, {{across_, 20, 20}}));
        downBox_ = BlackBox(Canvas(620, 520, {{down_, 420, 110}}));
    }

    // Both symbols, in the engine's order (rows pass first).
    void ExpectBothSymbols(const BarcodeReader& reader, int32_t count, const std::string& what) {
        const std::vector<Read> reads = Results(reader, count);
        SCOPED_TRACE(what + ": " + Describe(reads));
        ASSERT_EQ(2, count);
        EXPECT_EQ("ABC123", reads[0].text);
        EXPECT_EQ("CODE39", reads[0].type);
        EXPECT_EQ(1, reads[0].direction);
        EXPECT_EQ(1, reads[0].page);
        EXPECT_TRUE(LiesOn(reads[0].picture, 1, acrossBox_));
        EXPECT_EQ("VERT99", reads[1].text);
        EXPECT_EQ("CODE39", reads[1].type);
        EXPECT_EQ(2, reads[1].direction);  // top to bottom
        EXPECT_EQ(1, reads[1].page);
        EXPECT_TRUE(LiesOn(reads[1].picture, 2, downBox_));
        // Engine rectangle of a top-first page: y counted from the bottom row.
        const Rectangle& r = reads[0].rect;
        EXPECT_EQ(reads[0].picture.X, r.X);
        EXPECT_EQ(reads[0].picture.Width, r.Width);
        EXPECT_EQ(page_.height() - reads[0].picture.Y, r.Y);
    }

    OneBitImage across_, down_, page_;
    Rectangle acrossBox_, downBox_;
    TempDir dir_;
};

TEST_F(ReaderFileKinds, EveryFileKindReadsTheSameSymbols) {
    const Encoding kinds[] = {Encoding::Png1,    Encoding::Png1Inverted, Encoding::PngGrey8,
                              Encoding::PngPalette, Encoding::PngRgba32, Encoding::Jpeg,
                              Encoding::TiffG4,  Encoding::TiffLzw,      Encoding::TiffMinIsBlack,
                              Encoding::Bmp1,    Encoding::Pnm,          Encoding::Gif,
                              Encoding::WebP};
    for (Encoding kind : kinds) {
        const std::string path = dir_.Path("page");
        WriteFile(path, Encode(page_, kind));
        BarcodeReader reader;
        reader.MultipleRead = 1;  // also run the column pass after the rows found one
        ExpectBothSymbols(reader, reader.ScanBarCode(path), EncodingName(kind));
        EXPECT_EQ("", reader.LastError()) << EncodingName(kind);
    }
}

TEST_F(ReaderFileKinds, FilesHeldInMemoryReadAsFilesOnDisk) {
    for (Encoding kind : {Encoding::TiffG4, Encoding::Jpeg, Encoding::Pnm}) {
        const std::vector<uint8_t> bytes = Encode(page_, kind);
        BarcodeReader reader;
        reader.MultipleRead = 1;
        ExpectBothSymbols(reader, reader.ScanBarCodeFromMemory(bytes.data(), bytes.size()), EncodingName(kind));
    }
}

// The resolution of the file sets the quiet zone: at 300 dpi 30 pixels, more
// than the 14-pixel gap between a stripe and the symbol, so nothing is
// found; at 100 dpi, or without resolution (96 dpi), the gap suffices.
TEST(ReaderFileScan, ResolutionOfTheFileReachesTheEngine) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = 8;  // BARCODE_CODE39
    symbol.data = "QUIET7";
    symbol.module_px = 3;
    symbol.quiet_px = 20;
    OneBitImage picture = testsupport::RenderZint(symbol);
    picture.FillRect(0, 0, 6, picture.height(), true);  // the gap before the symbol is 14 pixels
    TempDir dir;
    const struct {
        Encoding kind;
        int dpi;
        int32_t expected;
    } cases[] = {{Encoding::Png1, 300, 0}, {Encoding::Png1, 100, 1}, {Encoding::Gif, 300, 1}};
    for (const auto& c : cases) {
        const std::string path = dir.Path("q");
        WriteFile(path, Encode(picture, c.kind, c.dpi));
        BarcodeReader reader;
        EXPECT_EQ(c.expected, reader.ScanBarCode(path)) << EncodingName(c.kind) << " at " << c.dpi << " dpi";
    }
}

TEST(ReaderFileScan, FilesWrittenByZintAreRead) {
    TempDir dir;
    for (const std::string extension : {"png", "tif", "bmp", "gif"}) {
        const std::string path = dir.Path("zint." + extension);
        ASSERT_TRUE(ZintFile(path, "ZINT42")) << extension;
        BarcodeReader reader;
        const int32_t count = reader.ScanBarCode(path);
        const std::vector<Read> reads = Results(reader, count);
        ASSERT_EQ(1, count) << extension << ": " << Describe(reads);
        EXPECT_EQ("ZINT42", reads[0].text) << extension;
        EXPECT_EQ("CODE39", reads[0].type) << extension;
        EXPECT_EQ(1, reads[0].direction) << extension;
    }
}

// Three pages: blank, "PAGE2X", "PAGE3X".
class ReaderPageLoop : public ::testing::Test {
protected:
    ReaderPageLoop() : path_(dir_.Path("three.tif")) {
        const OneBitImage blank(400, 200);
        WriteMultiPageTiff(path_, {blank, Code39("PAGE2X"), Code39("PAGE3X")});
    }

    // Scans with a trace and returns how many engine reads ran.
    int32_t Scan(BarcodeReader& reader, int* reads) {
        TraceCapture trace(reader, dir_.Path("trace.txt"));
        const int32_t count = reader.ScanBarCode(path_);
        *reads = static_cast<int>(Count(trace.Text(), "_KZReadBarCodeFromBitmap: Start"));
        return count;
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(ReaderPageLoop, StopsAfterThePageThatGaveAResult) {
    BarcodeReader reader;
    int reads = 0;
    ASSERT_EQ(1, Scan(reader, &reads));
    EXPECT_EQ(2, reads);  // pages 1 and 2, not 3
    EXPECT_EQ("PAGE2X", reader.GetBarString(1));
    EXPECT_EQ(2, reader.GetBarStringPage(1));
}

TEST_F(ReaderPageLoop, MultipleReadScansEveryPage) {
    BarcodeReader reader;
    reader.MultipleRead = 1;
    int reads = 0;
    ASSERT_EQ(2, Scan(reader, &reads));
    EXPECT_EQ(3, reads);
    EXPECT_EQ("PAGE2X", reader.GetBarString(1));
    EXPECT_EQ(2, reader.GetBarStringPage(1));
    EXPECT_EQ("PAGE3X", reader.GetBarString(2));
    EXPECT_EQ(3, reader.GetBarStringPage(2));
}

TEST_F(ReaderPageLoop, PageNoScansThatPageOnly) {
    const struct {
        int32_t pageNo;
        int32_t count;
        const char* text;
    } cases[] = {{1, 0, ""}, {2, 1, "PAGE2X"}, {3, 1, "PAGE3X"}};
    for (const auto& c : cases) {
        BarcodeReader reader;
        reader.PageNo = c.pageNo;
        int reads = 0;
        ASSERT_EQ(c.count, Scan(reader, &reads)) << "PageNo " << c.pageNo;
        EXPECT_EQ(1, reads) << "PageNo " << c.pageNo;
        EXPECT_EQ(c.text, reader.GetBarString(1)) << "PageNo " << c.pageNo;
        if (c.count > 0) {
            EXPECT_EQ(c.pageNo, reader.GetBarStringPage(1)) << "PageNo " << c.pageNo;
        }
    }
}

TEST_F(ReaderPageLoop, APageThatDoesNotExistGivesMinusOne) {
    for (int32_t pageNo : {4, -1}) {
        BarcodeReader reader;
        reader.PageNo = pageNo;
        EXPECT_EQ(-1, reader.ScanBarCode(path_)) << "PageNo " << pageNo;
        EXPECT_NE("", reader.LastError());
        EXPECT_EQ("", reader.GetBarString(1));
    }
}

TEST_F(ReaderPageLoop, TheSameFileInMemoryHasTheSamePages) {
    const std::vector<uint8_t> bytes = ReadFile(path_);
    BarcodeReader reader;
    reader.MultipleRead = 1;
    ASSERT_EQ(2, reader.ScanBarCodeFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(3, reader.GetBarStringPage(2));
}

TEST(ReaderFileScan, UnreadableFilesGiveMinusOne) {
    TempDir dir;
    const std::vector<uint8_t> tiff = Encode(Code39("TRUNC1"), Encoding::TiffG4);
    const std::vector<uint8_t> png = Encode(Code39("TRUNC2"), Encoding::Png1);
    const std::vector<uint8_t> jpeg = Encode(Code39("TRUNC3"), Encoding::Jpeg);
    std::vector<uint8_t> corruptPng = png;
    corruptPng[corruptPng.size() / 2] ^= 0xFF;  // inside the image data: its check fails
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"empty file", {}},
        {"TIFF header only", {'I', 'I', 42, 0, 8, 0, 0, 0}},
        {"truncated TIFF", std::vector<uint8_t>(tiff.begin(), tiff.begin() + tiff.size() / 2)},
        {"truncated PNG", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"corrupt PNG", corruptPng},
        {"truncated JPEG", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"JPEG without its end marker", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 2)},
    };
    // The image libraries must not print behind the caller's back.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        const std::string path = dir.Path("bad");
        WriteFile(path, c.bytes);
        BarcodeReader reader;
        EXPECT_EQ(-1, reader.ScanBarCode(path)) << c.name;
        EXPECT_NE("", reader.LastError()) << c.name;
        EXPECT_EQ(-1, reader.ScanBarCodeFromMemory(c.bytes.data(), c.bytes.size())) << c.name;
    }
    BarcodeReader reader;
    EXPECT_EQ(-1, reader.ScanBarCode(dir.Path("missing.png")));
    EXPECT_NE(std::string::npos, reader.LastError().find("missing.png"));
    EXPECT_EQ(-1, reader.ScanBarCode(dir.Path("")));  // a directory
    EXPECT_EQ(-1, reader.ScanBarCode("/dev/zero"));   // a device is not read to its end
    EXPECT_EQ(-1, reader.ScanBarCodeFromMemory(nullptr, 10));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// Gives the second directory of a little-endian TIFF a compression no
// decoder knows, so that page cannot be decoded.
void SpoilSecondPage(std::vector<uint8_t>& tiff) {
    auto get16 = [&](size_t at) { return static_cast<uint32_t>(tiff.at(at) | tiff.at(at + 1) << 8); };
    auto get32 = [&](size_t at) { return get16(at) | get16(at + 2) << 16; };
    ASSERT_EQ('I', tiff.at(0));
    size_t ifd = get32(4);
    ifd = get32(ifd + 2 + 12 * get16(ifd));  // the next directory
    ASSERT_NE(0u, ifd);
    for (uint32_t e = 0; e < get16(ifd); e++) {
        const size_t entry = ifd + 2 + 12 * e;
        if (get16(entry) == 259) {
            tiff.at(entry + 8) = 0x77;
            tiff.at(entry + 9) = 0x77;
            return;
        }
    }
    FAIL() << "no compression tag";
}

// A page that cannot be decoded ends the scan with -1; what the pages
// before it gave stays in the list.
TEST(ReaderFileScan, APageThatCannotBeDecodedKeepsTheEarlierResults) {
    TempDir dir;
    const std::string path = dir.Path("spoilt.tif");
    WriteMultiPageTiff(path, {Code39("GOOD01"), Code39("LOST02"), Code39("LOST03")});
    std::vector<uint8_t> bytes = ReadFile(path);
    SpoilSecondPage(bytes);
    WriteFile(path, bytes);
    BarcodeReader reader;
    reader.MultipleRead = 1;
    EXPECT_EQ(-1, reader.ScanBarCode(path));
    EXPECT_NE(std::string::npos, reader.LastError().find("page 2")) << reader.LastError();
    EXPECT_EQ("GOOD01", reader.GetBarString(1));
    EXPECT_EQ(1, reader.GetBarStringPage(1));
    EXPECT_EQ("", reader.GetBarString(2));
}

// A failed scan drops the results of the scan before it.
TEST(ReaderFileScan, AFailedScanLeavesAnEmptyList) {
    TempDir dir;
    const std::string good = dir.Path("good.png");
    WriteFile(good, Encode(Code39("FIRST1"), Encoding::Png1));
    BarcodeReader reader;
    ASSERT_EQ(1, reader.ScanBarCode(good));
    EXPECT_EQ(-1, reader.ScanBarCode(dir.Path("missing.png")));
    EXPECT_EQ("", reader.GetBarString(1));
    EXPECT_EQ(0, reader.GetBarStringPage(1));
}

}  // namespace
