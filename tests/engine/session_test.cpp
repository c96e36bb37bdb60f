// SPDX-License-Identifier: Apache-2.0
// Session defaults, the numbered parameters and the trace log switch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

using testsupport::Session;

namespace {

// A parameter number with its default. One test checks the values, another uses just the numbers
// to set each option, so a new 16-bit option added to the table is covered by both.
struct U16Default {
    uint16_t param;
    uint16_t value;
};

// Every 16-bit option of a fresh session.
const U16Default kU16Defaults[] = {
    {KZ_MIN_OCCURRENCE, 2},         {KZ_PARAM_5, 0},
    {KZ_MULTIPLE_READ, 0},          {KZ_SCAN_DIRECTION_INDEX, 0},
    {KZ_PREF_OCCURRENCE, 5},        {KZ_DESPECKLE, 0},
    {KZ_NOISE_REDUCTION, 0},        {KZ_QUIET_ZONE_SIZE, 0},
    {KZ_PARAM_13, 0},               {KZ_READ_CODE39, 1},
    {KZ_READ_EAN13, 1},             {KZ_READ_EAN8, 1},
    {KZ_READ_UPCA, 0},              {KZ_READ_UPCE, 1},
    {KZ_SHOW_CHECK_DIGIT, 0},       {KZ_CODE39_NEED_START_STOP, 1},
    {KZ_READ_CODE128, 1},           {KZ_READ_CODE25, 1},
    {KZ_COLOR_THRESHOLD, 128},      {KZ_READ_PATCH_CODES, 0},
    {KZ_SCAN_DIRECTION, 15},        {KZ_USE_OVERSAMPLING, 0},
    {KZ_MIN_LENGTH, 4},             {KZ_MAX_LENGTH, 99},
    {KZ_PARAM_33, 0},               {KZ_READ_CODABAR, 1},
    {KZ_CONVERT_UPCE_TO_EAN13, 1},  {KZ_SKEW_TOLERANCE, 0},
    {KZ_READ_CODE25_NI, 0},         {KZ_ALLOW_DUPLICATE_VALUES, 1},
    {KZ_SCAN_RECT_MAPPING, 0},      {KZ_MERGE_DISTANCE, 180},
};

// The process id keeps test processes that run at the same time from sharing a file.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + name + std::to_string(getpid());
}

}  // namespace

TEST(Session, FreshSessionReadsBackEveryDefault) {
    Session session;
    for (const U16Default& d : kU16Defaults) {
        SCOPED_TRACE("parameter " + std::to_string(d.param));
        // No default has this value, so a getter that writes nothing fails the comparison.
        uint16_t value = 0xBEEF;
        KZGetParameter(session.handle(), d.param, &value);
        EXPECT_EQ(value, d.value);
    }
    float f1 = 0, f2 = 0;
    int32_t line_jump = 0;
    KZGetParameter(session.handle(), KZ_PARAM_1, &f1);
    KZGetParameter(session.handle(), KZ_PARAM_2, &f2);
    KZGetParameter(session.handle(), KZ_LINE_JUMP, &line_jump);
    EXPECT_FLOAT_EQ(f1, 4.0f);
    EXPECT_FLOAT_EQ(f2, 1.5f);
    EXPECT_EQ(line_jump, 9);

    BARCODE_RECT rect;
    // Filled with a pattern that matches none of the expected fields, so all six must really be
    // written.
    std::memset(&rect, 0x55, sizeof rect);
    KZGetParameter(session.handle(), KZ_SCAN_RECT, &rect);
    EXPECT_EQ(rect.top_left_x, -1);
    EXPECT_EQ(rect.top_left_y, -1);
    EXPECT_EQ(rect.bottom_right_x, -1);
    EXPECT_EQ(rect.bottom_right_y, -1);
    EXPECT_EQ(rect.generation, 0);
    EXPECT_EQ(rect.direction, 0);

    // Texts are read differently from numbers: the caller passes the address of a char pointer and
    // the getter sets the pointer. An unset text is an empty string, not null.
    char* text = nullptr;
    KZGetParameter(session.handle(), KZ_LOG_FILE, &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    KZGetParameter(session.handle(), KZ_PARAM_14, &text);
    EXPECT_STREQ(text, "");

    const tagKZ_BARCODE_STATE* s = session.state();
    EXPECT_EQ(s->error_code, 0);
    EXPECT_EQ(s->result_count, 0);
    EXPECT_EQ(s->candidate_count, 0);
    EXPECT_EQ(s->log_file, nullptr);
    // Indexed by the size of the slant, 0 to 8. Entry 5, 0xD6, is the pattern the run extraction
    // tests walk through for slant +5.
    static const uint8_t kMasks[9] = {0x00, 0x01, 0x11, 0x25, 0x55, 0xD6, 0xDD, 0xFE, 0xFF};
    EXPECT_EQ(std::memcmp(s->skew_step_mask, kMasks, sizeof kMasks), 0);
    for (int i = 0; i < KZ_MAX_BARCODES; i++) {
        // ASSERT ends the test at the first bad slot instead of reporting every slot of the array.
        ASSERT_EQ(s->candidate_text[i], nullptr);
        ASSERT_EQ(s->candidate_type[i], nullptr);
    }
}

// Values are neither checked nor limited when set: even options that are 0 or 1 by default give
// back 40000. Each option is read back straight after it is set.
TEST(Session, EveryOptionIsStoredAsGiven) {
    Session session;
    for (const U16Default& d : kU16Defaults) {
        if (d.param == KZ_SCAN_DIRECTION_INDEX) continue;  // also changes the mask
        SCOPED_TRACE("parameter " + std::to_string(d.param));
        uint16_t in = 40000, out = 0;
        KZSetParameter(session.handle(), d.param, &in);
        KZGetParameter(session.handle(), d.param, &out);
        EXPECT_EQ(out, 40000);
    }
    // Negative, to show that the sign survives the round trip.
    int32_t jump = -7, jump_out = 0;
    KZSetParameter(session.handle(), KZ_LINE_JUMP, &jump);
    KZGetParameter(session.handle(), KZ_LINE_JUMP, &jump_out);
    EXPECT_EQ(jump_out, -7);
    float f = 2.25f, f_out = 0;
    KZSetParameter(session.handle(), KZ_PARAM_2, &f);
    KZGetParameter(session.handle(), KZ_PARAM_2, &f_out);
    EXPECT_FLOAT_EQ(f_out, 2.25f);
}

// Index 2 sets the mask to 1 << 2 = 4. Index 7 is stored but leaves the mask at 4, and setting the
// mask to 9 leaves the index at 7. The link works one way only, so the two values may disagree.
TEST(Session, DirectionIndexSetsTheMaskOnlyForZeroToThree) {
    Session session;
    session.Set16(KZ_SCAN_DIRECTION_INDEX, 2);
    EXPECT_EQ(session.Get16(KZ_SCAN_DIRECTION), 4);
    session.Set16(KZ_SCAN_DIRECTION_INDEX, 7);
    EXPECT_EQ(session.Get16(KZ_SCAN_DIRECTION_INDEX), 7);
    EXPECT_EQ(session.Get16(KZ_SCAN_DIRECTION), 4);
    session.Set16(KZ_SCAN_DIRECTION, 9);
    EXPECT_EQ(session.Get16(KZ_SCAN_DIRECTION_INDEX), 7);
}

TEST(Session, SkewToleranceWidensWithoutSign) {
    Session session;
    session.Set16(KZ_SKEW_TOLERANCE, 3);
    EXPECT_EQ(session.Get16(KZ_SKEW_TOLERANCE), 3);
    session.Set16(KZ_SKEW_TOLERANCE, 0xFFFF);
    // Read from the state because the field is wider than the parameter: in 16 bits 65535 and -1
    // look the same, but here a sign-extended value would show as -1.
    EXPECT_EQ(session.state()->skew_tolerance, 65535);
}

TEST(Session, UnknownNumbersChangeNothingAndWriteNothing) {
    Session session;
    tagKZ_BARCODE_STATE before;
    // A copy of the raw bytes, so the comparison at the end covers every field, including those no
    // parameter can read. Pointers are compared as addresses, not by what they point to.
    std::memcpy(&before, session.state(), sizeof before);
    // None of these numbers is in the table of options or used elsewhere in these tests. The same
    // variable serves set and get, so it must come out unchanged from both.
    for (uint16_t param : {0, 15, 30, 41, 1000}) {
        uint32_t value = 0xDEADBEEF;
        KZSetParameter(session.handle(), param, &value);
        KZGetParameter(session.handle(), param, &value);
        EXPECT_EQ(value, 0xDEADBEEFu) << "parameter " << param;
    }
    EXPECT_EQ(std::memcmp(&before, session.state(), sizeof before), 0);
}

TEST(Session, ScanRectIsCopiedWhole) {
    Session session;
    BARCODE_RECT in;
    // The comparison below is by bytes, so the fields not set here, generation and direction, need
    // a defined value too.
    std::memset(&in, 0, sizeof in);
    in.top_left_x = 10;
    in.top_left_y = 20;
    in.bottom_right_x = 110;
    in.bottom_right_y = 70;
    KZSetParameter(session.handle(), KZ_SCAN_RECT, &in);
    BARCODE_RECT out;
    KZGetParameter(session.handle(), KZ_SCAN_RECT, &out);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    // Initialising a session again brings back the defaults, so the rectangle returns to -1.
    KZInitBarCodeDLL(session.handle());
    KZGetParameter(session.handle(), KZ_SCAN_RECT, &out);
    EXPECT_EQ(out.top_left_x, -1);
}

TEST(Session, Param14StoresACopyAndItsLength) {
    Session session;
    char abc[] = "abc";
    KZSetParameter(session.handle(), KZ_PARAM_14, abc);
    // The caller may change or reuse its buffer after the call; the stored text must still start
    // with 'a'.
    abc[0] = 'X';
    char* text = nullptr;
    KZGetParameter(session.handle(), KZ_PARAM_14, &text);
    EXPECT_STREQ(text, "abc");
    // The length leaves out the terminating zero.
    EXPECT_EQ(session.state()->param14_length, 3);
}

// The limit is 259 characters, or 260 bytes with the terminating zero. A text of 260 characters is
// not cut to fit: the call changes nothing and the earlier "abc" stays.
TEST(Session, OverlongTextsAreRefusedWhole) {
    Session session;
    char abc[] = "abc";
    KZSetParameter(session.handle(), KZ_PARAM_14, abc);
    std::string fits(259, 'a');
    std::string too_long(260, 'b');
    KZSetParameter(session.handle(), KZ_PARAM_14, &too_long[0]);
    char* text = nullptr;
    KZGetParameter(session.handle(), KZ_PARAM_14, &text);
    EXPECT_STREQ(text, "abc");
    KZSetParameter(session.handle(), KZ_PARAM_14, &fits[0]);
    KZGetParameter(session.handle(), KZ_PARAM_14, &text);
    EXPECT_EQ(std::string(text), fits);
    EXPECT_EQ(session.state()->param14_length, 259);

    // An overlong log name would be a different, cut path: nothing is opened.
    std::string long_path = ::testing::TempDir() + std::string(300, 'x');
    // At least 300 characters long, whatever the temporary directory is.
    KZSetParameter(session.handle(), KZ_LOG_FILE, &long_path[0]);
    EXPECT_EQ(session.state()->log_file, nullptr);
}

TEST(Session, LogFileAppendsAcrossSessionsAndClosesOnEmptyName) {
    const std::string path = TempPath("trace_append_");
    // The log is opened for appending, so text left by an earlier run could satisfy the search
    // below.
    std::remove(path.c_str());
    // Each round uses a new session on the same path. The second one must add to the file and not
    // empty it.
    for (int run = 0; run < 2; run++) {
        Session session;
        KZSetParameter(session.handle(), KZ_LOG_FILE, const_cast<char*>(path.c_str()));
        ASSERT_NE(session.state()->log_file, nullptr);
        char* name = nullptr;
        KZGetParameter(session.handle(), KZ_LOG_FILE, &name);
        EXPECT_EQ(std::string(name), path);
        testsupport::OneBitImage blank(16, 16);
        // The content of the image does not matter: the read is there to write its start line to
        // the trace.
        testsupport::ReadImage(session.handle(), blank);
        char empty[] = "";
        // An empty name switches tracing off: the file is closed and the stored name is cleared.
        // Closing also writes out buffered text before the file is read below.
        KZSetParameter(session.handle(), KZ_LOG_FILE, empty);
        EXPECT_EQ(session.state()->log_file, nullptr);
        KZGetParameter(session.handle(), KZ_LOG_FILE, &name);
        EXPECT_STREQ(name, "");
    }
    const std::string text = testsupport::ReadText(path);
    const std::string start = "_KZReadBarCodeFromBitmap: Start\n";
    const size_t first = text.find(start);
    ASSERT_NE(first, std::string::npos);
    // Searching from first + 1 skips the match already found, so this needs a second start line,
    // one for each session.
    EXPECT_NE(text.find(start, first + 1), std::string::npos) << "second session did not append";
    std::remove(path.c_str());
}

// A failed open is not reported by the setter's caller-visible data except through the name: it
// reads back empty, as if no log had been asked for.
TEST(Session, UnopenableLogFileLeavesTracingOff) {
    Session session;
    // Opening a file for writing does not create missing directories, so this path cannot be
    // opened.
    char bad[] = "/nonexistent-dir/trace.log";
    KZSetParameter(session.handle(), KZ_LOG_FILE, bad);
    EXPECT_EQ(session.state()->log_file, nullptr);
    char* name = nullptr;
    KZGetParameter(session.handle(), KZ_LOG_FILE, &name);
    EXPECT_STREQ(name, "");
}

TEST(Session, FreeAcceptsNullAndInitReleasesHeldCopies) {
    KZFreeBarCodeSession(nullptr);
    // Returns 0 for a null session just as for a real one below, so the value does not tell the
    // two apart.
    EXPECT_EQ(KZInitBarCodeDLL(nullptr), 0);
    Session session;
    tagKZ_BARCODE_STATE* s = session.state();
    // Stands in for a stored candidate. The session owns these blocks from here on and the test
    // must not free them. Their bytes are never set, as only the pointers are checked.
    s->candidate_text[0] = static_cast<char*>(malloc(4));
    s->candidate_type[0] = static_cast<char*>(malloc(4));
    s->candidate_count = 1;
    s->result_count = 1;
    EXPECT_EQ(KZInitBarCodeDLL(session.handle()), 0);
    EXPECT_EQ(s->candidate_text[0], nullptr);
    EXPECT_EQ(s->candidate_type[0], nullptr);
    // No result is left pointing at a released text.
    EXPECT_EQ(s->result_count, 0);
    EXPECT_EQ(s->candidate_count, 0);
    // With the count back at 0, index 0 is out of range, so the query does not reach the released
    // candidate.
    EXPECT_EQ(KZGetBarCodeDirection(session.handle(), 0), -1);
}
