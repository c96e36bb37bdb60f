// SPDX-License-Identifier: Apache-2.0
// The read pipeline and the scan driver: trace lines, lines visited, passes,
// bad bitmap records, and the file entry points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"
#include "zint.h"

using testsupport::OneBitImage;
using testsupport::Session;

namespace {

// A session tracing into a temporary file, read back as text.
class TracedSession : public Session {
public:
    // Tests run in parallel processes: the process id keeps their files apart.
    TracedSession()
        : path_(::testing::TempDir() + "pipeline_trace_" + std::to_string(getpid()) + "_" +
                std::to_string(counter_++)) {
        // A file left under this name by an earlier process with the same id goes first, so its
        // lines cannot mix with this session's.
        std::remove(path_.c_str());
        KZSetParameter(handle(), KZ_LOG_FILE, const_cast<char*>(path_.c_str()));
    }
    // This body runs before the base class destructor. On POSIX, removing the name does not
    // disturb a stream that is still open on the file.
    ~TracedSession() { std::remove(path_.c_str()); }

    std::string Trace() {
        // The engine writes through a buffered stdio stream while the file is read back through a
        // separate one, so lines still in the buffer would be missing without this flush. Each
        // call returns the whole trace from the start.
        fflush(state()->log_file);
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // Tells apart the sessions of one process, as the process id tells apart the processes.
    static int counter_;
    std::string path_;
};
int TracedSession::counter_ = 0;

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Numbers of the lines read, from the "Runs for row" trace lines, in order.
std::vector<int> RowsRead(const std::string& trace) {
    // std::stoi stops at the first character that is not a digit, so "Runs for row 10 = 30" yields
    // 10. It throws if no number follows the key.
    std::vector<int> rows;
    const std::string key = "Runs for row ";
    for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1))
        rows.push_back(std::stoi(trace.substr(at + key.size())));
    return rows;
}

}  // namespace

TEST(ReadPipeline, TracesEveryStageOfAOneBitRead) {
    TracedSession session;
    session.Set16(KZ_SCAN_DIRECTION, 1);
    // 30 pixels need 4 bytes a row. Of the 20 rows only line k = 9 is read, which the trace
    // numbers 19 - 9 = 10, and a row without bars is one run of 30.
    OneBitImage image(30, 20);
    testsupport::ReadImage(session.handle(), image, 300.0f, 0);
    const std::string trace = session.Trace();
    const std::string head =
        "_KZReadBarCodeFromBitmap: Start\n\tWidth = 30\n\tHeight = 20\n\tWidth Bytes= 4\n\tPlanes = 1\n"
        "\tBitsPixel = 1\n\tResolution = 300.000000\n\tPhotometric = 0\n";
    EXPECT_EQ(trace.substr(0, head.size()), head);
    EXPECT_NE(trace.find("\n\nRuns for row 10 = 30 \n"), std::string::npos) << trace;
    const std::string tail = "_KZReadBarCodeFromBitmap: End\n";
    // The sizes are unsigned, so without this stop a trace shorter than the tail would wrap the
    // subtraction below and make substr throw.
    ASSERT_GE(trace.size(), tail.size());
    EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail);
    // One-bit pixels with photometric 0 need neither reduction nor inversion, and no noise limit
    // is set, so no optional stage may announce itself.
    EXPECT_EQ(Count(trace, "call"), 0);
}

// A 24-bit record forces the colour reduction and photometric 1 forces the inversion, so this read
// passes through the stages that the one-bit read skips.
TEST(ReadPipeline, TracesReductionInversionAndRelease) {
    TracedSession session;
    session.Set16(KZ_SCAN_DIRECTION, 1);
    std::vector<uint8_t> rgb(12 * 3 * 8, 0xFF);
    tagBITMAP bmp = {0, 8, 8, 24, 1, 24, rgb.data()};
    char** texts = nullptr;
    char** types = nullptr;
    EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), &bmp, 200.0f, &texts, &types, 1), 0);
    const std::string trace = session.Trace();
    const char* stages[] = {"_KZReadBarCodeFromBitmap: call _KZReduceColors\n", "Threshold = 384\n",
                            "_KZReadBarCodeFromBitmap: call _KZFixPhotoMetric\n",
                            "_KZReadBarCodeFromBitmap: call _KZFreeBitmap\n",
                            "_KZReadBarCodeFromBitmap: call free\n", "_KZReadBarCodeFromBitmap: End\n"};
    size_t at = 0;
    for (const char* stage : stages) {
        // Searching from the previous hit makes the order count: a stage that was traced only
        // before its predecessor is not found.
        const size_t found = trace.find(stage, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << stage << "\n" << trace;
        at = found;
    }
    // Whatever bitmap the stages worked on, the caller's record must end up pointing at the
    // caller's own buffer, not at one that was released.
    EXPECT_EQ(bmp.bmBits, rgb.data());
}

// Bits 1 and 4 select the horizontal pass, 2 and 8 the vertical one. Cleaning goes down the
// columns for a row read and along the rows for a column read, so mask 15, which selects both, has
// no single axis that suits it. _KZNoiseReduction itself accepts mask 15, so it is the pipeline
// that makes this choice.
TEST(ReadPipeline, NoiseReductionOnlyWhenOnePassIsSelected) {
    for (uint16_t mask : {15, 5, 1, 10}) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        TracedSession session;
        session.Set16(KZ_NOISE_REDUCTION, 3);
        session.Set16(KZ_SCAN_DIRECTION, mask);
        OneBitImage image(16, 16);
        testsupport::ReadImage(session.handle(), image);
        const bool expected = mask == 5 || mask == 1 || mask == 10;
        EXPECT_EQ(Count(session.Trace(), "call _KZNoiseReduction"), expected ? 1 : 0);
    }
}

TEST(ScanDriver, VisitsEveryLineJumpthLine) {
    struct Case {
        int32_t line_jump;
        std::vector<int> rows;
    };
    // 20 rows: k runs from 3 to 15 and the row number is 19 - k.
    const Case cases[] = {
        {9, {10}},
        {1, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4}},
        {5, {14, 9, 4}},
        // A line jump below 1 reads every line rather than none or forever.
        {0, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4}},
        {-3, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line jump " + std::to_string(c.line_jump));
        TracedSession session;
        session.Set16(KZ_SCAN_DIRECTION, 1);
        session.Set32(KZ_LINE_JUMP, c.line_jump);
        OneBitImage image(40, 20);
        testsupport::ReadImage(session.handle(), image);
        // The lines read are the multiples of the jump within the range of k. A jump of 5 takes k
        // = 5, 10 and 15, hence rows 14, 9 and 4; a jump of 9 takes only k = 9, as 18 is past the
        // end. The comparison also fixes the order, from high row numbers to low.
        EXPECT_EQ(RowsRead(session.Trace()), c.rows);
    }
}

TEST(ScanDriver, ReadsTheSlantsOfTheSkewTolerance) {
    struct Case {
        uint16_t tolerance;
        uint16_t mask;
        int lines_per_row;
    };
    // The two passes have their own numbers of slants: at tolerance 5 a horizontal line is read 17
    // times and a vertical one 15 times.
    const Case cases[] = {
        {0, 1, 1}, {1, 1, 3}, {5, 1, 17}, {1, 2, 1}, {2, 2, 5}, {5, 2, 15},
        // Above the table: read like the largest tolerance.
        {9, 1, 17}, {9, 2, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tolerance " + std::to_string(c.tolerance) + " mask " + std::to_string(c.mask));
        TracedSession session;
        session.Set16(KZ_SCAN_DIRECTION, c.mask);
        session.Set16(KZ_SKEW_TOLERANCE, c.tolerance);
        // The image is square so that either pass has just the line k = 9, and the number of trace
        // lines equals the number of slants.
        OneBitImage image(20, 20);  // one line read per pass with the default line jump
        testsupport::ReadImage(session.handle(), image);
        EXPECT_EQ(static_cast<int>(RowsRead(session.Trace()).size()), c.lines_per_row);
    }
}

TEST(ScanDriver, DirectionMaskSelectsPassesAndDirections) {
    struct Case {
        uint16_t mask;
        int lines;  // 30 rows (k = 9, 18) and 20 columns (k = 9)
        uint16_t last_axis;
        uint16_t last_direction;
    };
    // Nothing is found here, so each selected pass runs to its end and the state keeps the last
    // axis and direction tried. Mask 15 reads 2 rows and 1 column and ends with direction 8.
    const Case cases[] = {
        {1, 2, KZ_PASS_HORIZONTAL, 1}, {4, 2, KZ_PASS_HORIZONTAL, 4}, {5, 2, KZ_PASS_HORIZONTAL, 4},
        {10, 1, KZ_PASS_VERTICAL, 8},  {2, 1, KZ_PASS_VERTICAL, 2},   {15, 3, KZ_PASS_VERTICAL, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        TracedSession session;
        session.Set16(KZ_SCAN_DIRECTION, c.mask);
        OneBitImage image(20, 30);
        image.FillRect(5, 0, 3, 30, true);  // every line holds runs in both directions
        testsupport::ReadImage(session.handle(), image);
        // A line is traced once even if it is tried in two directions: mask 5 gives 2 lines, not
        // 4.
        EXPECT_EQ(static_cast<int>(RowsRead(session.Trace()).size()), c.lines);
        EXPECT_EQ(session.state()->pass_axis, c.last_axis);
        EXPECT_EQ(session.state()->line_direction, c.last_direction);
    }
    TracedSession none;
    none.Set16(KZ_SCAN_DIRECTION, 0);
    // A value the read is not expected to return, so a status that was never written cannot pass
    // for 0.
    int status = -99;
    testsupport::ReadImage(none.handle(), OneBitImage(20, 30), 300.0f, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(RowsRead(none.Trace()).empty());
}

TEST(ScanDriver, ShortPassesReturnAtOnce) {
    // Three rows: no horizontal line, but the vertical pass still reads columns.
    TracedSession session;
    OneBitImage image(20, 3);
    int status = -99;
    testsupport::ReadImage(session.handle(), image, 300.0f, 0, &status);
    EXPECT_EQ(status, 0);
    // The one line is column k = 9 of 20.
    EXPECT_EQ(RowsRead(session.Trace()).size(), 1u);
    EXPECT_EQ(session.state()->pass_axis, KZ_PASS_VERTICAL);
}

TEST(ReadPipeline, BadRecordsReturnTheirStatusWithoutReading) {
    Session session;
    std::vector<uint8_t> pixels(64, 0);
    // A marker address that is never dereferenced. It only shows whether a call wrote to the
    // out-parameters.
    char** texts = reinterpret_cast<char**>(0x1);
    char** types = reinterpret_cast<char**>(0x1);

    tagBITMAP planes = {0, 16, 8, 5, 2, 1, pixels.data()};
    EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), &planes, 300, &texts, &types, 0), KZ_ERR_PLANES);
    // The rounding, 5 to 8 bytes, is stored in the caller's own record, even though the call then
    // fails.
    EXPECT_EQ(planes.bmWidthBytes, 8) << "row length is rounded up before the planes test";

    EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), nullptr, 300, &texts, &types, 0), 0);
    // The record still has two planes, so a result of 0 shows that a null handle is caught before
    // the planes are looked at.
    EXPECT_EQ(KZReadBarCodeFromBitmap(nullptr, &planes, 300, &texts, &types, 0), 0);

    tagBITMAP null_bits = {0, 16, 8, 2, 1, 1, nullptr};
    EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), &null_bits, 300, &texts, &types, 0), 0);

    // Sizes that cannot describe an image read nothing.
    tagBITMAP zero_width = {0, 0, 8, 4, 1, 1, pixels.data()};
    tagBITMAP negative_height = {0, 16, -8, 4, 1, 1, pixels.data()};
    tagBITMAP narrow_stride = {0, 200, 8, 4, 1, 1, pixels.data()};  // 200 pixels do not fit 4 bytes
    // Rounding INT32_MAX up to a multiple of 4 would overflow a signed 32-bit value.
    tagBITMAP huge_stride = {0, 16, 8, INT32_MAX, 1, 1, pixels.data()};  // cannot be rounded up
    for (tagBITMAP* bmp : {&zero_width, &negative_height, &narrow_stride, &huge_stride})
        EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), bmp, 300, &texts, &types, 0), 0);
    EXPECT_EQ(texts, reinterpret_cast<char**>(0x1)) << "out-parameters are written only after a pass";

    // A tiny image and a zero or absurd resolution are read without trouble.
    OneBitImage tiny(1, 1);
    int status = -99;
    testsupport::ReadImage(session.handle(), tiny, 0.0f, 0, &status);
    EXPECT_EQ(status, 0);
    testsupport::ReadImage(session.handle(), OneBitImage(40, 40), -5.0f, 0, &status);
    EXPECT_EQ(status, 0);
    testsupport::ReadImage(session.handle(), OneBitImage(40, 40), 1e30f, 0, &status);
    EXPECT_EQ(status, 0);
}

TEST(ReadPipeline, OneBitPixelsAreInvertedInPlaceForPhotometricOne) {
    Session session;
    session.Set16(KZ_SCAN_DIRECTION, 1);
    OneBitImage image(16, 8);
    image.Set(0, 0, true);
    tagBITMAP bmp = image.Bitmap();
    char** texts = nullptr;
    char** types = nullptr;
    EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), &bmp, 300, &texts, &types, 1), 0);
    // The pixels stay inverted after the call. A caller that reads the same one-bit image again
    // with photometric 1 would therefore turn it back.
    EXPECT_FALSE(image.Get(0, 0));
    EXPECT_TRUE(image.Get(1, 0));
    // The caller receives pointers to the session's own arrays, not copies. They are set although
    // 8 rows are too few for line k = 9, unlike for the bad records above, which leave them alone.
    EXPECT_EQ(texts, session.state()->result_text);
    EXPECT_EQ(types, session.state()->result_type);
}

TEST(FileEntryPoints, HaveNoDecoderAndLeaveTheirOutputsAlone) {
    Session session;
    char** texts = reinterpret_cast<char**>(0x1);
    char** types = reinterpret_cast<char**>(0x1);
    // Upper, mixed and lower case extensions, a name without one, an empty name and a type of its
    // own must all give the same result.
    const char* names[] = {"SCAN.JPEG", "a.Tif", "b.gif", "c.tiff", "x", "", "photo.png"};
    for (const char* name : names) {
        std::string file = name;
        // The parameter is a pointer to writable characters, so each literal is first copied into
        // a string. For the empty name, &file[0] points at the terminator.
        EXPECT_EQ(KZReadBarCode(session.handle(), &file[0], nullptr, &texts, &types), -1) << name;
    }
    char file[] = "page.tif";
    char jpeg[] = "jpeg";
    EXPECT_EQ(KZReadBarCode(session.handle(), file, jpeg, &texts, &types), -1);
    EXPECT_EQ(KZReadBarCodeFromTiff(session.handle(), file, &texts, &types), -1);
    EXPECT_EQ(KZReadBarCodeFromJPEG(session.handle(), file, &texts, &types), -1);
    EXPECT_EQ(KZReadBarCodeFromPNG(session.handle(), file, &texts, &types), -1);
    EXPECT_EQ(KZReadBarCodeFromGIF(session.handle(), file, &texts, &types), -1);
    EXPECT_EQ(texts, reinterpret_cast<char**>(0x1));
    EXPECT_EQ(types, reinterpret_cast<char**>(0x1));
}

TEST(FileEntryPoints, CaseInsensitiveCompareFoldsOnlyAsciiLetters) {
    EXPECT_EQ(_kz_strcasecmp(".JPG", ".jpg"), 0);
    EXPECT_EQ(_kz_strcasecmp("", ""), 0);
    EXPECT_GT(_kz_strcasecmp("b", "A"), 0);
    EXPECT_LT(_kz_strcasecmp("a", "ab"), 0);
    // The result is the difference of the first bytes that differ, here at index 2: 101 - 103 =
    // -2.
    EXPECT_EQ(_kz_strcasecmp("jpeg", "jpg"), 'e' - 'g');
    // Bytes outside A-Z are compared as unsigned bytes, unfolded.
    EXPECT_EQ(_kz_strcasecmp("\xC4", "\xE4"), 0xC4 - 0xE4);
    // This is the check that needs unsigned bytes: 255 is above 'a', while as a signed char 0xFF
    // would be -1 and sort below it.
    EXPECT_GT(_kz_strcasecmp("\xFF", "a"), 0);
}

TEST(ScanDriver, AFindReadsTheNextNineLines) {
    // A Code 39 symbol two rows tall on rows 10 and 11: lines k = 9 and 10
    // find it, so lines 11 to 19 are read too before the line jump resumes.
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_CODE39;
    symbol.data = "AB12";
    symbol.height_px = 2;
    // Without a quiet zone of its own the symbol starts exactly where it is placed, and the 40
    // pixels on either side provide the white margin.
    symbol.quiet_px = 0;
    OneBitImage bars = testsupport::RenderZint(symbol);
    ASSERT_GT(bars.width(), 0);
    OneBitImage image = bars.PlacedOn(bars.width() + 80, 60, 40, 10);
    TracedSession session;
    session.Set16(KZ_SCAN_DIRECTION, 1);
    testsupport::ReadImage(session.handle(), image);
    std::vector<int> expected;
    // The find at k = 9 asks for lines up to 18 and the one at k = 10 extends that to 19. After
    // that only multiples of 9 are read, so 20 to 26 are skipped and 27 comes next. With 60 rows
    // the trace numbers line k as 59 - k.
    for (int k : {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 27, 36, 45, 54}) expected.push_back(59 - k);
    EXPECT_EQ(RowsRead(session.Trace()), expected);
}

// pass_axis keeps the axis of the last pass started, so it shows whether the vertical pass ran.
// With multiple read on, that extra pass must not add a second result for the same symbol.
TEST(ScanDriver, VerticalPassRunsAfterAFindOnlyWithMultipleRead) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_CODE39;
    symbol.data = "AB12";
    OneBitImage image = testsupport::RenderZint(symbol);
    ASSERT_GT(image.width(), 0);
    for (uint16_t multiple : {0, 1}) {
        SCOPED_TRACE("multiple read " + std::to_string(multiple));
        Session session;
        session.Set16(KZ_MULTIPLE_READ, multiple);
        const std::vector<testsupport::Found> found = testsupport::ReadImage(session.handle(), image);
        ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
        EXPECT_EQ(found[0].text, "AB12");
        EXPECT_EQ(session.state()->pass_axis, multiple ? KZ_PASS_VERTICAL : KZ_PASS_HORIZONTAL);
    }
}
