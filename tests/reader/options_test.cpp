// SPDX-License-Identifier: Apache-2.0
// Reader options: the defaults read back from a new session, the mapping of
// every field onto its engine parameter with the 16-bit cut and the exchanged
// direction bits, the moment options reach the engine, and the scan rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>

#include "BarcodeReader.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Drawing::Rectangle;

namespace {

// Checked at compile time, so a change that makes the reader copyable stops the build instead of
// failing a test.
static_assert(!std::is_copy_constructible_v<BarcodeReader> && !std::is_copy_assignable_v<BarcodeReader>,
              "a reader owns its session and must not be copied");

// Reads the parameter straight from the engine session, past the reader's own fields, so a test
// can tell what was set from what has arrived. The start value 0xBEEF is one no test here expects:
// if the call writes nothing, the comparison fails instead of passing by chance. Use it only for
// 16-bit parameters.
uint16_t Engine16(const BarcodeReader& reader, uint16_t param) {
    uint16_t value = 0xBEEF;
    KZGetParameter(reader.EngineSession(), param, &value);
    return value;
}

// The line jump needs its own helper because it is held in 32 bits: 70000 must come back whole,
// which a uint16_t could not hold. The -1 plays the part of 0xBEEF above.
int32_t EngineLineJump(const BarcodeReader& reader) {
    int32_t value = -1;
    KZGetParameter(reader.EngineSession(), KZ_LINE_JUMP, &value);
    return value;
}

// A scan that reads nothing but pushes the options, as every scan does.
void PushOptions(BarcodeReader& reader) { EXPECT_EQ(0, reader.ScanBarCodeFromDIB(nullptr)); }

// One row per option. The pointer to member lets a single loop read and write each option of
// whichever reader it is given.
struct Field {
    const char* name;
    int32_t BarcodeReader::*member;
    uint16_t param;  // 0: no engine parameter
    // What the field must hold in a reader just constructed.
    int32_t initial;
};

// Both table-driven tests below walk this list, so an option without a row here goes unchecked by
// them. PageNo is the one row with param 0: its default is tested, but there is nothing to look up
// in the engine.
const Field kFields[] = {
    {"LineJump", &BarcodeReader::LineJump, KZ_LINE_JUMP, 9},
    {"MinOccurrence", &BarcodeReader::MinOccurrence, KZ_MIN_OCCURRENCE, 2},
    {"PrefOccurrence", &BarcodeReader::PrefOccurrence, KZ_PREF_OCCURRENCE, 5},
    {"MultipleRead", &BarcodeReader::MultipleRead, KZ_MULTIPLE_READ, 0},
    {"NoiseReduction", &BarcodeReader::NoiseReduction, KZ_NOISE_REDUCTION, 0},
    {"Despeckle", &BarcodeReader::Despeckle, KZ_DESPECKLE, 0},
    {"QuietZoneSize", &BarcodeReader::QuietZoneSize, KZ_QUIET_ZONE_SIZE, 0},
    {"SkewTolerance", &BarcodeReader::SkewTolerance, KZ_SKEW_TOLERANCE, 0},
    {"PageNo", &BarcodeReader::PageNo, 0, 0},
    {"ReadCode39", &BarcodeReader::ReadCode39, KZ_READ_CODE39, 1},
    {"ReadCode128", &BarcodeReader::ReadCode128, KZ_READ_CODE128, 1},
    {"ReadCode25", &BarcodeReader::ReadCode25, KZ_READ_CODE25, 1},
    {"ReadCode25ni", &BarcodeReader::ReadCode25ni, KZ_READ_CODE25_NI, 0},
    {"AllowDuplicateValues", &BarcodeReader::AllowDuplicateValues, KZ_ALLOW_DUPLICATE_VALUES, 1},
    {"ReadEAN8", &BarcodeReader::ReadEAN8, KZ_READ_EAN8, 1},
    {"ReadEAN13", &BarcodeReader::ReadEAN13, KZ_READ_EAN13, 1},
    {"ReadUPCA", &BarcodeReader::ReadUPCA, KZ_READ_UPCA, 0},
    {"ReadUPCE", &BarcodeReader::ReadUPCE, KZ_READ_UPCE, 1},
    {"ReadCodabar", &BarcodeReader::ReadCodabar, KZ_READ_CODABAR, 1},
    {"ReadPatchCodes", &BarcodeReader::ReadPatchCodes, KZ_READ_PATCH_CODES, 0},
    {"ShowCheckDigit", &BarcodeReader::ShowCheckDigit, KZ_SHOW_CHECK_DIGIT, 0},
    {"Code39NeedStartStop", &BarcodeReader::Code39NeedStartStop, KZ_CODE39_NEED_START_STOP, 1},
    {"UseOverSampling", &BarcodeReader::UseOverSampling, KZ_USE_OVERSAMPLING, 0},
    {"ScanDirection", &BarcodeReader::ScanDirection, KZ_SCAN_DIRECTION, 15},
    {"ConvertUPCEToEAN13", &BarcodeReader::ConvertUPCEToEAN13, KZ_CONVERT_UPCE_TO_EAN13, 1},
    {"MinLength", &BarcodeReader::MinLength, KZ_MIN_LENGTH, 4},
    {"MaxLength", &BarcodeReader::MaxLength, KZ_MAX_LENGTH, 99},
    {"ColorThreshold", &BarcodeReader::ColorThreshold, KZ_COLOR_THRESHOLD, 128},
};

TEST(ReaderOptions, NewReaderHoldsTheEngineDefaults) {
    BarcodeReader reader;
    for (const Field& f : kFields) EXPECT_EQ(f.initial, reader.*(f.member)) << f.name;
    // With no scan run yet the result list is empty, and asking for entry 1 gives 0 and an empty
    // string.
    EXPECT_EQ(0, reader.GetBarStringPage(1));
    EXPECT_EQ("", reader.GetBarString(1));
}

// Every field gets a value of its own; each parameter must receive exactly
// its field's value, which catches swapped or missing parameter numbers.
TEST(ReaderOptions, EveryFieldReachesItsParameterAtTheNextScan) {
    BarcodeReader reader;
    int32_t value = 3;
    // Values follow the order of the table, starting at 3: LineJump gets 3, MinOccurrence 4, and
    // so on up to ColorThreshold with 30. Two of them are then replaced by values that suit their
    // option.
    for (const Field& f : kFields) reader.*(f.member) = value++;
    // 5 is bits 1 and 4, which the exchange leaves alone, so the plain comparison in the loop
    // below holds for this field too. A mask with only one of bits 2 and 8 would arrive changed
    // and fail there.
    reader.ScanDirection = 5;  // a valid mask; its exchange is checked below
    reader.SkewTolerance = 2;  // within the slant table
    // Nothing reaches the engine before the scan.
    EXPECT_EQ(9, EngineLineJump(reader));
    // The engine still has the default 4, although the field already holds 28.
    EXPECT_EQ(4, Engine16(reader, KZ_MIN_LENGTH));

    PushOptions(reader);
    for (const Field& f : kFields) {
        if (f.param == 0) continue;
        // The only row that has to be read back through the 32-bit helper.
        if (f.param == KZ_LINE_JUMP)
            EXPECT_EQ(reader.LineJump, EngineLineJump(reader)) << f.name;
        else
            EXPECT_EQ(reader.*(f.member), Engine16(reader, f.param)) << f.name;
    }
    // The fields are not read back from the engine after the scan.
    EXPECT_EQ(5, reader.ScanDirection);
}

TEST(ReaderOptions, SixteenBitOptionsArriveCutToTheirLowBits) {
    BarcodeReader reader;
    // 65540 is 65536 + 4, so the low 16 bits are 4; likewise 0x10080 keeps 0x80, which is 128.
    reader.MinLength = 65540;
    reader.ColorThreshold = 0x10080;
    // Cut to 16 bits this would arrive as 4464.
    reader.LineJump = 70000;  // 32 bits: not cut
    PushOptions(reader);
    EXPECT_EQ(4, Engine16(reader, KZ_MIN_LENGTH));
    EXPECT_EQ(128, Engine16(reader, KZ_COLOR_THRESHOLD));
    EXPECT_EQ(70000, EngineLineJump(reader));
}

// Bits 2 and 8 change places on the way to the engine, while 1 and 4 stay. So 3 (1 + 2) arrives as
// 9 (1 + 8) and 6 (2 + 4) as 12 (8 + 4); 10 and 15 hold both column bits and look unchanged.
TEST(ReaderOptions, ScanDirectionExchangesTheColumnBits) {
    const struct {
        int32_t reader;
        uint16_t engine;
    } cases[] = {{1, 1}, {2, 8}, {4, 4}, {8, 2}, {15, 15}, {3, 9}, {10, 10}, {6, 12}};
    for (const auto& c : cases) {
        BarcodeReader reader;
        reader.ScanDirection = c.reader;
        PushOptions(reader);
        EXPECT_EQ(c.engine, Engine16(reader, KZ_SCAN_DIRECTION)) << "ScanDirection " << c.reader;
    }
}

TEST(ReaderOptions, ChangesAfterAScanWaitForTheNextOne) {
    BarcodeReader reader;
    reader.ReadCode39 = 0;
    PushOptions(reader);
    EXPECT_EQ(0, Engine16(reader, KZ_READ_CODE39));
    reader.ReadCode39 = 1;
    reader.MaxLength = 20;
    // Assigning a field touches only the reader object. The engine keeps the 0 pushed by the scan
    // before, and the default 99 for MaxLength, until options are pushed again.
    EXPECT_EQ(0, Engine16(reader, KZ_READ_CODE39));
    EXPECT_EQ(99, Engine16(reader, KZ_MAX_LENGTH));
    PushOptions(reader);
    EXPECT_EQ(1, Engine16(reader, KZ_READ_CODE39));
    EXPECT_EQ(20, Engine16(reader, KZ_MAX_LENGTH));
}

// A column symbol whose text runs from the top of the picture down is read
// with the reader's bit 2 only; bit 8 (bottom to top) does not see it.
TEST(ReaderOptions, ScanDirectionSelectsWhatIsRead) {
    Bitmap down = readertest::ToBitmap(readertest::Code39("DOWN42", 90), PixelFormat::Format1bppIndexed);
    Bitmap across = readertest::ToBitmap(readertest::Code39("LEFT42", 0), PixelFormat::Format1bppIndexed);
    // Mask 5 covers both row directions and 10 both column directions, so each symbol is also
    // tried with the masks of the other axis. The direction found is in the reader's numbering: 2
    // for the column symbol, though that bit reaches the engine as 8.
    const struct {
        Bitmap* bmp;
        int32_t mask;
        int32_t found;  // 0 = nothing, else the direction reported
    } cases[] = {{&down, 2, 2}, {&down, 8, 0}, {&down, 5, 0}, {&down, 15, 2},
                 {&across, 1, 1}, {&across, 4, 0}, {&across, 10, 0}};
    for (const auto& c : cases) {
        BarcodeReader reader;
        reader.ScanDirection = c.mask;
        const int32_t count = reader.ScanBarCodeFromBitmap(*c.bmp);
        SCOPED_TRACE("mask " + std::to_string(c.mask) + ": " + readertest::Describe(readertest::Results(reader, count)));
        if (c.found == 0) {
            EXPECT_EQ(0, count);
        } else {
            // Must stop the test on a wrong count, since the next line asks for entry 1.
            ASSERT_EQ(1, count);
            EXPECT_EQ(c.found, reader.GetBarStringDirection(1));
        }
    }
}

TEST(ReaderOptions, ScanRectPassesCornersAndStaysUntilReset) {
    BarcodeReader reader;
    // Unlike the option fields, the rectangle reaches the engine at once: it is read back below
    // with no scan in between. Position and size become two corners, 10 + 100 = 110 and 20 + 50 =
    // 70.
    EXPECT_EQ(1, reader.SetScanRect(Rectangle(10, 20, 100, 50)));
    BARCODE_RECT stored{};
    KZGetParameter(reader.EngineSession(), KZ_SCAN_RECT, &stored);
    EXPECT_EQ(10, stored.top_left_x);
    EXPECT_EQ(20, stored.top_left_y);
    EXPECT_EQ(110, stored.bottom_right_x);
    EXPECT_EQ(70, stored.bottom_right_y);
    EXPECT_EQ(0, stored.direction);

    // A rectangle beside the symbol hides it from every later scan.
    Bitmap bmp = readertest::ToBitmap(readertest::Code39("RECT11"), PixelFormat::Format1bppIndexed);
    EXPECT_EQ(0, reader.ScanBarCodeFromBitmap(bmp));
    // The second scan shows that the rectangle is not used up by the first.
    EXPECT_EQ(0, reader.ScanBarCodeFromBitmap(bmp));
    // An X of -1 lifts the restriction, and the same bitmap then gives its symbol.
    reader.SetScanRect(Rectangle(-1, 0, 0, 0));
    EXPECT_EQ(1, reader.ScanBarCodeFromBitmap(bmp));
    EXPECT_EQ("RECT11", reader.GetBarString(1));
}

// Counts the open file descriptors of this process through Linux's /proc. The directory being
// listed is itself open and counted, but equally in each call, so only the difference between two
// calls means anything.
size_t OpenDescriptors() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(ReaderOptions, ClosesAnOpenTraceLogWhenDestroyed) {
    readertest::TempDir dir;
    const std::string path = dir.Path("trace.txt");
    // Taken before the reader exists, so that a log left open shows up as one descriptor more.
    const size_t before = OpenDescriptors();
    {
        BarcodeReader reader;
        // Set on the session directly, as the reader's option table has no field for it. The path
        // is declared outside the block and so outlives the reader that logs to it.
        KZSetParameter(reader.EngineSession(), KZ_LOG_FILE, const_cast<char*>(path.c_str()));
        Bitmap bmp = readertest::ToBitmap(readertest::Code39("TRACE1"), PixelFormat::Format1bppIndexed);
        reader.ScanBarCodeFromBitmap(bmp);
    }
    // The block has ended, so the reader's destructor has run. Compare here, before the trace is
    // opened for reading.
    EXPECT_EQ(before, OpenDescriptors());
    const std::vector<uint8_t> text = readertest::ReadFile(path);
    const std::string trace(text.begin(), text.end());
    // Shows that the log was really in use; without this the descriptor counts would also match if
    // no trace had ever been opened.
    EXPECT_NE(std::string::npos, trace.find("_KZReadBarCodeFromBitmap: End")) << trace.substr(0, 200);
}

}  // namespace
