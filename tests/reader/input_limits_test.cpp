// SPDX-License-Identifier: Apache-2.0
// Inputs the engine cannot take: pages wider or taller than its 16-bit
// positions reach, DIBs of depths it does not read, and page numbers at the
// ends of the 32-bit range; each gives its documented status and a LastError.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BarcodeReader.h"
#include "PackedDib.h"
#include "PdfPages.h"
#include "reader_fixtures.h"
#include "zint.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Platform::DibLayout;
using VandrelBarcodeLib::Platform::HGLOBAL;
namespace Platform = VandrelBarcodeLib::Platform;
namespace Reader = VandrelBarcodeLib;
using namespace readertest;

namespace {

// A short Code 39 symbol, 50 pixels tall with its margins.
OneBitImage ShortSymbol() {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_CODE39;
    symbol.data = "FAR39";
    symbol.module_px = 2;
    symbol.height_px = 30;
    symbol.quiet_px = 10;
    return testsupport::RenderZint(symbol);
}

HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = Platform::GlobalAlloc(Platform::GHND, bytes.size());
    std::memcpy(Platform::GlobalLock(block), bytes.data(), bytes.size());
    Platform::GlobalUnlock(block);
    return block;
}

// A PDF of one empty page of width x height points.
std::vector<uint8_t> EmptyPdf(int width, int height) {
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) + "] >>"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 3; i++) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::vector<uint8_t>(pdf.begin(), pdf.end());
}

}  // namespace

// A symbol at x = 66000 of a 70000-pixel-wide page would come back from the
// engine at x = 464: such pages are refused, in every input form; a page of
// exactly 65535 pixels still reads, at its true position.
TEST(InputLimits, PagesOverTheEnginesSideAreRefused) {
    const OneBitImage symbol = ShortSymbol();
    ASSERT_GT(symbol.width(), 0);
    const struct {
        int width, height, x, y;
    } sizes[] = {{70000, 60, 66000, 5}, {60, 70000, 0, 69000}};
    for (const auto& s : sizes) {
        const std::string size = std::to_string(s.width) + " x " + std::to_string(s.height);
        SCOPED_TRACE(size);
        // A tall page takes the symbol turned, so that it fits across.
        const OneBitImage picture = s.width > s.height ? symbol : symbol.Rotated(90);
        const OneBitImage page = Canvas(s.width, s.height, {{picture, s.x, s.y}});
        Bitmap bmp = ToBitmap(page, PixelFormat::Format1bppIndexed);
        const std::vector<uint8_t> png = Encode(page, Encoding::Png1);
        DibLayout layout;
        layout.bitCount = 1;
        HGLOBAL dib = Platform::MakePackedDib(bmp, layout);
        ASSERT_NE(nullptr, dib);

        BarcodeReader reader;
        EXPECT_EQ(Reader::kScanErrorPageSize, reader.ScanBarCodeFromBitmap(bmp));
        EXPECT_NE(std::string::npos, reader.LastError().find(size)) << reader.LastError();
        EXPECT_EQ(0, reader.GetBarStringPage(1));
        EXPECT_EQ(Reader::kScanErrorPageSize, reader.ScanBarCodeFromDIB(dib));
        EXPECT_NE(std::string::npos, reader.LastError().find(size)) << reader.LastError();
        EXPECT_EQ(Reader::kScanErrorPageSize, reader.ScanBarCodeFromMemory(png.data(), png.size()));
        EXPECT_NE(std::string::npos, reader.LastError().find(size)) << reader.LastError();
        Platform::GlobalFree(dib);
    }

    Bitmap widest = ToBitmap(Canvas(65535, 60, {{symbol, 60000, 5}}), PixelFormat::Format1bppIndexed);
    BarcodeReader reader;
    ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(widest)) << reader.LastError();
    EXPECT_EQ("FAR39", reader.GetBarString(1));
    EXPECT_GE(reader.GetBarStringPictureRect(1).X, 60000);
    EXPECT_EQ("", reader.LastError());
}

// A file's page over the limit stores nothing and the scan goes on: the
// pages before and after it still read.
TEST(InputLimits, AnOversizedPageOfAFileLeavesTheOtherPages) {
    TempDir dir;
    const std::string path = dir.Path("pages.tif");
    const OneBitImage symbol = ShortSymbol();
    WriteMultiPageTiff(path, {Canvas(400, 60, {{symbol, 10, 5}}), Canvas(70000, 60, {{symbol, 66000, 5}}),
                              Canvas(400, 60, {{symbol, 10, 5}})});
    BarcodeReader reader;
    reader.MultipleRead = 1;
    ASSERT_EQ(2, reader.ScanBarCode(path));
    EXPECT_EQ(1, reader.GetBarStringPage(1));
    EXPECT_EQ(3, reader.GetBarStringPage(2));
    EXPECT_NE(std::string::npos, reader.LastError().find("70000 x 60")) << reader.LastError();
}

// A first page over the limit ends a scan of every page as any page that
// cannot be decoded does, but not the file: page 2 alone reads.
TEST(InputLimits, AFirstPageOverTheLimitLeavesPageTwoReadable) {
    TempDir dir;
    const std::string path = dir.Path("pages.tif");
    WriteMultiPageTiff(path, {Canvas(600, 200, {{ShortSymbol(), 10, 5}}), Canvas(400, 60, {{ShortSymbol(), 10, 5}})});
    BarcodeReader reader;
    reader.MaxPixels = 100000;
    EXPECT_EQ(Reader::kScanErrorFile, reader.ScanBarCode(path));
    EXPECT_EQ("page of 600 x 200 pixels is over the limit of 100000 pixels", reader.LastError());
    reader.PageNo = 2;
    ASSERT_EQ(1, reader.ScanBarCode(path)) << reader.LastError();
    EXPECT_EQ("FAR39", reader.GetBarString(1));
    EXPECT_EQ(2, reader.GetBarStringPage(1));
}

TEST(InputLimits, DibsOfUnsupportedDepthsAreAnError) {
    for (uint16_t bits : {2, 3, 5, 7, 12, 31}) {
        SCOPED_TRACE(bits);
        const int32_t width = 40, height = 4;
        const size_t stride = (static_cast<size_t>(bits) * width + 31) / 32 * 4;
        std::vector<uint8_t> bytes(40 + stride * height, 0);
        const int32_t fields[] = {40, width, height};
        std::memcpy(bytes.data(), fields, sizeof fields);
        const uint16_t planes = 1;
        std::memcpy(&bytes[12], &planes, 2);
        std::memcpy(&bytes[14], &bits, 2);
        HGLOBAL dib = BlockOf(bytes);
        BarcodeReader reader;
        EXPECT_EQ(Reader::kScanErrorDepth, reader.ScanBarCodeFromDIB(dib));
        EXPECT_NE(std::string::npos, reader.LastError().find(std::to_string(bits) + " bits per pixel"))
            << reader.LastError();
        Platform::GlobalFree(dib);
    }
}

TEST(InputLimits, PageNumbersAtTheEndsOfTheRangeNameNoPage) {
    TempDir dir;
    const std::string path = dir.Path("page.png");
    WriteFile(path, Encode(Canvas(400, 60, {{ShortSymbol(), 10, 5}}), Encoding::Png1));
    for (int32_t pageNo : {INT_MIN, INT_MIN + 1, INT_MAX, -1, 2}) {
        BarcodeReader reader;
        reader.PageNo = pageNo;
        EXPECT_EQ(Reader::kScanErrorFile, reader.ScanBarCode(path)) << pageNo;
        EXPECT_EQ("page " + std::to_string(pageNo) + " does not exist", reader.LastError());
    }
}

// The pixel limit and the PDF resolution reach the decoding of files, from
// disk and from memory.
TEST(InputLimits, MaxPixelsAndPdfDpiReachFileDecoding) {
    TempDir dir;
    const std::string path = dir.Path("page.png");
    const std::vector<uint8_t> png = Encode(Canvas(400, 60, {{ShortSymbol(), 10, 5}}), Encoding::Png1);
    WriteFile(path, png);
    const struct {
        int64_t maxPixels;
        int32_t status;
    } limits[] = {{0, 1}, {24000, 1}, {23999, Reader::kScanErrorFile}};
    for (const auto& l : limits) {
        SCOPED_TRACE(l.maxPixels);
        BarcodeReader reader;
        reader.MaxPixels = l.maxPixels;
        EXPECT_EQ(l.status, reader.ScanBarCode(path)) << reader.LastError();
        if (l.status < 0) {
            EXPECT_NE(std::string::npos, reader.LastError().find("400 x 60")) << reader.LastError();
        }
        EXPECT_EQ(l.status, reader.ScanBarCodeFromMemory(png.data(), png.size())) << reader.LastError();
    }
    if (!VandrelBarcodeLib::Drawing::detail::PdfSupported()) return;
    const std::vector<uint8_t> pdf = EmptyPdf(100, 50);
    BarcodeReader reader;
    reader.MaxPixels = 5000;
    reader.PdfDpi = 72;
    EXPECT_EQ(0, reader.ScanBarCodeFromMemory(pdf.data(), pdf.size())) << reader.LastError();
    reader.PdfDpi = 144;
    EXPECT_EQ(Reader::kScanErrorFile, reader.ScanBarCodeFromMemory(pdf.data(), pdf.size()));
    EXPECT_NE(std::string::npos, reader.LastError().find("200 x 100")) << reader.LastError();
}
