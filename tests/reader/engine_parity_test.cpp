// SPDX-License-Identifier: Apache-2.0
// With TryHarder off, the reader's results are the engine's own: every page
// (the bundled samples, and generated grey, colour, palette, one-bit and
// alpha pages at several thresholds) gives what the engine reads from the
// page's 24-bit lock (one-bit lock for one-bit pages), the intake the reader
// used before grey pages reached the engine as 8-bit records.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "BarcodeReader.h"
#include "reader_fixtures.h"
#include "zint.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::Color;
using VandrelBarcodeLib::Drawing::FrameDimension;
using VandrelBarcodeLib::Drawing::ImageLockMode;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Drawing::Rectangle;
using namespace readertest;

namespace {

// The engine's read of the current page through the 24-bit (or one-bit)
// lock, with the options the reader's last scan set on its session.
std::vector<testsupport::Found> EngineRead(BarcodeReader& reader, Bitmap& bmp) {
    // The reader must have scanned before this call, since the engine runs on that reader's
    // session and takes over the options left there. Calling it first would compare reads made
    // with different settings.
    const bool oneBit = bmp.PixelFormat() == PixelFormat::Format1bppIndexed;
    auto data = bmp.LockBits(Rectangle(0, 0, bmp.Width(), bmp.Height()), ImageLockMode::ReadOnly,
                             oneBit ? PixelFormat::Format1bppIndexed : PixelFormat::Format24bppRgb);
    // The pixels are copied, padding included, so the record can point at memory that stays valid
    // after UnlockBits and the bitmap is free again while the engine reads.
    std::vector<uint8_t> copy(static_cast<size_t>(data.Stride) * data.Height);
    std::memcpy(copy.data(), data.Scan0, copy.size());
    tagBITMAP record = {0, data.Width, data.Height, data.Stride, 1, static_cast<uint16_t>(oneBit ? 1 : 24), copy.data()};
    bmp.UnlockBits(data);
    return testsupport::ReadBitmap(reader.EngineSession(), &record, bmp.HorizontalResolution(), 1);
}

// Keeps bits 1 and 4 and swaps bits 2 and 8, so the engine's 2 becomes 8, its 8 becomes 2, and 5
// stays 5.
int32_t ReaderDirection(int engine) { return (engine & 5) | ((engine & 2) ? 8 : 0) | ((engine & 8) ? 2 : 0); }

// Scans the current page with the reader (TryHarder off) and with the
// engine alone; returns how many results both gave.
size_t ExpectEngineResults(Bitmap& bmp, int threshold, const std::string& what) {
    BarcodeReader reader;
    reader.MultipleRead = 1;
    reader.ColorThreshold = threshold;
    // The reader goes first: its scan puts the threshold and the other options on the session that
    // EngineRead uses two lines further down.
    const int32_t count = reader.ScanBarCodeFromBitmap(bmp);
    const std::vector<Read> reads = Results(reader, count);
    const std::vector<testsupport::Found> engine = EngineRead(reader, bmp);
    SCOPED_TRACE(what + " at threshold " + std::to_string(threshold) + "\nreader: " + Describe(reads) +
                 "\nengine: " + testsupport::Describe(engine));
    EXPECT_EQ(count, static_cast<int32_t>(engine.size()));
    // With different counts the loop would index past the shorter list. The mismatch is already
    // reported above, and 0 keeps this page out of the caller's total.
    if (reads.size() != engine.size()) return 0;
    for (size_t i = 0; i < reads.size(); i++) {
        const testsupport::Found& e = engine[i];
        EXPECT_EQ(reads[i].text, e.text);
        EXPECT_EQ(reads[i].type, e.type);
        EXPECT_EQ(reads[i].direction, ReaderDirection(e.direction));
        // The rectangle's Y is compared with the engine's bottom_right_y, not with top_left_y,
        // while the height is the difference of the two.
        const Rectangle rect(static_cast<int32_t>(e.top_left_x), static_cast<int32_t>(e.bottom_right_y),
                             static_cast<int32_t>(e.bottom_right_x - e.top_left_x),
                             static_cast<int32_t>(e.bottom_right_y - e.top_left_y));
        EXPECT_EQ(reads[i].rect, rect);
    }
    // Callers add these counts up, to show at the end that the agreement was about real reads.
    return reads.size();
}

// Three values sit at and right beside 128, where painted greys of 127, 128 and 129 would change
// sides if the reader and the engine differed by one level. 60 and 200 are far from it on either
// side.
const int kThresholds[] = {60, 127, 128, 129, 200};

// The picture with bars and spaces in the given colours.
Bitmap Paint(const OneBitImage& picture, PixelFormat format, Color bar, Color space) {
    // A set bit of the picture takes the bar colour and a clear one the space colour, so one page
    // can be drawn in any format and contrast.
    Bitmap bmp(picture.width(), picture.height(), format);
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++) bmp.SetPixel(x, y, picture.Get(x, y) ? bar : space);
    // EngineRead passes on the bitmap's own resolution, so it is fixed here and does not depend on
    // the default of a new bitmap.
    bmp.SetResolution(300, 300);
    return bmp;
}

Color Grey(uint8_t v) { return Color::FromRgb(v, v, v); }

}  // namespace

TEST(EngineParity, EverySamplePageReadsAsTheEngineReadsIt) {
    DIR* dir = opendir(BARCODE_SAMPLES_DIR);
    ASSERT_NE(dir, nullptr) << BARCODE_SAMPLES_DIR;
    std::vector<std::string> files;
    // The order of readdir does not matter, because each file is compared by itself. The ending is
    // matched in lower case only.
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".png" || name.substr(name.size() - 4) == ".tif"))
            files.push_back(name);
    }
    closedir(dir);
    // A wrong or nearly empty samples folder must fail here and not pass as a short loop.
    ASSERT_GE(files.size(), 10u);
    size_t read = 0;
    for (const std::string& name : files) {
        Bitmap bmp(std::string(BARCODE_SAMPLES_DIR) + "/" + name);
        for (int32_t page = 0; page < bmp.GetFrameCount(FrameDimension::Page); page++) {
            // The page must be selected before the comparison, since both the reader and the lock
            // in EngineRead work on the current page.
            bmp.SelectActiveFrame(FrameDimension::Page, page);
            for (int threshold : kThresholds)
                read += ExpectEngineResults(bmp, threshold, name + " page " + std::to_string(page + 1));
        }
    }
    EXPECT_GT(read, files.size());  // the comparison is not over empty reads
}

TEST(EngineParity, GeneratedPagesOfEveryKindReadAsTheEngineReadsThem) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_CODE128;
    symbol.data = "Parity-128";
    symbol.module_px = 3;
    const OneBitImage code128 = testsupport::RenderZint(symbol);
    // The canvas and the second symbol's place are computed from this image, so an empty one has
    // to stop the test here.
    ASSERT_GT(code128.width(), 0);
    const OneBitImage page = Canvas(code128.width() + 40, code128.height() + 160,
                                    {{code128, 20, 20}, {Code39("GREY39", 90), 20, code128.height()}});
    const struct {
        const char* name;
        PixelFormat format;
        Color bar, space;
    } painted[] = {
        {"8-bit grey", PixelFormat::Format8bppIndexed, Grey(90), Grey(170)},
        {"8-bit grey, bars at 128", PixelFormat::Format8bppIndexed, Grey(128), Grey(129)},
        {"8-bit grey, bars at 127", PixelFormat::Format8bppIndexed, Grey(127), Grey(128)},
        {"4-bit grey", PixelFormat::Format4bppIndexed, Grey(68), Grey(187)},
        {"16-bit grey", PixelFormat::Format16bppGrayScale, Grey(100), Grey(160)},
        {"24-bit colour", PixelFormat::Format24bppRgb, Color::FromRgb(200, 30, 40), Color::FromRgb(240, 240, 150)},
        {"24-bit colour near the threshold", PixelFormat::Format24bppRgb, Color::FromRgb(129, 128, 128),
         Color::FromRgb(130, 129, 129)},
        {"32-bit colour", PixelFormat::Format32bppRgb, Color::FromRgb(20, 60, 140), Color::FromRgb(250, 220, 200)},
        {"32-bit with alpha", PixelFormat::Format32bppArgb, Color::FromRgb(60, 60, 60), Color::White()},
        {"1-bit", PixelFormat::Format1bppIndexed, Color::Black(), Color::White()},
    };
    // Some settings put bars and spaces on the same side of the threshold, such as greys 90 and
    // 170 at 60. These may read as nothing, but the reader and the engine must still agree.
    size_t read = 0;
    for (const auto& p : painted) {
        Bitmap bmp = Paint(page, p.format, p.bar, p.space);
        for (int threshold : kThresholds) read += ExpectEngineResults(bmp, threshold, p.name);
    }
    // These pages come in through the image decoders instead of SetPixel, so palettes, alpha, JPEG
    // noise and inverted one-bit data are compared as files deliver them.
    const Encoding files[] = {Encoding::PngGrey8, Encoding::PngPalette, Encoding::PngRgba32, Encoding::Jpeg,
                              Encoding::TiffLzw, Encoding::Gif, Encoding::Png1Inverted};
    for (Encoding encoding : files) {
        const std::vector<uint8_t> bytes = Encode(page, encoding);
        Bitmap bmp = Bitmap::FromMemory(bytes.data(), bytes.size());
        for (int threshold : kThresholds) read += ExpectEngineResults(bmp, threshold, EncodingName(encoding));
    }
    // Ten painted and seven encoded pages at five thresholds make 85 comparisons. The bound leaves
    // room for settings that read nothing, but not for all of them doing so.
    EXPECT_GT(read, 20u);
}
