// SPDX-License-Identifier: Apache-2.0
// Codabar decoder: symbols rendered by zint read end to end in every
// orientation; hand-built run arrays for the start, data and stop groups, the
// step back onto the stop character, the width limits, the trailing quiet
// zone, the text bound and the trace lines.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "decoder_fixture.h"
#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

using testsupport::Session;
using testsupport::TraceLog;
using Runs = std::vector<uint16_t>;
using Texts = std::vector<std::string>;

namespace {

const uint32_t kQuiet = 20;
const uint32_t kRow = 10;
const int kLead = 60;

// Element widths of the characters the tests build, '1' narrow and '2' wide,
// bar first (EN 798).
std::string Pattern(char c) {
    switch (c) {
        case '1': return "1111221";
        case '2': return "1112112";
        case '3': return "2211111";
        case '4': return "1121121";
        case '$': return "1122111";
        case ':': return "2111212";
        case 'A': return "1122121";
        case 'B': return "1212112";
        case 'C': return "1112122";
        case 'D': return "1112221";
        default: return "";
    }
}

// Runs of a character sequence at module_px per module with narrow gaps,
// behind a white run of kLead. With trail >= 0 a white run of that length and
// one more bar follow.
Runs SymbolRuns(const std::string& chars, int module_px = 3, int trail = 80) {
    std::string widths;
    for (size_t i = 0; i < chars.size(); i++) {
        if (i > 0) widths += '1';
        widths += Pattern(chars[i]);
    }
    Runs runs = testsupport::RunsFromModules(testsupport::ModulesFromWidths(widths), module_px);
    runs[0] = kLead;
    if (trail >= 0) {
        runs.push_back(static_cast<uint16_t>(trail));
        runs.push_back(static_cast<uint16_t>(module_px));
    }
    return runs;
}

// Index of element e of character c in a run array from SymbolRuns.
size_t Element(size_t c, size_t e) { return 1 + 8 * c + e; }

class CodabarRuns : public testsupport::RowDecoderTest {
protected:
    void SetUp() override {
        RowDecoderTest::SetUp();
        AcceptAnyLength();
    }

    // Calls the decoder at the first bar as the dispatcher would.
    int Decode(const Runs& runs, uint32_t quiet = kQuiet) {
        _kz_init_results(session_.handle());
        Runs buffer = testsupport::DispatchedRuns(runs);
        return _codabar_check_for_barcode(session_.handle(), kRow, buffer.empty() ? 0 : buffer[0], buffer.data(), 1,
                                          static_cast<uint32_t>(buffer.size()), quiet);
    }
};

}  // namespace

TEST_F(CodabarRuns, StartAndStopCharactersReadInLowerCase) {
    struct Case {
        const char* chars;
        const char* text;
    };
    const Case cases[] = {
        {"A1234B", "a1234n"}, {"B4321C", "b4321*"}, {"C$:$D", "c$:$e"},
        {"D12A", "d12t"},  // stop A: its two widest elements are '$'
        {"A1234A", "a1234t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(Decode(SymbolRuns(c.chars)), 1);
        EXPECT_EQ(Reported(), Texts{c.text});
    }
}

TEST_F(CodabarRuns, StopReadAsDataIsFoundOneStepBack) {
    TraceLog log(s());
    EXPECT_EQ(Decode(SymbolRuns("A12A")), 1);
    EXPECT_EQ(Reported(), Texts{"a12t"});
    const std::string trace = log.Text();
    const size_t data = trace.find("Found char $\n");
    ASSERT_NE(data, std::string::npos) << trace;
    EXPECT_NE(trace.find("Count is 4\n", data), std::string::npos) << trace;
    EXPECT_NE(trace.find("Found char t\n", data), std::string::npos) << trace;
}

TEST_F(CodabarRuns, StartAloneStepsBackOntoItselfAsStop) {
    EXPECT_EQ(Decode(SymbolRuns("A")), 1);
    EXPECT_EQ(Reported(), Texts{"t"});
    // The store's default minimum length refuses the single character.
    s()->min_length = 4;
    EXPECT_EQ(Decode(SymbolRuns("A")), 1);
    EXPECT_EQ(Reported(), Texts{});
    // Nor is it reported when the gap behind it is no quiet zone.
    s()->min_length = 1;
    EXPECT_EQ(Decode(SymbolRuns("A", 3, 3)), 1);
    EXPECT_EQ(Reported(), Texts{});
}

TEST_F(CodabarRuns, WithoutStartOrStopNothingIsReported) {
    EXPECT_EQ(Decode(SymbolRuns("1234B")), 0);  // no start character
    EXPECT_EQ(Decode(SymbolRuns("A", 3, -1)), 1);  // its gap lies past the count
    EXPECT_EQ(Reported(), Texts{"t"});
    // Data but no stop within one step back.
    EXPECT_EQ(Decode(SymbolRuns("A12341")), 1);
    EXPECT_EQ(Reported(), Texts{});
    // Fewer than seven runs from the first bar.
    const Runs start = SymbolRuns("A", 3, -1);
    EXPECT_EQ(Decode(Runs(start.begin(), start.begin() + 7)), 0);
}

TEST_F(CodabarRuns, TrailingQuietZone) {
    for (int trail : {19, 20}) {
        SCOPED_TRACE(trail);
        EXPECT_EQ(Decode(SymbolRuns("A1234B", 3, trail)), 1);
        EXPECT_EQ(Reported(), trail >= 20 ? Texts{"a1234n"} : Texts{});
    }
    // The stop character ends the array: no trailing test.
    EXPECT_EQ(Decode(SymbolRuns("A1234B", 3, -1)), 1);
    EXPECT_EQ(Reported(), Texts{"a1234n"});
}

TEST_F(CodabarRuns, WidthLimitsComeFromTheStartCharacter) {
    struct Case {
        int module;
        size_t element;  // of the data character '1'
        uint16_t width;
        bool read;
    };
    const Case cases[] = {
        // Widest start run 6: min 1, max 12.
        {3, 1, 1, true},   {3, 1, 0, false}, {3, 5, 12, true}, {3, 5, 13, false},
        // Widest start run 26: min 5, max 52.
        {13, 1, 5, true},  {13, 1, 4, false}, {13, 5, 52, true}, {13, 5, 53, false},
        // The first bar of a character is never tested.
        {3, 0, 0, true},   {13, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.module) + ", element " + std::to_string(c.element) + " = " +
                     std::to_string(c.width));
        Runs runs = SymbolRuns("A1234B", c.module);
        runs[Element(1, c.element)] = c.width;
        EXPECT_EQ(Decode(runs), 1);
        EXPECT_EQ(Reported(), c.read ? Texts{"a1234n"} : Texts{});
    }
}

TEST_F(CodabarRuns, RunsOutOfLimitsAreTracedWithoutAMask) {
    Runs runs = SymbolRuns("A1B");
    runs[Element(1, 3)] = 13;  // above max 12
    TraceLog log(s());
    EXPECT_EQ(Decode(runs), 1);
    EXPECT_NE(log.Text().find("ch = FFFFFFFF, alt_ch = 0\n"), std::string::npos) << log.Text();
}

TEST_F(CodabarRuns, TraceLinesOfARead) {
    TraceLog log(s());
    ASSERT_EQ(Decode(SymbolRuns("A1B", 2)), 1);
    const std::string expected =
        "Start of Codabar\n"
        "Min = 1, Max = 8\n"
        "Check for barcode\n"
        "Next runs length = 26.... 2 2 4 4 2 4 2 \n"
        "ch = 68, alt_ch = 60\n"
        "Found char a\n"
        "Next runs length = 26.... 2 2 2 2 4 4 2 \n"
        "ch = 118, alt_ch = 18\n"
        "Found char 1\n"
        "Next runs length = 26.... 2 4 2 4 2 2 4 \n"
        "ch = A4, alt_ch = A0\n"
        "Count is 2\n"
        "ch = A4, alt_ch = A0\n"
        "Found char n\n";
    EXPECT_EQ(log.Text().substr(0, expected.size()), expected);
    // Only the runs below the count are listed: none behind a stop read as data.
    TraceLog tail(s());
    ASSERT_EQ(Decode(SymbolRuns("A1A", 2, -1)), 1);
    EXPECT_NE(tail.Text().find("Found char t\n"), std::string::npos);
    EXPECT_NE(tail.Text().find("Next runs length = 24.... \n"), std::string::npos) << tail.Text();
}

TEST_F(CodabarRuns, TextStopsAtTheBufferBound) {
    // Start, 509 data characters and the stop fill the buffer but the terminator.
    const std::string longest = "A" + std::string(509, '2') + "B";
    EXPECT_EQ(Decode(SymbolRuns(longest, 2)), 1);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0], "a" + std::string(509, '2') + "n");
    // A longer symbol ends the loop with no stop character in reach.
    EXPECT_EQ(Decode(SymbolRuns("A" + std::string(600, '2') + "B", 2)), 1);
    EXPECT_EQ(Reported(), Texts{});
}

TEST(CodabarRead, ZintSymbolsInEveryOrientation) {
    struct Case {
        const char* data;
        const char* text;
    };
    const Case cases[] = {
        {"A1234B", "a1234n"},
        {"B0123456789C", "b0123456789*"},
        {"C-$:/.+D", "c-$:/.+e"},
        {"D5678A", "d5678t"},
    };
    for (const Case& c : cases) {
        for (int module : {2, 3}) {
            for (int rotate : {0, 90, 180, 270}) {
                SCOPED_TRACE(std::string(c.data) + " module " + std::to_string(module) + " rotate " +
                             std::to_string(rotate));
                testsupport::ZintSymbol symbol;
                symbol.symbology = BARCODE_CODABAR;
                symbol.data = c.data;
                symbol.module_px = module;
                symbol.rotate = rotate;
                std::string error;
                const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
                ASSERT_GT(image.width(), 0) << error;
                Session session;
                const auto found = testsupport::ReadImage(session.handle(), image);
                ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
                EXPECT_EQ(found[0].type, "CODABAR");
                EXPECT_EQ(found[0].text, c.text);
            }
        }
    }
}
