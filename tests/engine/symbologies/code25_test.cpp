// SPDX-License-Identifier: Apache-2.0
// Code 2 of 5 decoder: interleaved symbols rendered by zint and plain ones
// drawn by hand, read end to end; hand-built run arrays for the start test, the
// width classes, Tests A and B, the digit loop, the stop pattern, both quiet
// zones and the digit bound.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "decoder_fixture.h"
#include "draw_symbols.h"
#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

using testsupport::Code25InterleavedWidths;
using testsupport::Code25PlainWidths;
using testsupport::RunsFromWidths;
using testsupport::Session;
using testsupport::TraceLog;
using Runs = std::vector<uint16_t>;

namespace {

const uint32_t kQuiet = 20;  // quiet size of the direct calls
const uint32_t kRow = 10;
const int kLead = 60;        // leading white run of the hand-built lines

// Direct calls of the decoder on one forward row of the horizontal pass.
class Code25Runs : public testsupport::RowDecoderTest {
protected:
    void SetUp() override {
        RowDecoderTest::SetUp();
        AcceptAnyLength();
    }

    // Calls the decoder at run `index` as the dispatcher would.
    int Decode(const Runs& runs, uint16_t interleaved, uint32_t index = 1, uint32_t quiet = kQuiet) {
        _kz_init_results(session_.handle());
        Runs buffer = testsupport::DispatchedRuns(runs);
        const uint32_t length = static_cast<uint32_t>(buffer.size());
        uint32_t position = 0;
        for (uint32_t i = 0; i < index && i < length; i++) position += buffer[i];
        return _code25_check_for_barcode(session_.handle(), kRow, position, buffer.data(), index, length, quiet,
                                         interleaved);
    }
};

using Texts = std::vector<std::string>;

// An interleaved or plain symbol at narrow 10 / wide 30 behind the leading
// white run, with a trailing white run and one more bar when trail >= 0.
Runs Symbol(const std::string& digits, bool interleaved, int trail = 80, int narrow = 10, int wide = 30) {
    Runs runs = RunsFromWidths(
        kLead, interleaved ? Code25InterleavedWidths(digits, narrow, wide) : Code25PlainWidths(digits, narrow, wide),
        trail);
    if (trail >= 0) runs.push_back(static_cast<uint16_t>(narrow));
    return runs;
}

}  // namespace

TEST_F(Code25Runs, WidthClassesFollowTheStartPattern) {
    struct Row {
        Runs start;
        int lower, lower_middle, upper_middle, upper;
    };
    const Row rows[] = {
        {{2, 2, 2, 2}, 0, 2, 4, 8},         {{4, 4, 4, 4}, 0, 4, 8, 16},
        {{4, 4, 5, 5}, 1, 4, 9, 18},        {{5, 5, 5, 5}, 1, 5, 9, 20},
        {{10, 10, 10, 10}, 2, 11, 18, 40},  {{15, 15, 15, 15}, 4, 19, 25, 60},
        {{20, 20, 20, 20}, 6, 27, 32, 80},  {{24, 25, 25, 25}, 7, 37, 37, 99},
        {{50, 50, 50, 50}, 16, 75, 75, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("upper " + std::to_string(row.upper));
        Runs runs = {kLead};
        runs.insert(runs.end(), row.start.begin(), row.start.end());
        runs.insert(runs.end(), {90, 5});
        std::string trace;
        {
            TraceLog log(s());
            EXPECT_EQ(Decode(runs, 1), 0);
            trace = log.Text();
        }
        char line[200];
        std::snprintf(line, sizeof line,
                      "Upper Value = %d\nCode 25 Start Found: lower = %d, lower_midle = %d, higher_middle = %d, "
                      "upper = %d\n",
                      row.upper, row.lower, row.lower_middle, row.upper_middle, row.upper);
        EXPECT_NE(trace.find(line), std::string::npos) << trace;
    }
}

TEST_F(Code25Runs, SinglePrecisionMarginLetsTwelvePixelsBeWideAtUpperForty) {
    // Narrow 10: upper 40 and lower_middle 11, so a wide element must exceed 11.
    EXPECT_EQ(Decode(Symbol("1234", true, 80, 10, 12), 1), 1);
    EXPECT_EQ(Reported(), Texts{"1234"});
    EXPECT_EQ(Decode(Symbol("1234", true, 80, 10, 11), 1), 0);
    EXPECT_EQ(Reported(), Texts{});
}

TEST_F(Code25Runs, StartRunsMustMatchTheFirstBar) {
    struct Case {
        uint16_t first, neighbour;
        bool accepted;
    };
    const Case cases[] = {
        {10, 7, true},   {10, 13, true},  {10, 6, false},  {10, 14, false},
        {20, 14, true},  {20, 26, true},  {20, 13, false}, {20, 27, false},
        {4, 1, true},    {4, 7, true},    {4, 8, false},  // the tolerance is at least 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " next to " + std::to_string(c.neighbour));
        for (int k = 1; k < 4; k++) {
            Runs runs = {kLead, c.first, c.first, c.first, c.first, 90, 5};
            runs[1 + k] = c.neighbour;
            TraceLog log(s());
            Decode(runs, 1);
            EXPECT_EQ(log.Text().find("Upper Value") != std::string::npos, c.accepted) << "neighbour at " << k;
        }
    }
}

TEST_F(Code25Runs, ReadsEveryDigitInBothLayouts) {
    EXPECT_EQ(Decode(Symbol("0123456789", true), 1), 1);
    EXPECT_EQ(Reported(), Texts{"0123456789"});
    EXPECT_EQ(Decode(Symbol("9876543210", false), 0), 1);
    EXPECT_EQ(Reported(), Texts{"9876543210"});
    // At ratio 2 the wide elements still clear lower_middle.
    EXPECT_EQ(Decode(Symbol("4711", false, 80, 6, 12), 0), 1);
    EXPECT_EQ(Reported(), Texts{"4711"});
}

TEST_F(Code25Runs, DigitCountDecidesTheReport) {
    // Two digits pass every test and return 1, but too few are reported.
    EXPECT_EQ(Decode(Symbol("12", true), 1), 1);
    EXPECT_EQ(Reported(), Texts{});
    EXPECT_EQ(Decode(Symbol("12", false), 0), 1);
    EXPECT_EQ(Reported(), Texts{});
    EXPECT_EQ(Decode(Symbol("1234", true), 1), 1);
    EXPECT_EQ(Reported(), Texts{"1234"});
    // A plain symbol with an odd number of digits is refused.
    EXPECT_EQ(Decode(Symbol("12345", false), 0), 0);
    EXPECT_EQ(Reported(), Texts{});
}

TEST_F(Code25Runs, PairWhoseSpacesDoNotDecodeEndsWithNothing) {
    Runs runs = Symbol("1234", true);
    // Spaces of the second pair all narrow: its first digit reads, the second does not.
    for (int k = 0; k < 5; k++) runs[1 + 4 + 10 + 2 * k + 1] = 10;
    TraceLog log(s());
    EXPECT_EQ(Decode(runs, 1), 0);
    EXPECT_EQ(Reported(), Texts{});
    EXPECT_NE(log.Text().find("Read char 3\nRUNS = 10 10 10 10 10 \nTest A Failed\n"), std::string::npos)
        << log.Text();
}

TEST_F(Code25Runs, TestsAAndBGuardTheDigit) {
    // Plain "1234" at narrow 10, wide 30: upper 40, lower 2, lower_middle 11,
    // upper_middle 18. The first digit (1 = W N N N W) lies in runs 5 to 9.
    struct Case {
        const char* what;
        Runs elements;
        const char* line;
    };
    const Case cases[] = {
        {"one wide element", {30, 10, 10, 10, 10}, "Test A Failed\n"},
        {"second wide too narrow", {30, 10, 10, 10, 11}, "Test A Failed\n"},
        {"three wide elements", {30, 10, 30, 10, 30},
         "Test B Failed idx0 = 0, idx1 = 2, i = 4, runs[i] = 30, lower = 2, upper_middle = 18\n"},
        {"narrow as wide as a wide one", {16, 10, 16, 16, 10},
         "Test B Failed idx0 = 0, idx1 = 2, i = 3, runs[i] = 16, lower = 2, upper_middle = 18\n"},
        {"narrow not above lower", {30, 2, 10, 10, 30},
         "Test B Failed idx0 = 0, idx1 = 4, i = 1, runs[i] = 2, lower = 2, upper_middle = 18\n"},
        {"narrow above upper_middle", {30, 19, 10, 10, 30},
         "Test B Failed idx0 = 0, idx1 = 4, i = 1, runs[i] = 19, lower = 2, upper_middle = 18\n"},
        {"wide above upper", {41, 10, 10, 10, 30}, nullptr},  // the span pre-test refuses it silently
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs runs = Symbol("1234", false);
        for (size_t k = 0; k < 5; k++) runs[5 + k] = c.elements[k];
        TraceLog log(s());
        EXPECT_EQ(Decode(runs, 0), 0);
        EXPECT_EQ(Reported(), Texts{});
        const std::string trace = log.Text();
        if (c.line != nullptr)
            EXPECT_NE(trace.find(c.line), std::string::npos) << trace;
        else
            EXPECT_EQ(trace.find("RUNS = "), std::string::npos) << trace;
    }
    // Interleaved positions count in runs: the bars of a pair are 0, 2, 4, 6, 8.
    Runs runs = Symbol("1234", true);
    runs[5 + 4] = 30;  // a third wide bar in digit 1 (bars W N N N W)
    TraceLog log(s());
    EXPECT_EQ(Decode(runs, 1), 0);
    EXPECT_NE(log.Text().find("Test B Failed idx0 = 0, idx1 = 4, i = 8, runs[i] = 30, lower = 2"), std::string::npos)
        << log.Text();
}

TEST_F(Code25Runs, StopPatternIsWideNarrowNarrow) {
    struct Case {
        uint16_t bar, space, last;
        bool read;
    };
    const Case cases[] = {
        {30, 10, 10, true}, {12, 10, 10, true}, {11, 10, 10, false}, {41, 10, 10, false},
        {30, 2, 10, false}, {30, 10, 19, false}, {10, 10, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " " + std::to_string(c.space) + " " + std::to_string(c.last));
        Runs runs = Symbol("1234", true);
        const size_t stop = 1 + 4 + 20;
        runs[stop] = c.bar;
        runs[stop + 1] = c.space;
        runs[stop + 2] = c.last;
        EXPECT_EQ(Decode(runs, 1), c.read ? 1 : 0);
        EXPECT_EQ(Reported(), c.read ? Texts{"1234"} : Texts{});
    }
}

TEST_F(Code25Runs, TrailingQuietZone) {
    // Interleaved "1234": upper 40, quiet size 20.
    struct Case {
        const char* what;
        Runs tail;  // runs behind the stop pattern
        bool read;
    };
    const Case cases[] = {
        {"nothing behind the stop pattern", {}, true},
        {"last but one run shorter than the quiet size", {19, 10}, false},
        {"last but one run shorter than upper", {39, 10}, true},
        {"inner run at upper", {40, 10, 50, 10}, true},
        {"inner run shorter than upper", {39, 10, 50, 10}, false},
        {"inner run shorter than the quiet size", {19, 10, 50, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs runs = Symbol("1234", true, -1);
        runs.insert(runs.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Decode(runs, 1), c.read ? 1 : 0);
        EXPECT_EQ(Reported(), c.read ? Texts{"1234"} : Texts{});
    }
}

TEST_F(Code25Runs, LeadingQuietZoneMustSpanAnAverageDigit) {
    // "1234" interleaved at 10/30: start 40, two pairs of 180, stop 50 = 450
    // pixels, so the white run in front must be at least 450 / 4 = 112.
    for (uint16_t lead : {uint16_t{112}, uint16_t{111}}) {
        SCOPED_TRACE(lead);
        Runs runs = Symbol("1234", true);
        runs.insert(runs.begin(), {30, 10});  // a bar before the symbol, which now starts at index 3
        runs[2] = lead;
        EXPECT_EQ(Decode(runs, 1, 3), lead >= 112 ? 1 : 0);
        EXPECT_EQ(Reported(), lead >= 112 ? Texts{"1234"} : Texts{});
    }
    // At the first bar of the line the test is skipped.
    Runs runs = Symbol("1234", true);
    runs[0] = 0;
    EXPECT_EQ(Decode(runs, 1), 1);
    EXPECT_EQ(Reported(), Texts{"1234"});
}

TEST_F(Code25Runs, ShortAndUnevenArraysReadNothingOutside) {
    const Runs full = Symbol("1234", true);
    for (size_t n = 0; n < full.size(); n++) {
        SCOPED_TRACE(n);
        const Runs cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_EQ(Decode(cut, 1), n >= full.size() - 2 ? 1 : 0);
        EXPECT_EQ(Decode(cut, 0), 0);
    }
    // An even start index (never offered by the dispatcher) keeps within the count too.
    Runs plain = Symbol("12", false, -1);
    plain.insert(plain.begin(), 5);
    for (size_t n = 0; n <= plain.size(); n++) {
        const Runs cut(plain.begin(), plain.begin() + static_cast<long>(n));
        Runs buffer(cut);
        _code25_check_for_barcode(session_.handle(), kRow, 0, buffer.data(), 2, static_cast<uint32_t>(n), kQuiet, 0);
    }
}

TEST_F(Code25Runs, TextStopsAtTheBufferBound) {
    // 510 digits fill the text buffer but one and are read.
    const std::string longest(510, '7');
    EXPECT_EQ(Decode(Symbol(longest, true, 80, 2, 6), 1), 1);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0], longest);
    // Longer symbols end the digit loop at 511 digits, an odd count.
    EXPECT_EQ(Decode(Symbol(std::string(600, '7'), true, 80, 2, 6), 1), 0);
    EXPECT_EQ(Decode(Symbol(std::string(600, '7'), false, 80, 2, 6), 0), 0);
    EXPECT_EQ(Reported(), Texts{});
}

TEST_F(Code25Runs, TraceLinesOfARead) {
    Runs runs = Symbol("1234", true);
    TraceLog log(s());
    ASSERT_EQ(Decode(runs, 1), 1);
    const std::string expected =
        "Start of Code 2 of 5: 10 10 10 10\n"
        "Upper Value = 40\n"
        "Code 25 Start Found: lower = 2, lower_midle = 11, higher_middle = 18, upper = 40\n"
        "RUNS = 30 10 10 10 30 \nValue is 17\nRead char 1\n"
        "RUNS = 10 30 10 10 30 \nValue is 9\nRead char 2\n"
        "RUNS = 30 30 10 10 10 \nValue is 24\nRead char 3\n"
        "RUNS = 10 10 30 10 30 \nValue is 5\nRead char 4\n"
        "Check for stop pattern against 30 10 10\n"
        "Code25: Found 1234\n";
    EXPECT_EQ(log.Text().substr(0, expected.size()), expected);
    // Runs past the count show as 0 on the entry line.
    TraceLog short_log(s());
    Decode(Runs{kLead, 10, 10}, 1);
    EXPECT_EQ(short_log.Text(), "Start of Code 2 of 5: 10 0 0 0\n");
}

TEST(Code25Read, InterleavedByZintInEveryOrientation) {
    for (const std::string data : {"12345678", "0123456789", "4711"}) {
        for (int module : {2, 3}) {
            for (int rotate : {0, 90, 180, 270}) {
                SCOPED_TRACE(data + " module " + std::to_string(module) + " rotate " + std::to_string(rotate));
                testsupport::ZintSymbol symbol;
                symbol.symbology = BARCODE_C25INTER;
                symbol.data = data;
                symbol.module_px = module;
                symbol.rotate = rotate;
                std::string error;
                const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
                ASSERT_GT(image.width(), 0) << error;
                Session session;
                const auto found = testsupport::ReadImage(session.handle(), image);
                ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
                EXPECT_EQ(found[0].type, "CODE25");
                EXPECT_EQ(found[0].text, data);
            }
        }
    }
}

TEST(Code25Read, PlainLayoutOnlyWhenAsked) {
    for (const std::string data : {"1234", "90817263"}) {
        for (int rotate : {0, 90, 180, 270}) {
            SCOPED_TRACE(data + " rotate " + std::to_string(rotate));
            const testsupport::OneBitImage image = testsupport::DrawCode25Plain(data, 3, 8).Rotated(rotate);
            Session plain;
            plain.Set16(KZ_READ_CODE25_NI, 1);
            const auto found = testsupport::ReadImage(plain.handle(), image);
            ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
            EXPECT_EQ(found[0].type, "CODE25");
            EXPECT_EQ(found[0].text, data);

            Session by_default;
            EXPECT_TRUE(testsupport::ReadImage(by_default.handle(), image).empty());
        }
    }
}
