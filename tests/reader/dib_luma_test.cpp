// SPDX-License-Identifier: Apache-2.0
// Packed DIBs through their colour table: 4- and 8-bit DIBs whose table is
// not the grey ramp read as the picture they show, ramp tables keep the
// engine's index intake, and the luminance plane of every depth.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "BarcodeReader.h"
#include "LumaPlane.h"
#include "PackedDib.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Platform::DibLayout;
using VandrelBarcodeLib::Platform::HGLOBAL;
namespace Platform = VandrelBarcodeLib::Platform;
namespace Luma = VandrelBarcodeLib::Luma;
using namespace readertest;

namespace {

// Gives the rest of the line after the first occurrence of the label, or "" without one, so a
// missing trace entry fails the comparison instead of ending the test.
std::string TraceValue(const std::string& trace, const std::string& label) {
    const size_t at = trace.find(label);
    if (at == std::string::npos) return "";
    const size_t start = at + label.size();
    return trace.substr(start, trace.find('\n', start) - start);
}

}  // namespace

TEST(DibPalette, TablesOtherThanTheGreyRampReadThroughTheTable) {
    TempDir dir;
    const OneBitImage page = Canvas(620, 520, {{Code39("ABC123"), 20, 20}, {Code39("VERT99", 90), 420, 110}});
    const Bitmap bmp = ToBitmap(page, PixelFormat::Format1bppIndexed);
    // Carries the bottom-up ramp reads over to the white-first pass of the same depth. This works
    // only while the whiteFirst loop runs false before true.
    std::vector<Read> rampReads;
    for (uint16_t bits : {4, 8}) {
        for (bool whiteFirst : {false, true}) {
            for (bool topDown : {false, true}) {
                const std::string name = std::to_string(bits) + " bits" + (whiteFirst ? ", white first" : "") +
                                         (topDown ? ", top-down" : ", bottom-up");
                DibLayout layout;
                layout.bitCount = bits;
                layout.whiteFirst = whiteFirst;
                layout.topDown = topDown;
                HGLOBAL dib = Platform::MakePackedDib(bmp, layout);
                ASSERT_NE(nullptr, dib);
                BarcodeReader reader;
                reader.MultipleRead = 1;
                std::string trace;
                int32_t count = 0;
                {
                    // The capture lives in its own block, so it ends before the results are read,
                    // and the trace is copied out while it still exists.
                    TraceCapture capture(reader, dir.Path("trace.txt"));
                    count = reader.ScanBarCodeFromDIB(dib);
                    trace = capture.Text();
                }
                const std::vector<Read> reads = Results(reader, count);
                SCOPED_TRACE(name + ": " + Describe(reads));
                ASSERT_EQ(2, count);
                EXPECT_EQ("ABC123", reads[0].text);
                EXPECT_EQ("VERT99", reads[1].text);
                // The ramp keeps the engine's own intake of indexes; another
                // table gives it 8-bit grey levels of the same picture.
                EXPECT_EQ(whiteFirst ? "8" : std::to_string(bits), TraceValue(trace, "\tBitsPixel = "));
                if (!whiteFirst) {
                    if (!topDown) rampReads = reads;
                } else if (!topDown) {
                    // Only bottom-up is compared with bottom-up, since row order can move the
                    // lines on which a symbol is read. The size check keeps the index below inside
                    // both lists.
                    ASSERT_EQ(rampReads.size(), reads.size());
                    for (size_t i = 0; i < reads.size(); i++) EXPECT_EQ(rampReads[i].picture, reads[i].picture);
                }
                Platform::GlobalFree(dib);
            }
        }
    }
}

// The plane of a 4 x 2 DIB of each depth, rows top first whatever the DIB's order.
TEST(DibPalette, LuminancePlaneOfEveryDepth) {
    using Entry = std::array<uint8_t, 4>;  // blue, green, red, 0
    // The expected grey is the mean of blue, green and red, rounded down: 10, 20, 30 gives 20, and
    // 3, 3, 4 gives 3. In the short 4-bit table the bytes 0x01 0x2F are indexes 0, 1, 2 and 15;
    // index 15 has no entry and must give 255. At 16 bits, 0x7C00 is full red alone and gives 85,
    // while 0x4210 has 16 of 31 in each channel and gives 132.
    const struct Case {
        const char* name;
        uint16_t bits;
        std::vector<Entry> table;
        std::vector<uint8_t> top, bottom;  // the rows' bytes, picture top row first
        std::vector<uint8_t> topGrey, bottomGrey;
    } cases[] = {
        {"1 bit, black first", 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {0xB0}, {0x40},
         {255, 0, 255, 255}, {0, 255, 0, 0}},
        {"1 bit, white first", 1, {{255, 255, 255, 0}, {0, 0, 0, 0}}, {0xB0}, {0x40},
         {0, 255, 0, 0}, {255, 0, 255, 255}},
        {"4 bits, short table", 4, {{10, 20, 30, 0}, {255, 255, 255, 0}, {0, 0, 90, 0}}, {0x01, 0x2F}, {0x10, 0xF2},
         {20, 255, 30, 255}, {255, 20, 255, 30}},
        {"8 bits, inverted ramp", 8, {}, {0, 255, 100, 1}, {7, 7, 7, 7}, {255, 0, 155, 254}, {248, 248, 248, 248}},
        {"16 bits", 16, {}, {0xFF, 0x7F, 0x00, 0x00, 0x00, 0x7C, 0x1F, 0x00}, {0xE0, 0x03, 0x10, 0x42, 0, 0, 0, 0},
         {255, 0, 85, 85}, {85, 132, 0, 0}},
        {"24 bits", 24, {}, {10, 20, 30, 255, 255, 255, 0, 0, 0, 3, 3, 4}, {0, 0, 255, 1, 2, 3, 9, 9, 9, 0, 0, 0},
         {20, 255, 0, 3}, {85, 2, 9, 0}},
        {"32 bits", 32, {}, {10, 20, 30, 0, 255, 255, 255, 0, 0, 0, 0, 0, 3, 3, 4, 0},
         {0, 0, 255, 0, 1, 2, 3, 0, 9, 9, 9, 0, 0, 0, 0, 0}, {20, 255, 0, 3}, {85, 2, 9, 0}},
    };
    for (const Case& c : cases) {
        // The 8-bit case leaves its table empty and gets 256 falling greys here, so index 100 must
        // give 155.
        std::vector<Entry> table = c.table;
        if (c.bits == 8)
            for (int k = 0; k < 256; k++) table.push_back({uint8_t(255 - k), uint8_t(255 - k), uint8_t(255 - k), 0});
        std::vector<uint8_t> tableBytes;
        for (const Entry& e : table) tableBytes.insert(tableBytes.end(), e.begin(), e.end());
        // Rows are padded to 4 bytes: four pixels need 4 bytes at 1 and 4 bits, 8 at 16 bits and
        // 12 at 24 bits.
        const size_t stride = (c.bits * 4 + 31) / 32 * 4;
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? ", top-down" : ", bottom-up"));
            std::vector<uint8_t> rows(2 * stride, 0);
            // In a bottom-up DIB the picture's top row is stored last, so it goes into the second
            // row of the buffer. Bytes the case does not give stay zero as padding.
            std::memcpy(&rows[(topDown ? 0 : 1) * stride], c.top.data(), c.top.size());
            std::memcpy(&rows[(topDown ? 1 : 0) * stride], c.bottom.data(), c.bottom.size());
            // The record holds bare pointers into rows and tableBytes, so both must outlive the
            // DibPlane call.
            Luma::DibPixels dib;
            dib.bits = rows.data();
            dib.width = 4;
            dib.rows = 2;
            dib.stride = stride;
            dib.bitCount = c.bits;
            dib.topDown = topDown;
            dib.table = tableBytes.data();
            dib.entries = static_cast<uint32_t>(table.size());
            // The expected plane is the same for both row orders, top row first, and has 4 bytes
            // per row without padding.
            std::vector<uint8_t> want = c.topGrey;
            want.insert(want.end(), c.bottomGrey.begin(), c.bottomGrey.end());
            EXPECT_EQ(want, Luma::DibPlane(dib));
        }
    }
}
