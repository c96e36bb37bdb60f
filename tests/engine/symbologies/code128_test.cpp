// SPDX-License-Identifier: Apache-2.0
// Code 128 decoder: symbols drawn by zint read end to end in four orientations,
// and hand-built run arrays decoded directly for shifts, function characters,
// check characters, the stop, the trailing quiet zone and the text limit.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "decoder_fixture.h"
#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

namespace {

using testsupport::Found;
using testsupport::ModulesFromWidths;
using testsupport::RunsFromModules;
using testsupport::Session;

// Element widths in modules of symbol values 0 to 106, bar first (ISO/IEC 15417).
const char* const kWidths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                               // 100
};
static_assert(sizeof kWidths / sizeof kWidths[0] == 107, "one row per symbol value");

const int kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1 = 102;
const int kStartA = 103, kStartB = 104, kStartC = 105;
const int kModulePx = 3;
const uint32_t kQuietPx = 30;

// Check value of a start value followed by data values (not the check itself).
// A start value inside a symbol only selects a set: it takes no position.
int CheckValue(int start, const std::vector<int>& data) {
    long sum = start;
    long position = 0;
    for (int v : data)
        if (v < kStartA) sum += static_cast<long>(v) * ++position;
    return static_cast<int>(sum % 103);
}

// Set B values of a printable ASCII text.
std::vector<int> SetB(const std::string& text) {
    std::vector<int> values;
    for (char c : text) values.push_back(c - 32);
    return values;
}

// The runs of one line as the dispatcher hands them over: a leading quiet zone,
// start, the values as given (the check character included), stop, a trailing
// white run of trailing_modules and one more bar so that the white run counts.
std::vector<uint16_t> LineRuns(int start, const std::vector<int>& values, int trailing_modules = 12) {
    std::string widths = kWidths[start];
    for (int v : values) widths += kWidths[v];
    widths += kWidths[106];
    std::string modules = std::string(12, '0') + ModulesFromWidths(widths);
    modules += std::string(static_cast<size_t>(trailing_modules), '0') + "1";
    return RunsFromModules(modules, kModulePx);
}

// Values with their check character appended.
std::vector<int> WithCheck(int start, std::vector<int> data) {
    data.push_back(CheckValue(start, data));
    return data;
}

// A session that reads Code 128 only, with texts of any length accepted and a
// trace log in a temporary file.
class Code128Decode : public ::testing::Test {
protected:
    void SetUp() override {
        session_.Set16(KZ_MIN_LENGTH, 1);
        session_.Set16(KZ_MAX_LENGTH, 1000);
        log_path_ = ::testing::TempDir() + "code128_trace_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(log_path_.c_str());
        std::vector<char> name(log_path_.begin(), log_path_.end());
        name.push_back('\0');
        KZSetParameter(session_.handle(), KZ_LOG_FILE, name.data());
        ASSERT_NE(session_.state()->log_file, nullptr) << log_path_;
    }

    void TearDown() override {
        char empty[1] = {0};
        KZSetParameter(session_.handle(), KZ_LOG_FILE, empty);
        std::remove(log_path_.c_str());
    }

    // Decodes the symbol whose start character is run 1 of runs, handing over
    // an array of exactly the even count the dispatcher passes, so that a read
    // past it is caught by the address sanitizer.
    int Decode(const std::vector<uint16_t>& runs) {
        exact_ = testsupport::DispatchedRuns(runs);
        return _code128_check_for_barcode(session_.handle(), 50, runs[0], exact_.data(), 1,
                                          static_cast<uint32_t>(exact_.size()), kQuietPx);
    }

    // What the decoder wrote to the trace log so far.
    std::string Trace() {
        _kz_trace_flush(session_.handle());
        return testsupport::ReadText(log_path_);
    }

    // Starts a case of a table: an empty store, and trace lines counted from here.
    void NewCase() {
        _kz_init_results(session_.handle());
        trace_mark_ = Trace().size();
    }

    // The decoder's lines of the trace since the case began, without the store's lines.
    std::string DecoderTrace() {
        std::istringstream lines(Trace().substr(trace_mark_));
        std::string out;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Add barcode <", 0) != 0) out += line + "\n";
        return out;
    }

    // The one candidate the store holds, or an explanation when it holds another number.
    ::testing::AssertionResult HasOneCandidate(const std::string& text) {
        const tagKZ_BARCODE_STATE* s = session_.state();
        if (s->candidate_count != 1)
            return ::testing::AssertionFailure() << s->candidate_count << " candidates, expected one";
        if (text != s->candidate_text[0])
            return ::testing::AssertionFailure() << "candidate '" << s->candidate_text[0] << "', expected '" << text
                                                 << "'";
        if (std::string("CODE128") != s->candidate_type[0])
            return ::testing::AssertionFailure() << "type " << s->candidate_type[0];
        return ::testing::AssertionSuccess();
    }

    Session session_;
    std::string log_path_;
    std::vector<uint16_t> exact_;
    size_t trace_mark_ = 0;
};

// Symbols that must read: the text after the check character has been cut.
struct GoodCase {
    const char* name;
    int start;
    std::vector<int> data;  // the check character is appended
    std::string text;
};

const GoodCase kGoodCases[] = {
    {"one set B character", kStartB, {33}, "A"},
    {"set C pairs", kStartC, {12, 34}, "1234"},
    {"set C single digits keep their zero", kStartC, {0, 7, 99}, "000799"},
    {"shift from A reads set B once", kStartA, {kShift, 65, 65}, "a "},
    {"shift from B reads set A once", kStartB, {65, kShift, 33, 65}, "aAa"},
    {"set A controls are spaces", kStartA, {33, 64, 73, 95, 34}, "A   B"},
    {"set A functions are spaces", kStartA, {33, 96, 97, kFnc1, kCodeA, 34}, "A    B"},
    {"DEL and set B functions are spaces", kStartB, {65, 95, 96, 97, kFnc1, kCodeB, 66}, "a     b"},
    {"FNC1 in set C is a space", kStartC, {kFnc1, 1, 23}, " 0123"},
    {"code changes A to B to C to A", kStartA, {33, kCodeB, 65, kCodeC, 12, kCodeA, 65}, "Aa12 "},
    {"code changes C to B to A", kStartC, {56, kCodeB, 65, kCodeA, 33}, "56aA"},
    {"start values select a set and are not counted", kStartB, {33, kStartC, 12, kStartA, 34}, "A12B"},
};

TEST_F(Code128Decode, ReadsHandBuiltSymbols) {
    for (const GoodCase& c : kGoodCases) {
        SCOPED_TRACE(c.name);
        NewCase();
        const std::vector<int> values = WithCheck(c.start, c.data);
        const std::vector<uint16_t> runs = LineRuns(c.start, values);
        // The skip bound is the run after the stop: index + 6n + 13.
        EXPECT_EQ(Decode(runs), static_cast<int>(1 + 6 * values.size() + 13));
        EXPECT_NE(DecoderTrace().find("Barcode found is <" + c.text + ">\n"), std::string::npos) << DecoderTrace();
        EXPECT_TRUE(HasOneCandidate(c.text));
    }
}

// A check value that is a code change or a shift appends nothing, so nothing is cut.
TEST_F(Code128Decode, CheckValueThatChangesTheSetCutsNothing) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> data;
        int check;
        std::string text;
    };
    const Case cases[] = {
        {"code C in set B", kStartB, {33, 84}, kCodeC, "At"},      // 104 + 33 + 2 * 84 = 2 * 103 + 99
        {"code C in set A", kStartA, {33, 33}, kCodeC, "AA"},      // 103 + 33 + 2 * 33 = 103 + 99
        {"shift in set B", kStartB, {33, 32}, kShift, "A@"},       // 104 + 33 + 2 * 32 = 103 + 98
        {"code A in set C", kStartC, {50, 76}, kCodeA, "5076"},    // 105 + 50 + 2 * 76 = 2 * 103 + 101
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CheckValue(c.start, c.data), c.check) << "test data";
        NewCase();
        std::vector<int> values = c.data;
        values.push_back(c.check);
        EXPECT_EQ(Decode(LineRuns(c.start, values)), static_cast<int>(1 + 6 * values.size() + 13));
        EXPECT_NE(DecoderTrace().find("Barcode found is <" + c.text + ">\n"), std::string::npos) << DecoderTrace();
        EXPECT_TRUE(HasOneCandidate(c.text));
    }
}

// Symbols that must not read.
TEST_F(Code128Decode, RejectsBrokenSymbols) {
    struct Case {
        const char* name;
        std::vector<uint16_t> runs;
    };
    std::vector<int> wrong_check = WithCheck(kStartB, SetB("ABCD"));
    wrong_check.back() = (wrong_check.back() + 1) % 103;
    const std::vector<int> good = WithCheck(kStartB, SetB("ABCD"));
    // Fourteen modules where a character of eleven belongs.
    std::vector<uint16_t> wide = LineRuns(kStartB, good);
    wide[1 + 6 + 1] += 3 * kModulePx;
    const Case cases[] = {
        {"stop right after the start", LineRuns(kStartB, {})},
        {"wrong check character", LineRuns(kStartB, wrong_check)},
        {"only the check character", LineRuns(kStartB, {CheckValue(kStartB, {})})},
        {"only a code change before the stop", LineRuns(kStartB, {kCodeC})},
        {"trailing quiet zone one pixel short", [&] {
             std::vector<uint16_t> r = LineRuns(kStartB, good);
             r[r.size() - 2] = kQuietPx - 1;
             return r;
         }()},
        {"character too wide for the width gate", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        EXPECT_EQ(Decode(c.runs), 0);
        EXPECT_EQ(DecoderTrace().find("Barcode found is"), std::string::npos) << DecoderTrace();
        EXPECT_EQ(session_.state()->candidate_count, 0);
    }
}

// The trailing white run is tested only when it lies within the count: a
// quiet zone of exactly quiet_size passes, and a symbol that ends the line passes.
TEST_F(Code128Decode, TrailingQuietZoneBounds) {
    const std::vector<int> values = WithCheck(kStartB, SetB("Quiet"));
    std::vector<uint16_t> runs = LineRuns(kStartB, values);
    runs[runs.size() - 2] = kQuietPx;
    EXPECT_EQ(Decode(runs), static_cast<int>(1 + 6 * values.size() + 13));

    // Last element the stop's final bar: the dispatcher dropped the trailing white run.
    std::vector<uint16_t> ends_line = LineRuns(kStartB, values);
    ends_line.pop_back();
    ends_line.back() = 5;  // a short white run beyond the count, never to be read
    EXPECT_EQ(Decode(ends_line), static_cast<int>(1 + 6 * values.size() + 13));
}

// Every cut of a symbol's runs short of its stop fails without a read past the count.
TEST_F(Code128Decode, TruncatedSymbolsFail) {
    const std::vector<int> values = WithCheck(kStartC, {12, 34, 56});
    const std::vector<uint16_t> runs = LineRuns(kStartC, values);
    const size_t full = 1 + 6 * values.size() + 13;  // runs up to the stop's final bar
    for (size_t length = 0; length < full; length += 2) {
        SCOPED_TRACE(length);
        std::vector<uint16_t> cut(runs.begin(), runs.begin() + static_cast<long>(length));
        exact_ = cut;
        EXPECT_EQ(_code128_check_for_barcode(session_.handle(), 50, runs[0], exact_.empty() ? nullptr : exact_.data(),
                                             1, static_cast<uint32_t>(length), kQuietPx),
                  0);
    }
    std::vector<uint16_t> whole(runs.begin(), runs.begin() + static_cast<long>(full));
    EXPECT_EQ(Decode(whole), static_cast<int>(full));
}

// Damaged symbols offered at every bar: whatever is read, the skip bound lies
// within the count (a read past the exact-size array is a sanitizer failure).
TEST_F(Code128Decode, DamagedRunsStayWithinTheCount) {
    const std::vector<uint16_t> clean = LineRuns(kStartB, WithCheck(kStartB, SetB("Damage-01")));
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 500; round++) {
        std::vector<uint16_t> runs = clean;
        for (uint32_t k = next(4) + 1; k > 0; k--) runs[next(static_cast<uint32_t>(runs.size()))] = next(13);
        runs.resize(runs.size() - next(static_cast<uint32_t>(runs.size())));
        exact_ = testsupport::DispatchedRuns(runs);
        const uint32_t length = static_cast<uint32_t>(exact_.size());
        for (uint32_t index = 1; index < length; index += 2) {
            const int result = _code128_check_for_barcode(session_.handle(), 50, 0, exact_.data(), index, length,
                                                          kQuietPx);
            ASSERT_GE(result, 0) << "round " << round << " index " << index;
            ASSERT_LE(result, static_cast<int>(length)) << "round " << round << " index " << index;
        }
    }
}

// Bars that spread by a pixel and an odd module size still read: the score
// compares ratios, not pixel counts.
TEST_F(Code128Decode, ToleratesInkSpread) {
    const std::vector<int> values = WithCheck(kStartB, SetB("Spread"));
    std::vector<uint16_t> runs = LineRuns(kStartB, values);
    for (size_t i = 1; i + 1 < runs.size(); i += 2) {
        runs[i] += 1;
        runs[i + 1] -= 1;
    }
    EXPECT_EQ(Decode(runs), static_cast<int>(1 + 6 * values.size() + 13));
    EXPECT_TRUE(HasOneCandidate("Spread"));
}

// The text buffer holds 511 characters and the terminator: a text of 509
// characters reads, one of 510 (in set B or C) is turned away.
TEST_F(Code128Decode, TextLengthLimit) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> data;
        size_t text_length;  // 0: must not read
    };
    const Case cases[] = {
        {"509 characters in set B", kStartB, std::vector<int>(509, 33), 509},
        {"510 characters in set B", kStartB, std::vector<int>(510, 33), 0},
        {"508 digits in set C", kStartC, std::vector<int>(254, 42), 508},
        {"510 digits in set C", kStartC, std::vector<int>(255, 42), 0},
        {"509 characters after a code change", kStartC, [] {
             std::vector<int> d{kCodeB};
             d.insert(d.end(), 509, 65);
             return d;
         }(), 509},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        const std::vector<int> values = WithCheck(c.start, c.data);
        const int result = Decode(LineRuns(c.start, values));
        if (c.text_length == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(session_.state()->candidate_count, 0);
        } else {
            EXPECT_EQ(result, static_cast<int>(1 + 6 * values.size() + 13));
            ASSERT_EQ(session_.state()->candidate_count, 1);
            EXPECT_EQ(std::string(session_.state()->candidate_text[0]).size(), c.text_length);
        }
    }
}

// The decoder's trace lines, byte for byte.
TEST_F(Code128Decode, TraceLines) {
    Decode(LineRuns(kStartC, WithCheck(kStartC, {12, 34})));
    EXPECT_EQ(DecoderTrace(),
              "\n\n\nFound start character 105\n"
              "Found character 12 at 0\nCode128 Append\n"
              "Found character 34 at 2\nCode128 Append\n"
              "Found character 82 at 4\nCode128 Append\n"
              "Barcode found is <1234>\n");
}

TEST_F(Code128Decode, TraceOfAFailedCheck) {
    Decode(LineRuns(kStartB, {33, 35}));
    EXPECT_EQ(DecoderTrace(),
              "\n\n\nFound start character 104\n"
              "Found character 33 at 0\n"
              "Found character 35 at 1\n");
}

// Symbols drawn by zint, read end to end in the four orientations.
struct ZintCase {
    const char* name;
    int symbology;
    std::string data;
    std::string text;
    int module_px;
};

const ZintCase kZintCases[] = {
    {"set B", BARCODE_CODE128, "Code128Test", "Code128Test", 2},
    {"set A with controls", BARCODE_CODE128, "ABC\tDEF\r\n", "ABC DEF  ", 2},
    {"set A with shifts to B", BARCODE_CODE128, "\x01" "a\x02" "b\x03", " a b ", 2},
    {"set B with a shift to A", BARCODE_CODE128, "Ab\x01" "cd", "Ab cd", 2},
    {"set C digits", BARCODE_CODE128, "1234567890123456", "1234567890123456", 2},
    {"set C then set B", BARCODE_CODE128, "12345abcd", "12345abcd", 2},
    {"set B then set C", BARCODE_CODE128, "ABC123456789abc", "ABC123456789abc", 2},
    {"DEL", BARCODE_CODE128, "\x7f" "abcd", " abcd", 2},
    {"FNC4 before an extended character", BARCODE_CODE128, "x\xe9yz", "x iyz", 2},
    {"FNC1 of a GS1 symbol", BARCODE_GS1_128, "[01]12345678901231", " 0112345678901231", 2},
    {"thin modules", BARCODE_CODE128, "Thin-42", "Thin-42", 1},
    {"wide modules", BARCODE_CODE128, "WIDE 7", "WIDE 7", 4},
};

// Values 0 to 99 in set C: every character row of the table against zint's drawing.
std::string DigitPairs(int from, int to) {
    std::string out;
    for (int v = from; v < to; v++) {
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
    }
    return out;
}

class Code128Read : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint16_t p : {KZ_READ_CODE39, KZ_READ_EAN13, KZ_READ_EAN8, KZ_READ_UPCA, KZ_READ_UPCE, KZ_READ_CODE25,
                           KZ_READ_CODE25_NI, KZ_READ_PATCH_CODES, KZ_READ_CODABAR})
            session_.Set16(p, 0);
        session_.Set16(KZ_READ_CODE128, 1);
        session_.Set16(KZ_MAX_LENGTH, 200);
    }

    void ExpectRead(int symbology, const std::string& data, const std::string& text, int module_px) {
        for (int rotate : {0, 90, 180, 270}) {
            SCOPED_TRACE("rotate " + std::to_string(rotate));
            testsupport::ZintSymbol symbol;
            symbol.symbology = symbology;
            symbol.data = data;
            symbol.module_px = module_px;
            symbol.rotate = rotate;
            std::string error;
            const testsupport::OneBitImage image = testsupport::RenderZint(symbol, &error);
            ASSERT_GT(image.width(), 0) << error;
            const std::vector<Found> found = testsupport::ReadImage(session_.handle(), image);
            ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
            EXPECT_EQ(found[0].text, text);
            EXPECT_EQ(found[0].type, "CODE128");
        }
    }

    Session session_;
};

TEST_F(Code128Read, ZintSymbols) {
    for (const ZintCase& c : kZintCases) {
        SCOPED_TRACE(c.name);
        ExpectRead(c.symbology, c.data, c.text, c.module_px);
    }
}

TEST_F(Code128Read, EverySetCValue) {
    for (const std::string& digits : {DigitPairs(0, 50), DigitPairs(50, 100)}) {
        SCOPED_TRACE(digits);
        ExpectRead(BARCODE_CODE128, digits, digits, 2);
    }
}

}  // namespace
