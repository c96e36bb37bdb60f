// SPDX-License-Identifier: Apache-2.0
// Two readers scanning at the same time on two threads give what each gives
// alone: nothing of a scan lives outside its reader and its images.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "BarcodeReader.h"
#include "PackedDib.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::PixelFormat;
namespace Platform = VandrelBarcodeLib::Platform;
using namespace readertest;

namespace {

// One reader's round of scans, all results in one description.
using Round = std::function<std::string(BarcodeReader&)>;

// All rounds share one reader, so anything a scan leaves behind in it shows up in the text of the
// next. The reader is created inside the call and thus belongs to the thread that runs it.
std::string RunRounds(const Round& round, int times) {
    BarcodeReader reader;
    reader.MultipleRead = 1;
    std::string all;
    for (int i = 0; i < times; i++) all += round(reader) + "\n";
    return all;
}

TEST(ReaderThreads, TwoReadersOnTwoThreadsReadAsOneAfterTheOther) {
    TempDir dir;
    const std::string tiff = dir.Path("pages.tif");
    // The blank middle page makes the scan go on past a page without results to reach PAGEC3.
    WriteMultiPageTiff(tiff, {Code39("PAGEA1"), OneBitImage(300, 200), Code39("PAGEC3", 90)});
    const std::string jpeg = dir.Path("page.jpg");
    WriteFile(jpeg, Encode(Canvas(600, 400, {{Code39("JPEG42"), 0, 0}, {Code39("DOWN77", 90), 420, 10}}), Encoding::Jpeg));
    const std::string png = dir.Path("page.png");
    WriteFile(png, Encode(Code39("PNG-55", 180), Encoding::PngPalette));
    const Bitmap source = ToBitmap(Canvas(500, 500, {{Code39("DIB123"), 0, 0}, {Code39("DIB456", 270), 360, 120}}),
                                   PixelFormat::Format24bppRgb);
    Platform::DibLayout layout;
    layout.bitCount = 8;
    Platform::HGLOBAL dib = Platform::MakePackedDib(source, layout);
    ASSERT_NE(nullptr, dib);

    const Round files = [&](BarcodeReader& reader) {
        std::string out;
        for (const std::string& path : {tiff, jpeg, png}) out += Describe(Results(reader, reader.ScanBarCode(path)));
        return out;
    };
    const Round memory = [&](BarcodeReader& reader) {
        // Each round scans its own clone, so source itself is never handed to a reader.
        Bitmap copy = source.Clone();
        std::string out = Describe(Results(reader, reader.ScanBarCodeFromBitmap(copy)));
        out += Describe(Results(reader, reader.ScanBarCodeFromDIB(dib)));
        return out;
    };

    const int kRounds = 4;
    // Both baselines are made before any thread starts, with the same number of rounds as the
    // threaded runs.
    const std::string filesAlone = RunRounds(files, kRounds);
    const std::string memoryAlone = RunRounds(memory, kRounds);
    // PAGEC3 and DIB456 must be in the baselines, or two equally poor reads would count as
    // agreement.
    ASSERT_NE(std::string::npos, filesAlone.find("PAGEC3"));
    ASSERT_NE(std::string::npos, memoryAlone.find("DIB456"));

    // Each thread writes only its own string, and the strings are read after both joins.
    std::string filesTogether, memoryTogether;
    std::thread a([&] { filesTogether = RunRounds(files, kRounds); });
    std::thread b([&] { memoryTogether = RunRounds(memory, kRounds); });
    a.join();
    b.join();
    EXPECT_EQ(filesAlone, filesTogether);
    EXPECT_EQ(memoryAlone, memoryTogether);
    // Freed only now, because the memory rounds use the block until their thread has been joined.
    Platform::GlobalFree(dib);
}

}  // namespace
