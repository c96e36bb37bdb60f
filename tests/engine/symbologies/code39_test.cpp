// SPDX-License-Identifier: Apache-2.0
// Code 39 decoder: symbols rendered by zint and drawn by the tests, read end
// to end; hand-built run arrays for the width limits, the pitch check, the
// unrecognised-character mark, the acceptance rules, the trailing quiet
// zone, the text buffer bound and the trace lines.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "code39_draw.h"
#include "decoder_fixture.h"
#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

using testsupport::OneBitImage;
using testsupport::Session;
using Runs = std::vector<uint16_t>;

namespace {

// Quiet size handed to the decoder in direct calls.
const uint32_t kQuiet = 20;
// Line number handed to the decoder in direct calls.
const uint32_t kRow = 10;

// Width string of a character sequence at ratio 2 ('1' narrow, '2' wide),
// with a narrow gap between characters. '?' is an undecodable character of
// normal pitch: three wide bars, which no Code 39 character has.
std::string WidthString(const std::string& chars) {
    std::string out;
    for (size_t i = 0; i < chars.size(); i++) {
        if (i > 0) out += '1';
        if (chars[i] == '?') {
            out += "212121111";
            continue;
        }
        for (char p : testsupport::Code39Pattern(chars[i])) out += p == 'w' ? '2' : '1';
    }
    return out;
}

// Runs of the characters at module_px per module behind a quiet zone of 40
// pixels. With trailing_px > 0 a white run of that length and one more bar
// follow, so that the white run lies inside the array the decoder sees.
Runs SymbolRuns(const std::string& chars, int module_px = 4, int trailing_px = 0) {
    std::string modules = std::string(static_cast<size_t>(40 / module_px), '0') +
                          testsupport::ModulesFromWidths(WidthString(chars));
    Runs runs = testsupport::RunsFromModules(modules, module_px);
    if (trailing_px > 0) {
        runs.push_back(static_cast<uint16_t>(trailing_px));
        runs.push_back(static_cast<uint16_t>(module_px));
    }
    return runs;
}

// Index of element e of character c (0-based) in a run array from SymbolRuns
// or Code39Runs with the first bar at index 1.
size_t Element(size_t c, size_t e) { return 1 + 10 * c + e; }

// Direct calls of the decoder on one forward row of the horizontal pass.
class Code39Runs : public ::testing::Test {
protected:
    // Calls the decoder at the first bar (index 1) as the dispatcher would:
    // the count trimmed to even, and nothing readable past it.
    int Decode(const Runs& runs) {
        testsupport::OnForwardRow(session_.state());
        Runs exact = testsupport::DispatchedRuns(runs);
        return _code39_check_for_barcode(session_.handle(), kRow, runs[0], exact.data(), 1,
                                         static_cast<uint32_t>(exact.size()), kQuiet);
    }

    void NeedStartStop(bool on) { session_.Set16(KZ_CODE39_NEED_START_STOP, on ? 1 : 0); }

    std::vector<std::string> Candidates() const {
        std::vector<std::string> out;
        const tagKZ_BARCODE_STATE* s = session_.state();
        for (int i = 0; i < s->candidate_count; i++) out.push_back(s->candidate_text[i]);
        return out;
    }

    // What the decoder reported: one text, or "" for no report.
    std::string Reported() const {
        const std::vector<std::string> c = Candidates();
        EXPECT_LE(c.size(), 1u);
        return c.empty() ? std::string() : c[0];
    }

    void Reset() { _kz_init_results(session_.handle()); }

    void StartTrace() {
        trace_path_ = ::testing::TempDir() + "code39_trace_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::remove(trace_path_.c_str());
        KZSetParameter(session_.handle(), KZ_LOG_FILE, const_cast<char*>(trace_path_.c_str()));
        ASSERT_NE(session_.state()->log_file, nullptr);
    }

    // The decoder's own lines of the trace since StartTrace.
    std::vector<std::string> StopTrace() {
        char empty[] = "";
        KZSetParameter(session_.handle(), KZ_LOG_FILE, empty);
        std::istringstream in(testsupport::ReadText(trace_path_));
        std::remove(trace_path_.c_str());
        std::vector<std::string> lines;
        const char* const kOwn[] = {"Min = ", "Check for barcode", "Next runs", "Found ", "Too many"};
        for (std::string line; std::getline(in, line);)
            for (const char* prefix : kOwn)
                if (line.rfind(prefix, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
        return lines;
    }

    Session session_;
    std::string trace_path_;
};

struct AcceptanceCase {
    const char* name;
    bool start_stop;
    const char* chars;
    int result;
    const char* reported;  // "" = nothing reported
};

// Default minimum length 4 is lowered to 1 here, so that the decoder's own
// rules are what decides.
const AcceptanceCase kAcceptance[] = {
    {"two data characters", true, "*AB*", 1, "AB"},
    {"one data character", true, "*A*", 0, ""},
    {"five read with one mark", true, "*A?B*", 1, "A~B"},
    {"four read with one mark", true, "*?B*", 0, ""},
    {"marks in a row", true, "*A??BC*", 1, "A~~BC"},
    {"no start character", true, "AB*CD*", 0, ""},
    {"no stop before the runs end", true, "*ABCD", 1, ""},
    {"star in the middle ends the symbol", true, "*ABCD*EFGH*", 1, ""},
    {"six without start/stop", false, "ABCDEF", 1, ""},
    {"seven without start/stop", false, "ABCDEFG", 1, "ABCDEFG"},
    {"stars are text without start/stop", false, "*ABCDE*", 1, "*ABCDE*"},
    {"mark without start/stop", false, "AB?DEFG", 1, "AB~DEFG"},
    {"three without start/stop", false, "ABC", 0, ""},
};

TEST_F(Code39Runs, AcceptanceRules) {
    session_.Set16(KZ_MIN_LENGTH, 1);
    for (const AcceptanceCase& c : kAcceptance) {
        SCOPED_TRACE(c.name);
        Reset();
        NeedStartStop(c.start_stop);
        EXPECT_EQ(Decode(SymbolRuns(c.chars)), c.result);
        EXPECT_EQ(Reported(), c.reported);
    }
}

TEST_F(Code39Runs, ReportsPositionOfTheSymbol) {
    const Runs runs = SymbolRuns("*CODE39*", 3);
    ASSERT_EQ(Decode(runs), 1);
    ASSERT_EQ(Reported(), "CODE39");
    uint32_t width = 0;
    for (size_t i = 1; i < runs.size(); i++) width += runs[i];
    const BARCODE_RECT& r = session_.state()->candidate_rect[0];
    EXPECT_EQ(r.top_left_x, runs[0]);
    EXPECT_EQ(r.bottom_right_x, static_cast<int32_t>(runs[0] + width));
    EXPECT_EQ(r.top_left_y, static_cast<int32_t>(kRow));
    EXPECT_EQ(r.bottom_right_y, static_cast<int32_t>(kRow));
}

TEST_F(Code39Runs, FewerThanNineRunsReadNothing) {
    Runs runs = SymbolRuns("*ABCD*");
    runs.resize(9);  // the leading white run and eight runs of the start character
    StartTrace();
    EXPECT_EQ(Decode(runs), 0);
    EXPECT_TRUE(StopTrace().empty());
    EXPECT_TRUE(Candidates().empty());
}

TEST_F(Code39Runs, TrailingQuietZone) {
    for (bool start_stop : {true, false}) {
        NeedStartStop(start_stop);
        const std::string chars = start_stop ? "*ABCDEFG*" : "ABCDEFG";
        const std::string text = "ABCDEFG";
        struct {
            int trailing;  // 0 = the runs end with the last bar
            bool reported;
        } cases[] = {{static_cast<int>(kQuiet) - 1, false}, {static_cast<int>(kQuiet), true}, {0, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(start_stop ? "start/stop" : "no start/stop") + ", trailing white " +
                         std::to_string(c.trailing));
            Reset();
            EXPECT_EQ(Decode(SymbolRuns(chars, 4, c.trailing)), 1);
            EXPECT_EQ(Reported(), c.reported ? text : "");
        }
    }
}

struct WidthCase {
    const char* name;
    int wide;        // wide width of every character; narrow is 10
    size_t chr;      // character of "*ABCDE*" that is changed
    size_t element;  // its element
    int value;       // new width
    const char* reported;
};

// The start character's widest element W gives min = W / 5 (1 when that is
// below 5) and max = 2 W for every character.
const WidthCase kWidths[] = {
    {"narrow space at min", 25, 2, 1, 5, "ABCDE"},
    {"narrow space below min", 25, 2, 1, 4, "A~CDE"},
    {"narrow bar below min", 25, 3, 4, 4, "AB~DE"},
    {"first bar is not tested", 25, 2, 0, 2, "ABCDE"},
    {"widest 24 gives min 1", 24, 2, 1, 1, "ABCDE"},
    {"widest 25 gives min 5", 25, 2, 1, 1, "A~CDE"},
    // The stop character ends the runs, so no pitch check stands in front of the limit.
    {"wide bar at max", 25, 6, 4, 50, "ABCDE"},
    {"wide bar above max", 25, 6, 4, 51, ""},
};

TEST_F(Code39Runs, WidthLimitsComeFromTheFirstCharacter) {
    for (const WidthCase& c : kWidths) {
        SCOPED_TRACE(c.name);
        Reset();
        Runs runs = testsupport::Code39Runs("*ABCDE*", 10, c.wide, 60);
        runs[Element(c.chr, c.element)] = static_cast<uint16_t>(c.value);
        EXPECT_EQ(Decode(runs), 1);
        EXPECT_EQ(Reported(), c.reported);
    }
}

TEST_F(Code39Runs, PitchCheckResynchronisesAfterSplitOrMergedBar) {
    // 'B' is nnwnnwnnw: elements 2, 5 and 8 wide.
    const Runs clean = testsupport::Code39Runs("*ABCDE*", 10, 25, 60);
    const size_t b = Element(2, 0);

    Runs split = clean;  // a white speck splits the wide bar 2 into 12 + 1 + 12
    split[b + 2] = 12;
    split.insert(split.begin() + static_cast<std::ptrdiff_t>(b + 3), {1, 12});

    Runs merged = clean;  // the narrow space 3 filled in: bars 2 and 4 become one
    merged[b + 2] = static_cast<uint16_t>(merged[b + 2] + merged[b + 3] + merged[b + 4]);
    merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(b + 3),
                 merged.begin() + static_cast<std::ptrdiff_t>(b + 5));

    Runs split_later = clean;  // a speck in the narrow bar 2 of the last data character, 'E'
    const size_t e = Element(5, 0);
    split_later[e + 2] = 4;
    split_later.insert(split_later.begin() + static_cast<std::ptrdiff_t>(e + 3), {2, 4});

    const struct {
        const char* name;
        const Runs& runs;
        const char* reported;
    } cases[] = {{"split", split, "A~CDE"}, {"merged", merged, "A~CDE"}, {"split in E", split_later, "ABCD~"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        EXPECT_EQ(Decode(c.runs), 1);
        EXPECT_EQ(Reported(), c.reported);
    }
}

TEST_F(Code39Runs, PitchCheckKeepsTheEarlierEndOnATie) {
    // 'C' is wnwnnwnnn: its last space and bar are narrow (10 + 10), so a
    // character 10 pixels too long ends exactly as far past the average pitch
    // as its bar end two runs earlier falls short of it.
    const struct {
        int growth;
        const char* found;  // characters the loop takes, in order
    } cases[] = {{9, "*ABCDE*"}, {10, "*AB~"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("wide bar of C grown by " + std::to_string(c.growth));
        Reset();
        Runs runs = testsupport::Code39Runs("*ABCDE*", 10, 25, 60);
        runs[Element(3, 0)] = static_cast<uint16_t>(runs[Element(3, 0)] + c.growth);
        StartTrace();
        EXPECT_EQ(Decode(runs), 1);
        std::string found;
        for (const std::string& line : StopTrace())
            if (line.rfind("Found char ", 0) == 0) found += line.substr(11);
        EXPECT_EQ(found.substr(0, std::string(c.found).size()), c.found);
    }
}

TEST_F(Code39Runs, EqualWidthsResolveToTheParityOfARealCharacter) {
    const struct {
        const char* name;
        uint16_t runs[9];
        char expected;
    } cases[] = {
        // Two wide elements of different parity: the last even one of the rest.
        {"all equal", {5, 5, 5, 5, 5, 5, 5, 5, 5}, 'U'},
        {"wide space 1, wide bar 4", {4, 10, 4, 4, 10, 4, 4, 4, 4}, 'X'},
        // Two of the same parity: the last odd one of the rest.
        {"wide spaces 1 and 3", {4, 10, 4, 10, 4, 4, 4, 4, 4}, '/'},
        {"wide bars 0 and 2", {10, 4, 10, 4, 4, 4, 4, 4, 4}, 'M'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Runs runs = testsupport::Code39Runs("*AXCD*", 4, 8, 40);
        for (size_t i = 0; i < 9; i++) runs[Element(2, i)] = c.runs[i];
        EXPECT_EQ(Decode(runs), 1);
        EXPECT_EQ(Reported(), std::string("A") + c.expected + "CD");
    }
}

TEST_F(Code39Runs, FullTextBufferEndsTheSymbol) {
    session_.Set16(KZ_MAX_LENGTH, 2000);
    const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    auto data = [&](size_t n) {
        std::string out;
        while (out.size() < n) out += chars[out.size() % chars.size()];
        return out;
    };
    for (bool start_stop : {true, false}) {
        NeedStartStop(start_stop);
        for (size_t n : {size_t(511), size_t(512), size_t(600)}) {
            SCOPED_TRACE(std::string(start_stop ? "start/stop, " : "no start/stop, ") + std::to_string(n) + " chars");
            Reset();
            const std::string text = data(n);
            EXPECT_EQ(Decode(testsupport::Code39Runs(start_stop ? "*" + text + "*" : text, 2, 4, 40)), 1);
            EXPECT_EQ(Reported(), n <= 511 ? text : "");
        }
    }
}

TEST_F(Code39Runs, TraceLines) {
    NeedStartStop(true);
    const Runs runs = testsupport::Code39Runs("*AB*", 2, 5, 40);
    StartTrace();
    EXPECT_EQ(Decode(runs), 1);
    const std::vector<std::string> lines = StopTrace();
    const std::vector<std::string> expected = {
        "Min = 1, Max = 10",
        "Check for barcode",
        "Next runs length = 40.... 2 5 2 2 5 2 5 2 2 ",
        "Found char *",
        "Next runs length = 40.... 5 2 2 2 2 5 2 2 5 ",
        "Found char A",
        "Next runs length = 40.... 2 2 5 2 2 5 2 2 5 ",
        "Found char B",
        "Next runs length = 40.... 2 5 2 2 5 2 5 2 2 ",
        "Found char *",
        "Next runs length = 40.... ",
    };
    EXPECT_EQ(lines, expected);

    // Without start/stop the text is traced before the length rule.
    NeedStartStop(false);
    const Runs plain = testsupport::Code39Runs("ABCDEF", 2, 5, 40);
    uint32_t end = plain[0];
    for (size_t i = 1; i < plain.size(); i++) end += plain[i];
    StartTrace();
    EXPECT_EQ(Decode(plain), 1);
    const std::vector<std::string> plain_lines = StopTrace();
    ASSERT_FALSE(plain_lines.empty());
    EXPECT_EQ(plain_lines.back(), "Found string ABCDEF at 10 40 " + std::to_string(end));

    // A first character that is not a start character.
    NeedStartStop(true);
    StartTrace();
    EXPECT_EQ(Decode(testsupport::Code39Runs("AB*", 2, 5, 40)), 0);
    const std::vector<std::string> failed = StopTrace();
    ASSERT_EQ(failed.size(), 6u);
    EXPECT_EQ(failed[3], "Found char A");
    EXPECT_EQ(failed[5], "Too many unkown characters in this barcode");
}

// ---- Whole reads --------------------------------------------------------

// Black pixels' bounding box, inclusive.
struct Box {
    int x0, y0, x1, y1;
};

Box BlackBox(const OneBitImage& image) {
    Box b{image.width(), image.height(), -1, -1};
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if (image.Get(x, y)) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Reads the image with default options and checks the one result: text,
// type, the direction in which a symbol turned clockwise by rotate is first
// read, and the rectangle in the engine's coordinates (x = column, y from
// the last row in memory). Rows give y = rows - memory row and the bars'
// span along x up to one past the last bar; columns give x = column and
// y = position along the column, from rows - 1 - lowest row up to one past
// the highest bar.
void ExpectRead(const OneBitImage& image, const std::string& text, int rotate) {
    Session session;
    int status = 0;
    const std::vector<testsupport::Found> found = testsupport::ReadImage(session.handle(), image, 300.0f, 0, &status);
    ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found) << " status " << status;
    const testsupport::Found& f = found[0];
    EXPECT_EQ(f.text, text);
    EXPECT_EQ(f.type, "CODE39");

    const Box b = BlackBox(image);
    const int h = image.height();
    const bool rows = rotate == 0 || rotate == 180;
    const int expected_direction = rotate == 0     ? KZ_DIR_ROWS_FORWARD
                                   : rotate == 180 ? KZ_DIR_ROWS_REVERSED
                                   : rotate == 270 ? KZ_DIR_COLUMNS_FORWARD
                                                   : KZ_DIR_COLUMNS_REVERSED;
    EXPECT_EQ(f.direction, expected_direction);
    const int tlx = static_cast<int>(f.top_left_x), tly = static_cast<int>(f.top_left_y);
    const int brx = static_cast<int>(f.bottom_right_x), bry = static_cast<int>(f.bottom_right_y);
    if (rows) {
        EXPECT_EQ(tlx, b.x0);
        EXPECT_EQ(brx, b.x1 + 1);
        EXPECT_GE(tly, h - b.y1);
        EXPECT_LE(bry, h - b.y0);
        EXPECT_LT(tly, bry);
    } else {
        EXPECT_EQ(tly, h - 1 - b.y1);
        EXPECT_EQ(bry, h - b.y0);
        EXPECT_GE(tlx, b.x0);
        EXPECT_LE(brx, b.x1);
        EXPECT_LT(tlx, brx);
    }
}

// Runs of one row of an image from its first black pixel to its last.
std::vector<int> RowWidths(const OneBitImage& image, int y) {
    std::vector<int> widths;
    int x = 0;
    while (x < image.width() && !image.Get(x, y)) x++;
    int last = image.width() - 1;
    while (last >= 0 && !image.Get(last, y)) last--;
    while (x <= last) {
        const bool black = image.Get(x, y);
        int w = 0;
        while (x <= last && image.Get(x, y) == black) {
            x++;
            w++;
        }
        widths.push_back(w);
    }
    return widths;
}

const char kAllData[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

TEST(Code39Draw, PatternsMatchZint) {
    for (const char* p = kAllData; *p != '\0'; p++) {
        SCOPED_TRACE(std::string("character '") + *p + "'");
        testsupport::ZintSymbol sym;
        sym.symbology = BARCODE_CODE39;
        sym.data = std::string(1, *p);
        sym.module_px = 1;
        std::string error;
        const OneBitImage image = testsupport::RenderZint(sym, &error);
        ASSERT_GT(image.width(), 0) << error;
        EXPECT_EQ(RowWidths(image, image.height() / 2), testsupport::Code39Widths(std::string("*") + *p + "*", 1, 2));
    }
}

struct ZintCase {
    std::string data;
    int module_px;
    int rotate;
};

class Code39Zint : public ::testing::TestWithParam<ZintCase> {};

TEST_P(Code39Zint, ReadsEndToEnd) {
    const ZintCase& c = GetParam();
    testsupport::ZintSymbol sym;
    sym.symbology = BARCODE_CODE39;
    sym.data = c.data;
    sym.module_px = c.module_px;
    sym.rotate = c.rotate;
    std::string error;
    const OneBitImage image = testsupport::RenderZint(sym, &error);
    ASSERT_GT(image.width(), 0) << error;
    ExpectRead(image, c.data, c.rotate);
}

std::vector<ZintCase> ZintCases() {
    std::vector<ZintCase> out;
    for (const char* data : {"CODE39", "AB12", "HELLO WORLD", "$12.50/+5%", kAllData})
        for (int module_px = 1; module_px <= 4; module_px++)
            for (int rotate : {0, 90, 180, 270}) out.push_back({data, module_px, rotate});
    return out;
}

std::string ZintCaseName(const ::testing::TestParamInfo<ZintCase>& info) {
    std::string name;
    for (char c : info.param.data) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_m" + std::to_string(info.param.module_px) + "_r" + std::to_string(info.param.rotate);
}

INSTANTIATE_TEST_SUITE_P(Corpus, Code39Zint, ::testing::ValuesIn(ZintCases()), ZintCaseName);

struct DrawnCase {
    int narrow_px;
    double ratio;
    int rotate;
};

class Code39Drawn : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(Code39Drawn, ReadsEndToEnd) {
    const DrawnCase& c = GetParam();
    const OneBitImage image = testsupport::DrawCode39("*CODE 39-DRAWN*", c.narrow_px, c.ratio).Rotated(c.rotate);
    ExpectRead(image, "CODE 39-DRAWN", c.rotate);
}

std::vector<DrawnCase> DrawnCases() {
    std::vector<DrawnCase> out;
    for (int narrow_px : {2, 3, 4})
        for (double ratio : {2.0, 2.25, 2.5, 2.75, 3.0})
            for (int rotate : {0, 90, 180, 270}) out.push_back({narrow_px, ratio, rotate});
    return out;
}

std::string DrawnCaseName(const ::testing::TestParamInfo<DrawnCase>& info) {
    return "n" + std::to_string(info.param.narrow_px) + "_ratio" +
           std::to_string(static_cast<int>(info.param.ratio * 100)) + "_r" + std::to_string(info.param.rotate);
}

INSTANTIATE_TEST_SUITE_P(Ratios, Code39Drawn, ::testing::ValuesIn(DrawnCases()), DrawnCaseName);

}  // namespace
