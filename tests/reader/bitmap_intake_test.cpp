// SPDX-License-Identifier: Apache-2.0
// Scanning bitmap objects, bitmap handles and packed DIBs: each gives the
// results of the file of the same picture, hands the engine the expected
// depth, resolution and photometric value, leaves the caller's image as it
// was, and malformed DIBs are refused without a read outside their block.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "BarcodeReader.h"
#include "PackedDib.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::HBITMAP;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Drawing::Rectangle;
using VandrelBarcodeLib::Platform::DibLayout;
using VandrelBarcodeLib::Platform::HGLOBAL;
namespace Platform = VandrelBarcodeLib::Platform;
using namespace readertest;

namespace {

std::vector<uint8_t> BytesOf(HGLOBAL block) {
    const auto* p = static_cast<const uint8_t*>(Platform::GlobalLock(block));
    std::vector<uint8_t> bytes(p, p + Platform::GlobalSize(block));
    Platform::GlobalUnlock(block);
    return bytes;
}

// A block of exactly these bytes, so that a read past its end is caught.
HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = Platform::GlobalAlloc(Platform::GHND, bytes.size());
    std::memcpy(Platform::GlobalLock(block), bytes.data(), bytes.size());
    Platform::GlobalUnlock(block);
    return block;
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); y++)
        for (int x = 0; x < a.Width(); x++)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

// The number after a trace label, as text ("" when missing).
std::string TraceValue(const std::string& trace, const std::string& label) {
    const size_t at = trace.find(label);
    if (at == std::string::npos) return "";
    const size_t start = at + label.size();
    return trace.substr(start, trace.find('\n', start) - start);
}

// Number of times text occurs in trace.
size_t Occurrences(const std::string& trace, const std::string& text) {
    size_t n = 0;
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) n++;
    return n;
}

// A 16-bit DIB (5 bits each of red, green and blue) of the picture of a
// bottom-up 24-bit DIB without colour table.
std::vector<uint8_t> SixteenBitDib(const std::vector<uint8_t>& dib24) {
    int32_t width = 0;
    int32_t height = 0;
    std::memcpy(&width, &dib24[4], 4);
    std::memcpy(&height, &dib24[8], 4);
    const size_t in = (24 * static_cast<size_t>(width) + 31) / 32 * 4;
    const size_t out = (16 * static_cast<size_t>(width) + 31) / 32 * 4;
    std::vector<uint8_t> dib(dib24.begin(), dib24.begin() + 40);
    dib.resize(40 + out * static_cast<size_t>(height), 0);
    Put16(dib, 14, 16);
    Put32(dib, 20, static_cast<uint32_t>(out * static_cast<size_t>(height)));
    for (size_t r = 0; r < static_cast<size_t>(height); r++)
        for (size_t x = 0; x < static_cast<size_t>(width); x++) {
            const uint8_t* bgr = &dib24[40 + r * in + 3 * x];
            Put16(dib, 40 + r * out + 2 * x,
                  static_cast<uint16_t>((bgr[2] >> 3) << 10 | (bgr[1] >> 3) << 5 | bgr[0] >> 3));
        }
    return dib;
}

// The page of the file tests: one symbol along the rows, one down a column,
// and what scanning its bilevel PNG gives.
class ReaderIntake : public ::testing::Test {
protected:
    ReaderIntake()
        : page_(Canvas(620, 520, {{Code39("ABC123"), 20, 20}, {Code39("VERT99", 90), 420, 110}})),
          bitmap_(ToBitmap(page_, PixelFormat::Format1bppIndexed)) {
        const std::string path = dir_.Path("page.png");
        WriteFile(path, Encode(page_, Encoding::Png1));
        BarcodeReader reader;
        reader.MultipleRead = 1;
        fileReads_ = Results(reader, reader.ScanBarCode(path));
    }

    // Scans with the trace on; returns the results and keeps the trace.
    std::vector<Read> Scan(const std::function<int32_t(BarcodeReader&)>& scan, int32_t* status = nullptr) {
        BarcodeReader reader;
        reader.MultipleRead = 1;
        TraceCapture capture(reader, dir_.Path("trace.txt"));
        const int32_t count = scan(reader);
        trace_ = capture.Text();
        if (status) *status = count;
        return Results(reader, count);
    }

    // Texts, types, directions and rectangles as read from the file. A
    // bottom-up DIB reads columns the other way round in memory, so its
    // column direction is the other bit and its lines fall elsewhere: its
    // rectangles need only lie on the same symbols.
    void ExpectAsFile(const std::vector<Read>& reads, const std::string& what, bool bottomUp = false) {
        SCOPED_TRACE(what + ": " + Describe(reads) + "\nfile: " + Describe(fileReads_));
        ASSERT_EQ(2u, fileReads_.size());
        ASSERT_EQ(fileReads_.size(), reads.size());
        for (size_t i = 0; i < reads.size(); i++) {
            const Read& want = fileReads_[i];
            EXPECT_EQ(want.text, reads[i].text);
            EXPECT_EQ(want.type, reads[i].type);
            EXPECT_EQ(1, reads[i].page);
            if (!bottomUp) {
                EXPECT_EQ(want.direction, reads[i].direction);
                EXPECT_EQ(want.rect, reads[i].rect);
                EXPECT_EQ(want.picture, reads[i].picture);
            } else {
                EXPECT_EQ(want.direction == 2 ? 8 : want.direction == 8 ? 2 : want.direction, reads[i].direction);
                EXPECT_TRUE(LiesOn(reads[i].picture, want.direction, BlackBoxOf(i)));
            }
        }
    }

    Rectangle BlackBoxOf(size_t i) const {
        return i == 0 ? BlackBox(Canvas(620, 520, {{Code39("ABC123"), 20, 20}}))
                      : BlackBox(Canvas(620, 520, {{Code39("VERT99", 90), 420, 110}}));
    }

    TempDir dir_;
    OneBitImage page_;
    Bitmap bitmap_;
    std::vector<Read> fileReads_;
    std::string trace_;
};

TEST_F(ReaderIntake, BitmapObjectsOfEveryFormatReadAsTheFile) {
    const struct {
        PixelFormat format;
        const char* name;
        const char* bits;  // as handed to the engine: one bit, else 24-bit colour
    } cases[] = {
        {PixelFormat::Format1bppIndexed, "1 bpp", "1"},       {PixelFormat::Format4bppIndexed, "4 bpp", "24"},
        {PixelFormat::Format8bppIndexed, "8 bpp", "24"},      {PixelFormat::Format16bppGrayScale, "16 bpp", "24"},
        {PixelFormat::Format24bppRgb, "24 bpp", "24"},        {PixelFormat::Format32bppRgb, "32 bpp", "24"},
        {PixelFormat::Format32bppArgb, "32 bpp ARGB", "24"},
    };
    for (const auto& c : cases) {
        Bitmap bmp = ToBitmap(page_, c.format);
        const Bitmap before = bmp.Clone();
        int32_t status = 0;
        ExpectAsFile(Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(bmp); }, &status), c.name);
        EXPECT_EQ(2, status) << c.name;
        EXPECT_EQ(c.bits, TraceValue(trace_, "\tBitsPixel = ")) << c.name;
        EXPECT_EQ("1", TraceValue(trace_, "\tPhotometric = ")) << c.name;
        EXPECT_EQ("300.000000", TraceValue(trace_, "\tResolution = ")) << c.name;
        EXPECT_TRUE(SamePixels(before, bmp)) << c.name << ": the caller's bitmap changed";
        // The lock is released: the caller can lock the bitmap again.
        auto data = bmp.LockBits(Rectangle(0, 0, bmp.Width(), bmp.Height()), VandrelBarcodeLib::Drawing::ImageLockMode::ReadOnly,
                                 PixelFormat::Format24bppRgb);
        bmp.UnlockBits(data);
    }
}

// A bitmap the caller has locked cannot be locked for the scan: the image
// layer's exception reaches the caller, whose lock stays in force.
TEST_F(ReaderIntake, ALockedBitmapIsPassedOnToTheCaller) {
    using VandrelBarcodeLib::Drawing::ArgumentException;
    using VandrelBarcodeLib::Drawing::ImageLockMode;
    auto data = bitmap_.LockBits(Rectangle(0, 0, bitmap_.Width(), bitmap_.Height()), ImageLockMode::ReadOnly,
                                 PixelFormat::Format1bppIndexed);
    BarcodeReader reader;
    EXPECT_THROW(reader.ScanBarCodeFromBitmap(bitmap_), ArgumentException);
    EXPECT_THROW(bitmap_.LockBits(Rectangle(0, 0, 1, 1), ImageLockMode::ReadOnly, PixelFormat::Format1bppIndexed),
                 ArgumentException);
    bitmap_.UnlockBits(data);
    EXPECT_EQ(1, reader.ScanBarCodeFromBitmap(bitmap_));  // the rows pass finds one and stops
}

TEST_F(ReaderIntake, BitmapHandlesReadAsTheFile) {
    for (PixelFormat format : {PixelFormat::Format1bppIndexed, PixelFormat::Format24bppRgb}) {
        const Bitmap bmp = ToBitmap(page_, format);
        HBITMAP handle = bmp.GetHbitmap();
        ExpectAsFile(Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromBitmap(handle); }), "handle");
        EXPECT_EQ("300.000000", TraceValue(trace_, "\tResolution = "));
        const Bitmap after = Bitmap::FromHbitmap(handle);
        EXPECT_TRUE(SamePixels(bmp, after)) << "the caller's handle changed";
        EXPECT_TRUE(VandrelBarcodeLib::Drawing::DeleteObject(handle));
    }
}

TEST_F(ReaderIntake, NullHandlesGiveZeroAndAnEmptyList) {
    BarcodeReader reader;
    ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(bitmap_));
    EXPECT_EQ(0, reader.ScanBarCodeFromBitmap(static_cast<HBITMAP>(nullptr)));
    EXPECT_EQ("", reader.GetBarString(1));
    ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(bitmap_));
    EXPECT_EQ(0, reader.ScanBarCodeFromDIB(nullptr));
    EXPECT_EQ("", reader.GetBarString(1));
}

TEST_F(ReaderIntake, PackedDibsOfEveryLayoutReadAsTheFile) {
    const struct {
        uint16_t bits;
        bool topDown;
        bool whiteFirst;
    } cases[] = {{1, false, false}, {1, false, true}, {1, true, false}, {1, true, true},
                 {4, false, false}, {4, true, false}, {8, false, false}, {8, true, false},
                 {24, false, false}, {24, true, false}, {32, false, false}, {32, true, false}};
    for (const auto& c : cases) {
        DibLayout layout;
        layout.bitCount = c.bits;
        layout.topDown = c.topDown;
        layout.whiteFirst = c.whiteFirst;
        const std::string name = std::to_string(c.bits) + " bits, " + (c.topDown ? "top-down" : "bottom-up") +
                                 (c.whiteFirst ? ", white first" : "");
        HGLOBAL dib = Platform::MakePackedDib(bitmap_, layout);
        ASSERT_NE(nullptr, dib) << name;
        const std::vector<uint8_t> before = BytesOf(dib);
        ExpectAsFile(Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(dib); }), name, !c.topDown);
        EXPECT_EQ(std::to_string(c.bits), TraceValue(trace_, "\tBitsPixel = ")) << name;
        EXPECT_EQ(c.bits == 1 && c.whiteFirst ? "0" : "1", TraceValue(trace_, "\tPhotometric = ")) << name;
        EXPECT_EQ("300.000000", TraceValue(trace_, "\tResolution = ")) << name;
        EXPECT_EQ(before, BytesOf(dib)) << name << ": the caller's block changed";
        EXPECT_EQ(nullptr, Platform::GlobalFree(dib)) << name << ": the block was left locked";
    }
}

TEST_F(ReaderIntake, DibResolutionComesFromPixelsPerMetre) {
    const struct {
        int32_t ppm;
        const char* dpi;
    } cases[] = {{0, "200.000000"}, {11811, "299.000000"}, {3780, "96.000000"}, {-11811, "200.000000"},
                 {39, "200.000000"}};  // 39 ppm is 0.99 dpi: 0, so the default
    for (const auto& c : cases) {
        DibLayout layout;
        layout.bitCount = 1;
        layout.xPelsPerMeter = c.ppm;
        HGLOBAL dib = Platform::MakePackedDib(bitmap_, layout);
        Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(dib); });
        EXPECT_EQ(c.dpi, TraceValue(trace_, "\tResolution = ")) << c.ppm << " pixels per metre";
        Platform::GlobalFree(dib);
    }
}

// Header forms besides BITMAPINFOHEADER: a core header (3-byte colour
// entries, no resolution), a larger header (colour table after its full
// size), and a colour table on a 24-bit DIB (biClrUsed).
TEST_F(ReaderIntake, OtherHeaderFormsAreRead) {
    DibLayout oneBit;
    oneBit.bitCount = 1;
    HGLOBAL infoBlock = Platform::MakePackedDib(bitmap_, oneBit);
    const std::vector<uint8_t> info = BytesOf(infoBlock);
    Platform::GlobalFree(infoBlock);
    const size_t rowsAt = 40 + 8;

    for (bool whiteFirst : {false, true}) {
        std::vector<uint8_t> core(12 + 6);
        Put32(core, 0, 12);
        Put16(core, 4, static_cast<uint16_t>(page_.width()));
        Put16(core, 6, static_cast<uint16_t>(page_.height()));
        Put16(core, 8, 1);
        Put16(core, 10, 1);
        std::memset(&core[whiteFirst ? 12 : 15], 255, 3);
        core.insert(core.end(), info.begin() + rowsAt, info.end());
        if (whiteFirst)
            for (size_t i = 18; i < core.size(); i++) core[i] = static_cast<uint8_t>(~core[i]);
        HGLOBAL block = BlockOf(core);
        ExpectAsFile(Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(block); }), "core header", true);
        EXPECT_EQ("200.000000", TraceValue(trace_, "\tResolution = "));
        EXPECT_EQ(whiteFirst ? "0" : "1", TraceValue(trace_, "\tPhotometric = "));
        Platform::GlobalFree(block);
    }

    std::vector<uint8_t> v5(info.begin(), info.begin() + 40);
    v5.resize(124, 0);
    Put32(v5, 0, 124);
    v5.insert(v5.end(), info.begin() + 40, info.end());
    HGLOBAL block = BlockOf(v5);
    ExpectAsFile(Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(block); }), "124-byte header", true);
    Platform::GlobalFree(block);

    DibLayout withTable;
    withTable.bitCount = 24;
    withTable.clrUsed = 16;
    HGLOBAL dib = Platform::MakePackedDib(bitmap_, withTable);
    ExpectAsFile(Scan([&](BarcodeReader& r) { return r.ScanBarCodeFromDIB(dib); }), "24 bits with a colour table", true);
    Platform::GlobalFree(dib);
}

// Every refused DIB gives its status, reads nothing outside its block (the
// blocks are exactly as long as their bytes) and empties the list.
TEST_F(ReaderIntake, MalformedDibsAreRefused) {
    DibLayout layout;
    layout.bitCount = 1;
    HGLOBAL good = Platform::MakePackedDib(bitmap_, layout);
    const std::vector<uint8_t> dib = BytesOf(good);
    Platform::GlobalFree(good);
    auto with32 = [&](size_t at, uint32_t v) { std::vector<uint8_t> b = dib; Put32(b, at, v); return b; };
    auto with16 = [&](size_t at, uint16_t v) { std::vector<uint8_t> b = dib; Put16(b, at, v); return b; };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(dib.begin(), dib.begin() + static_cast<long>(n)); };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t status;
    } cases[] = {
        {"RLE8", with32(16, Platform::BI_RLE8), -5},
        {"RLE4", with32(16, Platform::BI_RLE4), -5},
        {"JPEG", with32(16, Platform::BI_JPEG), -5},
        {"PNG", with32(16, Platform::BI_PNG), -5},
        {"unknown compression", with32(16, 99), -5},
        {"bit fields", with32(16, Platform::BI_BITFIELDS), -6},
        {"alpha bit fields", with32(16, Platform::BI_ALPHABITFIELDS), -6},
        {"3 bytes", cut(3), -7},
        {"header cut short", cut(39), -7},
        {"colour table cut short", cut(44), -7},
        {"last row one byte short", cut(dib.size() - 1), -7},
        {"header size beyond the block", with32(0, 0x7FFFFFFF), -7},
        {"width beyond the block", with32(4, 0x7FFFFFFF), -7},
        {"height beyond the block", with32(8, 0x7FFFFFFF), -7},
        {"negative height beyond the block", with32(8, static_cast<uint32_t>(-0x7FFFFFFF)), -7},
        {"colour count beyond the block", with32(32, 60000), -7},
        {"header size 20", with32(0, 20), -8},
        {"width 0", with32(4, 0), -8},
        {"negative width", with32(4, static_cast<uint32_t>(-5)), -8},
        {"height 0", with32(8, 0), -8},
        {"smallest height", with32(8, static_cast<uint32_t>(INT32_MIN)), -8},
        {"bit count 0", with16(14, 0), -8},
        {"bit count 33", with16(14, 33), -8},
        {"70000 colours", with32(32, 70000), -8},
        {"two planes", with16(12, 2), -2},
    };
    BarcodeReader reader;
    for (const auto& c : cases) {
        ASSERT_EQ(1, reader.ScanBarCodeFromBitmap(bitmap_));
        HGLOBAL block = BlockOf(c.bytes);
        EXPECT_EQ(c.status, reader.ScanBarCodeFromDIB(block)) << c.name;
        EXPECT_NE("", reader.LastError()) << c.name;
        EXPECT_EQ("", reader.GetBarString(1)) << c.name;
        EXPECT_EQ(c.bytes, BytesOf(block)) << c.name;
        EXPECT_EQ(nullptr, Platform::GlobalFree(block)) << c.name;
    }
}

// The record the engine gets from every source, on a page 621 pixels wide,
// so that no depth's row is a multiple of 4 bytes: a one-bit page as one
// bit, any other bitmap or file page as 24-bit colour, a DIB at its own depth
// (4- and 8-bit DIBs whose table is not the grey ramp as 8-bit grey levels),
// rows padded to 4 bytes. Each scan is one engine read that finds the symbol.
TEST_F(ReaderIntake, EverySourceHandsTheEngineItsPaddedRecord) {
    const OneBitImage page = Canvas(621, 200, {{Code39("ABC123"), 20, 20}});
    const Bitmap oneBit = ToBitmap(page, PixelFormat::Format1bppIndexed);
    auto bitmap = [&](PixelFormat format) {
        return [&page, format](BarcodeReader& r) {
            Bitmap bmp = ToBitmap(page, format);
            return r.ScanBarCodeFromBitmap(bmp);
        };
    };
    auto handle = [&](PixelFormat format) {
        return [&page, format](BarcodeReader& r) {
            const HBITMAP h = ToBitmap(page, format).GetHbitmap();
            const int32_t count = r.ScanBarCodeFromBitmap(h);
            VandrelBarcodeLib::Drawing::DeleteObject(h);
            return count;
        };
    };
    auto file = [&](Encoding encoding) {
        const std::string path = dir_.Path("page" + std::to_string(static_cast<int>(encoding)));
        WriteFile(path, Encode(page, encoding));
        return [path](BarcodeReader& r) { return r.ScanBarCode(path); };
    };
    auto memory = [&](Encoding encoding) {
        const std::vector<uint8_t> bytes = Encode(page, encoding);
        return [bytes](BarcodeReader& r) { return r.ScanBarCodeFromMemory(bytes.data(), bytes.size()); };
    };
    auto dibBytes = [&](uint16_t bits, bool whiteFirst) {
        DibLayout layout;
        layout.bitCount = bits == 16 ? 24 : bits;
        layout.whiteFirst = whiteFirst;
        HGLOBAL block = Platform::MakePackedDib(oneBit, layout);
        std::vector<uint8_t> bytes = BytesOf(block);
        Platform::GlobalFree(block);
        return bits == 16 ? SixteenBitDib(bytes) : bytes;
    };
    auto dib = [&](uint16_t bits, bool whiteFirst = false) {
        const std::vector<uint8_t> bytes = dibBytes(bits, whiteFirst);
        return [bytes](BarcodeReader& r) {
            HGLOBAL block = BlockOf(bytes);
            const int32_t count = r.ScanBarCodeFromDIB(block);
            EXPECT_EQ(bytes, BytesOf(block)) << "the caller's block changed";
            EXPECT_EQ(nullptr, Platform::GlobalFree(block)) << "the block was left locked";
            return count;
        };
    };
    const struct {
        const char* name;
        std::function<int32_t(BarcodeReader&)> scan;
        const char* widthBytes;
        const char* bitsPixel;
    } cases[] = {
        {"1-bit bitmap", bitmap(PixelFormat::Format1bppIndexed), "80", "1"},
        {"4-bit bitmap", bitmap(PixelFormat::Format4bppIndexed), "1864", "24"},
        {"8-bit bitmap", bitmap(PixelFormat::Format8bppIndexed), "1864", "24"},
        {"16-bit bitmap", bitmap(PixelFormat::Format16bppGrayScale), "1864", "24"},
        {"24-bit bitmap", bitmap(PixelFormat::Format24bppRgb), "1864", "24"},
        {"32-bit bitmap", bitmap(PixelFormat::Format32bppRgb), "1864", "24"},
        {"32-bit ARGB bitmap", bitmap(PixelFormat::Format32bppArgb), "1864", "24"},
        {"1-bit handle", handle(PixelFormat::Format1bppIndexed), "80", "1"},
        {"8-bit handle", handle(PixelFormat::Format8bppIndexed), "1864", "24"},
        {"bilevel PNG file", file(Encoding::Png1), "80", "1"},
        {"grey PNG file", file(Encoding::PngGrey8), "1864", "24"},
        {"grey TIFF file", file(Encoding::TiffLzw), "1864", "24"},
        {"palette PNG file", file(Encoding::PngPalette), "1864", "24"},
        {"colour JPEG file", file(Encoding::Jpeg), "1864", "24"},
        {"grey PNG in memory", memory(Encoding::PngGrey8), "1864", "24"},
        {"colour JPEG in memory", memory(Encoding::Jpeg), "1864", "24"},
        {"1-bit DIB", dib(1), "80", "1"},
        {"4-bit DIB", dib(4), "312", "4"},
        {"8-bit DIB", dib(8), "624", "8"},
        {"16-bit DIB", dib(16), "1244", "16"},
        {"24-bit DIB", dib(24), "1864", "24"},
        {"32-bit DIB", dib(32), "2484", "32"},
        {"1-bit DIB, white first", dib(1, true), "80", "1"},
        {"4-bit DIB, white first", dib(4, true), "624", "8"},
        {"8-bit DIB, white first", dib(8, true), "624", "8"},
    };
    for (const auto& c : cases) {
        int32_t count = 0;
        const std::vector<Read> reads = Scan(c.scan, &count);
        SCOPED_TRACE(std::string(c.name) + ": " + Describe(reads));
        EXPECT_EQ(1u, Occurrences(trace_, "_KZReadBarCodeFromBitmap: Start\n"));
        EXPECT_EQ("621", TraceValue(trace_, "\tWidth = "));
        EXPECT_EQ(c.widthBytes, TraceValue(trace_, "\tWidth Bytes= "));
        EXPECT_EQ(c.bitsPixel, TraceValue(trace_, "\tBitsPixel = "));
        ASSERT_EQ(1, count);
        EXPECT_EQ("ABC123", reads[0].text);
    }
}

}  // namespace
