// SPDX-License-Identifier: Apache-2.0
// The platform layer under the reader: bitmap objects from files and memory
// with pages, formats and resolution; pixel locks in the one-bit and 24-bit
// layouts; bitmap handles; global memory blocks; and the packed DIB builder.
#include <gtest/gtest.h>

#include <cstring>

#include "Drawing.h"
#include "GlobalMemory.h"
#include "PackedDib.h"
#include "reader_fixtures.h"

using namespace VandrelBarcodeLib::Drawing;
namespace Platform = VandrelBarcodeLib::Platform;
using readertest::Encode;
using readertest::Encoding;
using readertest::OneBitImage;

namespace {

uint32_t Read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool Dark(Color c) { return c.R + c.G + c.B < 384; }

TEST(ReaderPlatform, FilesDecodeWithTheirFormatSizeAndResolution) {
    OneBitImage picture(50, 30);
    picture.FillRect(3, 4, 10, 5, true);
    const struct {
        Encoding kind;
        PixelFormat format;
        float dpi;
    } cases[] = {
        {Encoding::TiffG4, PixelFormat::Format1bppIndexed, 300},   {Encoding::TiffMinIsBlack, PixelFormat::Format1bppIndexed, 300},
        {Encoding::Png1Inverted, PixelFormat::Format1bppIndexed, 300}, {Encoding::PngGrey8, PixelFormat::Format8bppIndexed, 300},
        {Encoding::PngRgba32, PixelFormat::Format32bppArgb, 300},  {Encoding::Jpeg, PixelFormat::Format32bppRgb, 300},
        {Encoding::TiffLzw, PixelFormat::Format8bppIndexed, 300},  {Encoding::Gif, PixelFormat::Format8bppIndexed, 96},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Encode(picture, c.kind);
        Bitmap bmp = Bitmap::FromMemory(bytes.data(), bytes.size());
        const std::string name = readertest::EncodingName(c.kind);
        EXPECT_EQ(1, bmp.GetFrameCount(FrameDimension::Page)) << name;
        EXPECT_EQ(50, bmp.Width()) << name;
        EXPECT_EQ(30, bmp.Height()) << name;
        EXPECT_EQ(c.dpi, bmp.HorizontalResolution()) << name;
        if (c.kind != Encoding::Gif) {
            EXPECT_EQ(c.format, bmp.PixelFormat()) << name;
        }
        // The same picture whatever the file's convention for black.
        EXPECT_TRUE(Dark(bmp.GetPixel(3, 4))) << name;
        EXPECT_FALSE(Dark(bmp.GetPixel(13, 4))) << name;
        EXPECT_FALSE(Dark(bmp.GetPixel(2, 4))) << name;
    }
}

TEST(ReaderPlatform, PagesAreSelectedOneAtATime) {
    readertest::TempDir dir;
    const std::string path = dir.Path("pages.tif");
    readertest::WriteMultiPageTiff(path, {OneBitImage(40, 10), OneBitImage(60, 20), OneBitImage(80, 30)}, 200);
    Bitmap bmp(path);
    ASSERT_EQ(3, bmp.GetFrameCount(FrameDimension::Page));
    EXPECT_EQ(40, bmp.Width());
    bmp.SelectActiveFrame(FrameDimension::Page, 2);
    EXPECT_EQ(80, bmp.Width());
    EXPECT_EQ(30, bmp.Height());
    EXPECT_EQ(200.0f, bmp.HorizontalResolution());
    bmp.SelectActiveFrame(FrameDimension::Page, 1);
    EXPECT_EQ(60, bmp.Width());
    EXPECT_THROW(bmp.SelectActiveFrame(FrameDimension::Page, 3), ArgumentException);
    EXPECT_THROW(bmp.SelectActiveFrame(FrameDimension::Page, -1), ArgumentException);
    EXPECT_EQ(60, bmp.Width());  // the current page stays
    bmp.Dispose();
    EXPECT_THROW(bmp.Width(), ArgumentException);
    bmp.Dispose();
}

TEST(ReaderPlatform, UnreadableSourcesThrowArgumentException) {
    readertest::TempDir dir;
    EXPECT_THROW(Bitmap(dir.Path("none.png")), ArgumentException);
    EXPECT_THROW(Bitmap(dir.Path("")), ArgumentException);
    const char text[] = "not an image at all";
    EXPECT_THROW(Bitmap::FromMemory(text, sizeof text), ArgumentException);
    EXPECT_THROW(Bitmap::FromMemory(text, 3), ArgumentException);
    EXPECT_THROW(Bitmap::FromMemory(nullptr, 0), ArgumentException);
    EXPECT_THROW(Bitmap(0, 5, PixelFormat::Format24bppRgb), ArgumentException);
    EXPECT_THROW(Bitmap(5, 5, PixelFormat::Undefined), ArgumentException);
    Bitmap bmp(4, 4, PixelFormat::Format1bppIndexed);
    EXPECT_THROW(bmp.GetPixel(4, 0), ArgumentException);
    EXPECT_THROW(bmp.SetPixel(0, -1, Color::Black()), ArgumentException);
}

// One-bit rows: leftmost pixel in the top bit, a set bit white (palette
// black, white), padding white, rows top first and a multiple of 4 apart.
TEST(ReaderPlatform, OneBitLocksUseTheBlackWhitePalette) {
    Bitmap bmp(10, 3, PixelFormat::Format1bppIndexed);
    bmp.SetPixel(0, 0, Color::Black());
    bmp.SetPixel(9, 0, Color::Black());
    bmp.SetPixel(1, 2, Color::FromRgb(60, 60, 60));
    BitmapData data = bmp.LockBits(Rectangle(0, 0, 10, 3), ImageLockMode::ReadOnly, PixelFormat::Format1bppIndexed);
    ASSERT_EQ(4, data.Stride);
    const auto* rows = static_cast<const uint8_t*>(data.Scan0);
    EXPECT_EQ(0x7F, rows[0]);
    EXPECT_EQ(0xBF, rows[1]);  // pixel 9 black, the six padding bits white
    EXPECT_EQ(0xFF, rows[4]);
    EXPECT_EQ(0xBF, rows[8]);
    EXPECT_THROW(bmp.LockBits(Rectangle(0, 0, 10, 3), ImageLockMode::ReadOnly, PixelFormat::Format1bppIndexed),
                 ArgumentException);
    bmp.UnlockBits(data);
    EXPECT_EQ(nullptr, data.Scan0);

    // A region, and a grey bitmap thresholded at mid-grey.
    Bitmap grey(20, 2, PixelFormat::Format8bppIndexed);
    grey.SetPixel(12, 1, Color::FromRgb(100, 100, 100));
    grey.SetPixel(13, 1, Color::FromRgb(200, 200, 200));
    data = grey.LockBits(Rectangle(8, 1, 8, 1), ImageLockMode::ReadOnly, PixelFormat::Format1bppIndexed);
    EXPECT_EQ(8, data.Width);
    EXPECT_EQ(1, data.Height);
    EXPECT_EQ(0xF7, static_cast<const uint8_t*>(data.Scan0)[0]);
    grey.UnlockBits(data);
    EXPECT_THROW(grey.LockBits(Rectangle(15, 0, 6, 1), ImageLockMode::ReadOnly, PixelFormat::Format24bppRgb),
                 ArgumentException);
    EXPECT_THROW(grey.LockBits(Rectangle(0, 0, 4, 1), ImageLockMode::ReadOnly, PixelFormat::Format8bppIndexed),
                 ArgumentException);
}

TEST(ReaderPlatform, TwentyFourBitLocksAreBlueGreenRed) {
    Bitmap bmp(3, 2, PixelFormat::Format32bppArgb);
    bmp.SetPixel(1, 1, Color::FromRgb(10, 20, 30));
    BitmapData data = bmp.LockBits(Rectangle(0, 0, 3, 2), ImageLockMode::ReadOnly, PixelFormat::Format24bppRgb);
    ASSERT_EQ(12, data.Stride);
    const auto* rows = static_cast<const uint8_t*>(data.Scan0);
    EXPECT_EQ(255, rows[0]);
    EXPECT_EQ(30, rows[12 + 3]);
    EXPECT_EQ(20, rows[12 + 4]);
    EXPECT_EQ(10, rows[12 + 5]);
    bmp.UnlockBits(data);
}

// Colour rows are gathered sixteen pixels a step where the processor can,
// the rest one by one: regions whose widths and offsets fall on and off that
// step give every pixel's own blue, green and red.
TEST(ReaderPlatform, TwentyFourBitLocksOfColourPagesKeepEveryPixel) {
    Bitmap bmp(41, 3, PixelFormat::Format24bppRgb);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 41; ++x)
            bmp.SetPixel(x, y, Color::FromRgb(static_cast<uint8_t>(x * 6 + y), static_cast<uint8_t>(255 - x * 5),
                                              static_cast<uint8_t>(x * 37 + y * 11)));
    const Rectangle regions[] = {Rectangle(0, 0, 41, 3), Rectangle(5, 1, 33, 2), Rectangle(3, 0, 16, 3),
                                 Rectangle(1, 2, 15, 1), Rectangle(0, 0, 32, 1)};
    for (const Rectangle& r : regions) {
        BitmapData data = bmp.LockBits(r, ImageLockMode::ReadOnly, PixelFormat::Format24bppRgb);
        ASSERT_EQ((r.Width * 3 + 3) / 4 * 4, data.Stride);
        const auto* rows = static_cast<const uint8_t*>(data.Scan0);
        for (int32_t y = 0; y < r.Height; ++y)
            for (int32_t x = 0; x < r.Width; ++x) {
                const Color c = bmp.GetPixel(r.X + x, r.Y + y);
                const uint8_t* p = rows + y * data.Stride + 3 * x;
                ASSERT_EQ(c.B, p[0]) << r.X << "," << r.Y << " " << r.Width << ": " << x << "," << y;
                ASSERT_EQ(c.G, p[1]) << r.X << "," << r.Y << " " << r.Width << ": " << x << "," << y;
                ASSERT_EQ(c.R, p[2]) << r.X << "," << r.Y << " " << r.Width << ": " << x << "," << y;
            }
        bmp.UnlockBits(data);
    }
}

TEST(ReaderPlatform, HandlesCopyThePageAndItsResolution) {
    Bitmap bmp(8, 8, PixelFormat::Format1bppIndexed);
    bmp.SetPixel(2, 3, Color::Black());
    bmp.SetResolution(150, 150);
    HBITMAP handle = bmp.GetHbitmap();
    bmp.SetPixel(4, 4, Color::Black());  // later changes do not reach the handle
    Bitmap back = Image::FromHbitmap(handle);
    EXPECT_EQ(PixelFormat::Format1bppIndexed, back.PixelFormat());
    EXPECT_EQ(150.0f, back.HorizontalResolution());
    EXPECT_EQ(Color::Black(), back.GetPixel(2, 3));
    EXPECT_EQ(Color::White(), back.GetPixel(4, 4));
    EXPECT_TRUE(DeleteObject(handle));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_THROW(Image::FromHbitmap(nullptr), ArgumentException);
}

TEST(ReaderPlatform, GlobalBlocksCountTheirLocks) {
    EXPECT_EQ(nullptr, Platform::GlobalAlloc(Platform::GHND, 0));
    Platform::HGLOBAL block = Platform::GlobalAlloc(Platform::GMEM_ZEROINIT, 10);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(10u, Platform::GlobalSize(block));
    auto* bytes = static_cast<uint8_t*>(Platform::GlobalLock(block));
    EXPECT_EQ(std::vector<uint8_t>(10, 0), std::vector<uint8_t>(bytes, bytes + 10));
    EXPECT_EQ(bytes, Platform::GlobalLock(block));
    EXPECT_EQ(block, Platform::GlobalFree(block));  // still locked: not freed
    EXPECT_TRUE(Platform::GlobalUnlock(block));
    EXPECT_FALSE(Platform::GlobalUnlock(block));
    EXPECT_FALSE(Platform::GlobalUnlock(block));
    EXPECT_EQ(nullptr, Platform::GlobalFree(block));
    EXPECT_EQ(nullptr, Platform::GlobalLock(nullptr));
    EXPECT_EQ(0u, Platform::GlobalSize(nullptr));
}

// Header, colour table and row order of built DIBs, as a driver lays them out.
TEST(ReaderPlatform, PackedDibsHaveTheDriverLayout) {
    Bitmap bmp(9, 2, PixelFormat::Format24bppRgb);
    bmp.SetPixel(0, 0, Color::Black());  // top-left corner
    bmp.SetResolution(300, 300);
    const struct {
        uint16_t bits;
        bool topDown;
        bool whiteFirst;
        uint32_t stride;
        uint32_t entries;
        uint8_t topLeftByte;  // first byte of the top row
    } cases[] = {{1, false, false, 4, 2, 0x7F}, {1, true, true, 4, 2, 0x80}, {4, false, false, 8, 16, 0x0F},
                 {8, true, true, 12, 256, 255}, {24, false, false, 28, 0, 0},  {32, true, false, 36, 0, 0}};
    for (const auto& c : cases) {
        Platform::DibLayout layout;
        layout.bitCount = c.bits;
        layout.topDown = c.topDown;
        layout.whiteFirst = c.whiteFirst;
        Platform::HGLOBAL dib = Platform::MakePackedDib(bmp, layout);
        ASSERT_NE(nullptr, dib) << c.bits;
        const auto* p = static_cast<const uint8_t*>(Platform::GlobalLock(dib));
        const size_t tableAt = 40, rowsAt = 40 + 4 * c.entries;
        EXPECT_EQ(rowsAt + 2 * c.stride, Platform::GlobalSize(dib)) << c.bits;
        EXPECT_EQ(40u, Read32(p));
        EXPECT_EQ(9u, Read32(p + 4));
        EXPECT_EQ(c.topDown ? static_cast<uint32_t>(-2) : 2u, Read32(p + 8)) << c.bits;
        EXPECT_EQ(c.bits, p[14]);
        EXPECT_EQ(0u, Read32(p + 16));
        EXPECT_EQ(300, static_cast<int>(static_cast<int32_t>(Read32(p + 24)) * 0.0254)) << c.bits;
        if (c.entries > 0) {
            EXPECT_EQ(c.whiteFirst ? 255 : 0, p[tableAt]) << c.bits;
            EXPECT_EQ(c.whiteFirst ? 0 : 255, p[tableAt + 4 * (c.entries - 1)]) << c.bits;
        }
        const uint8_t* top = p + rowsAt + (c.topDown ? 0 : c.stride);
        EXPECT_EQ(c.topLeftByte, top[0]) << c.bits << " bits";
        Platform::GlobalUnlock(dib);
        Platform::GlobalFree(dib);
    }
    Platform::DibLayout bad;
    bad.bitCount = 16;
    EXPECT_EQ(nullptr, Platform::MakePackedDib(bmp, bad));
}

}  // namespace
