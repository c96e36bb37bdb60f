// SPDX-License-Identifier: Apache-2.0
// UPC/EAN decoder: EAN-13, UPC-A, EAN-8 and UPC-E symbols rendered by zint,
// read end to end in four orientations under the typing and text options;
// hand-built run arrays for the guards, the digit match, the check digits,
// the trailing quiet zone, truncated arrays, return values and trace lines.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "decoder_fixture.h"
#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

using testsupport::OneBitImage;
using testsupport::Session;
using Runs = std::vector<uint16_t>;

namespace {

// ---- Symbols as module strings, from the digit patterns of ISO/IEC 15420 ----

// Number set A, space first ('1' = bar module).
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
// Sets of the EAN-13 left half by leading digit.
const char* const kLeadingSets[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Sets of the UPC-E digits (number system 0) by check digit.
const char* const kUpceSets[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                   "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};

std::string Digit(char d, char set) {
    std::string a = kSetA[d - '0'];
    if (set == 'A') return a;
    std::string c = a;
    for (char& m : c) m = m == '1' ? '0' : '1';
    if (set == 'C') return c;
    std::reverse(c.begin(), c.end());  // set B
    return c;
}

std::string Digits(const std::string& digits, const std::string& sets) {
    std::string out;
    for (size_t i = 0; i < digits.size(); i++) out += Digit(digits[i], sets[i]);
    return out;
}

// EAN-13 or EAN-8 layout: start guard, left digits in the given sets, centre
// guard, right digits in set C, end guard.
std::string EanModules(const std::string& left, const std::string& left_sets, const std::string& right) {
    return "101" + Digits(left, left_sets) + "01010" + Digits(right, std::string(right.size(), 'C')) + "101";
}

std::string Ean13(const std::string& thirteen) {
    return EanModules(thirteen.substr(1, 6), kLeadingSets[thirteen[0] - '0'], thirteen.substr(7));
}

std::string Ean8(const std::string& eight) { return EanModules(eight.substr(0, 4), "AAAA", eight.substr(4)); }

std::string Upce(const std::string& six, const std::string& sets) { return "101" + Digits(six, sets) + "010101"; }

std::string UpceWithCheck(const std::string& six, char check) { return Upce(six, kUpceSets[check - '0']); }

std::string Reversed(std::string s) {
    std::reverse(s.begin(), s.end());
    return s;
}

// The top row of a zint rendering at one pixel per module, margins trimmed.
std::string ZintModules(int symbology, const std::string& data) {
    testsupport::ZintSymbol z;
    z.symbology = symbology;
    z.data = data;
    z.module_px = 1;
    z.height_px = 10;
    z.quiet_px = 0;
    const OneBitImage img = testsupport::RenderZint(z);
    std::string row;
    for (int x = 0; x < img.width(); x++) row += img.Get(x, 0) ? '1' : '0';
    const size_t first = row.find('1');
    if (first == std::string::npos) return std::string();
    return row.substr(first, row.rfind('1') - first + 1);
}

// Run indices, the start guard's first bar being index 1.
const size_t kEan13Centre = 28;
const size_t kEan13End = 57;
size_t Ean13Left(size_t digit) { return 4 + 4 * digit; }
size_t Ean13Right(size_t digit) { return 33 + 4 * digit; }
const size_t kEan8Centre = 20;
const size_t kUpceEnd = 28;

// Quiet size handed to the decoder in direct calls, and the line number.
const uint32_t kQuiet = 30;
const uint32_t kRow = 12;

// Runs of a module string behind a 42-pixel quiet zone (more than kQuiet).
Runs SymbolRuns(const std::string& modules, int module_px) {
    const std::string quiet(static_cast<size_t>((42 + module_px - 1) / module_px), '0');
    return testsupport::RunsFromModules(quiet + modules, module_px);
}

// A white run of the given width and one more bar after the symbol.
Runs WithTrailer(Runs runs, int space_px) {
    runs.push_back(static_cast<uint16_t>(space_px));
    runs.push_back(3);
    return runs;
}

Runs Truncated(Runs runs, size_t count) {
    runs.resize(count);
    return runs;
}

Runs WithRuns(Runs runs, size_t at, std::vector<uint16_t> values) {
    for (size_t i = 0; i < values.size(); i++) runs[at + i] = values[i];
    return runs;
}

// Direct calls of the decoder on one forward row of the horizontal pass,
// with check digits shown.
class UpcRuns : public ::testing::Test {
protected:
    void SetUp() override { session_.Set16(KZ_SHOW_CHECK_DIGIT, 1); }

    // Calls the decoder at index as the dispatcher would: the count trimmed
    // to even and nothing readable past it.
    int Decode(const Runs& runs, uint16_t nType, uint32_t index = 1) {
        testsupport::OnForwardRow(session_.state());
        Runs exact = testsupport::DispatchedRuns(runs);
        return _upc_check_for_barcode(session_.handle(), kRow, runs[0], exact.data(), index,
                                      static_cast<uint32_t>(exact.size()), kQuiet, nType);
    }

    // "TYPE text" of the one report since the last Reset, or "" for none.
    std::string Reported() const {
        const tagKZ_BARCODE_STATE* s = session_.state();
        EXPECT_LE(s->candidate_count, 1);
        if (s->candidate_count == 0) return std::string();
        return std::string(s->candidate_type[0]) + " " + s->candidate_text[0];
    }

    void Reset() { _kz_init_results(session_.handle()); }

    Session session_;
};

struct RunCase {
    std::string name;
    Runs runs;
    uint16_t nType;
    int result;
    std::string reported;  // "" = nothing reported
};

TEST_F(UpcRuns, AcceptsAndRejects) {
    const Runs ean13 = SymbolRuns(Ean13("4006381333931"), 3);
    const Runs ean13_m4 = SymbolRuns(Ean13("4006381333931"), 4);
    const Runs ean8 = SymbolRuns(Ean8("96385074"), 3);
    const Runs upce = SymbolRuns(UpceWithCheck("123456", '5'), 3);
    const std::string kEan13 = "EAN13 4006381333931";
    const std::string kEan8 = "EAN8 96385074";
    const std::string kUpce = "UPCE 012345000065";

    const RunCase cases[] = {
        {"EAN-13", ean13, 2, 60, kEan13},
        {"EAN-8", ean8, 3, 44, kEan8},
        {"UPC-E, which skips nothing", upce, 5, 1, kUpce},
        {"EAN-13 right to left", SymbolRuns(Reversed(Ean13("4006381333931")), 3), 2, 60, kEan13},
        {"EAN-8 right to left", SymbolRuns(Reversed(Ean8("96385074")), 3), 3, 44, kEan8},
        {"UPC-E right to left: its guards differ", SymbolRuns(Reversed(UpceWithCheck("123456", '5')), 3), 5, 0, ""},
        {"EAN-13 at one pixel per module", SymbolRuns(Ean13("4006381333931"), 1), 2, 60, kEan13},
        {"start guard 3, 3, 5 at module 4", WithRuns(ean13_m4, 1, {3, 3, 5}), 2, 60, kEan13},
        {"start guard 3, 3, 6 at module 4", WithRuns(ean13_m4, 1, {3, 3, 6}), 2, 0, ""},
        {"digit 0 measured 13, 7, 4, 4 at module 4", WithRuns(ean13_m4, Ean13Left(0), {13, 7, 4, 4}), 2, 60, kEan13},
        {"trailing space as long as the quiet zone", WithTrailer(ean13, kQuiet), 2, 60, kEan13},
        {"EAN-8 trailing space as long as the quiet zone", WithTrailer(ean8, kQuiet), 3, 44, kEan8},
        {"UPC-E trailing space as long as the quiet zone", WithTrailer(upce, kQuiet), 5, 1, kUpce},

        {"EAN-13 wrong check digit", SymbolRuns(Ean13("4006381333932"), 3), 2, 0, ""},
        {"EAN-8 wrong check digit", SymbolRuns(Ean8("96385075"), 3), 3, 0, ""},
        {"UPC-E parity of another check digit", SymbolRuns(UpceWithCheck("123456", '4'), 3), 5, 0, ""},
        {"UPC-E number system 1 parity", SymbolRuns(Upce("123456", "AAABBB"), 3), 5, 0, ""},
        {"EAN-13 left parity of no leading digit",
         SymbolRuns(EanModules("006381", "ABBBBB", "333931"), 3), 2, 0, ""},
        {"EAN-8 with a set B digit", SymbolRuns(EanModules("9638", "AABA", "5074"), 3), 3, 0, ""},
        {"zero-length space in a left digit", WithRuns(ean13, Ean13Left(2) + 2, {0}), 2, 0, ""},
        {"zero-length bar in a right digit", WithRuns(ean13, Ean13Right(3), {0}), 2, 0, ""},
        {"zero-length bar in an EAN-8 digit", WithRuns(ean8, 4 + 4 * 5 + 1, {0}), 3, 0, ""},
        {"zero-length bar in a UPC-E digit", WithRuns(upce, 4 + 4 * 4 + 1, {0}), 5, 0, ""},
        {"zero-length start guard", WithRuns(ean13, 1, {0, 0, 0}), 2, 0, ""},
        {"runs of no width behind a quiet zone", WithRuns(Runs(62, 0), 0, {40}), 2, 0, ""},
        {"centre guard bar three modules wide", WithRuns(ean13, kEan13Centre + 1, {9}), 2, 0, ""},
        {"EAN-8 centre guard space three modules wide", WithRuns(ean8, kEan8Centre + 2, {9}), 3, 0, ""},
        {"end guard bar three modules wide", WithRuns(ean13, kEan13End + 2, {9}), 2, 0, ""},
        {"UPC-E end guard bar three modules wide", WithRuns(upce, kUpceEnd + 1, {9}), 5, 0, ""},
        {"trailing space one pixel short of the quiet zone", WithTrailer(ean13, kQuiet - 1), 2, 0, ""},
        {"EAN-8 trailing space one pixel short", WithTrailer(ean8, kQuiet - 1), 3, 0, ""},
        {"UPC-E trailing space one pixel short", WithTrailer(upce, kQuiet - 1), 5, 0, ""},
        {"EAN-13 cut after the end guard's first bar", Truncated(ean13, kEan13End + 1), 2, 0, ""},
        {"EAN-13 cut after the centre guard", Truncated(ean13, kEan13Centre + 6), 2, 0, ""},
        {"UPC-E without the end guard's last space and bar", Truncated(upce, kUpceEnd + 4), 5, 0, ""},
        {"six runs", Truncated(ean13, 6), 2, 0, ""},
        {"EAN-13 offered to the EAN-8 reader", ean13, 3, 0, ""},
        {"EAN-13 offered to the UPC-E reader", ean13, 5, 0, ""},
        {"EAN-8 offered to the EAN-13 reader", ean8, 2, 0, ""},
        {"UPC-E offered to the EAN-13 reader", upce, 2, 0, ""},
        {"UPC-E offered to the EAN-8 reader", upce, 3, 0, ""},
        {"unknown selector", ean13, 4, 0, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        EXPECT_EQ(Decode(c.runs, c.nType), c.result);
        EXPECT_EQ(Reported(), c.reported);
    }
}

// The symbol's extent along the line: from the start guard's first bar to
// just past the end guard's last bar, whatever follows.
TEST_F(UpcRuns, ReportsTheSymbolsExtent) {
    const struct {
        const char* name;
        std::string modules;
        uint16_t nType;
    } cases[] = {
        {"EAN-13", Ean13("4006381333931"), 2},
        {"EAN-8", Ean8("96385074"), 3},
        {"UPC-E", UpceWithCheck("123456", '5'), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const Runs runs = WithTrailer(SymbolRuns(c.modules, 3), 40);
        ASSERT_NE(Decode(runs, c.nType), 0);
        ASSERT_EQ(session_.state()->candidate_count, 1);
        const BARCODE_RECT& r = session_.state()->candidate_rect[0];
        EXPECT_EQ(r.top_left_x, runs[0]);
        EXPECT_EQ(r.bottom_right_x, static_cast<int32_t>(runs[0] + 3 * c.modules.size()));
        EXPECT_EQ(r.top_left_y, static_cast<int32_t>(kRow));
    }
}

// The dispatcher passes odd indices; an even one is moved on to the bar.
TEST_F(UpcRuns, EvenIndexStartsAtTheNextBar) {
    const Runs runs = SymbolRuns(Ean13("4006381333931"), 3);
    EXPECT_EQ(Decode(runs, 2, 0), 60);
    EXPECT_EQ(Reported(), "EAN13 4006381333931");
    EXPECT_EQ(session_.state()->candidate_rect[0].top_left_x, runs[0]);
}

// Texts with the check digit cut, for the direct calls (the end-to-end
// table covers every option combination).
TEST_F(UpcRuns, CheckDigitCut) {
    session_.Set16(KZ_SHOW_CHECK_DIGIT, 0);
    EXPECT_EQ(Decode(SymbolRuns(Ean13("4006381333931"), 3), 2), 60);
    EXPECT_EQ(Reported(), "EAN13 400638133393");
    Reset();
    EXPECT_EQ(Decode(SymbolRuns(Ean8("96385074"), 3), 3), 44);
    EXPECT_EQ(Reported(), "EAN8 96385074");
    Reset();
    EXPECT_EQ(Decode(SymbolRuns(UpceWithCheck("123456", '5'), 3), 5), 1);
    EXPECT_EQ(Reported(), "UPCE 01234500006");
}

// Our module strings agree with zint's, so the hand-built runs are real symbols.
TEST(UpcModules, MatchZint) {
    EXPECT_EQ(Ean13("4006381333931"), ZintModules(BARCODE_EANX, "400638133393"));
    EXPECT_EQ(Ean13("0036000291452"), ZintModules(BARCODE_UPCA, "03600029145"));
    EXPECT_EQ(Ean13("9780201379624"), ZintModules(BARCODE_EANX, "978020137962"));
    EXPECT_EQ(Ean8("96385074"), ZintModules(BARCODE_EANX, "9638507"));
    EXPECT_EQ(UpceWithCheck("123456", '5'), ZintModules(BARCODE_UPCE, "0123456"));
    EXPECT_EQ(UpceWithCheck("654320", '8'), ZintModules(BARCODE_UPCE, "0654320"));
}

TEST_F(UpcRuns, TracesEveryMatchedDigit) {
    const std::string path = ::testing::TempDir() + "upc_ean_trace_matched";
    std::remove(path.c_str());
    KZSetParameter(session_.handle(), KZ_LOG_FILE, const_cast<char*>(path.c_str()));
    ASSERT_NE(session_.state()->log_file, nullptr);
    ASSERT_EQ(Decode(SymbolRuns(Ean13("4006381333931"), 3), 2), 60);
    // The line is flushed at once: it is in the file before the log closes.
    const std::string before_close = testsupport::ReadText(path);
    char empty[] = "";
    KZSetParameter(session_.handle(), KZ_LOG_FILE, empty);
    std::istringstream in(testsupport::ReadText(path));
    std::remove(path.c_str());

    std::vector<std::string> matched;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Matched char ", 0) == 0) matched.push_back(line);
    const std::vector<std::string> expected = {
        "Matched char 0", "Matched char 0", "Matched char 6", "Matched char 3", "Matched char 8", "Matched char 1",
        "Matched char 3", "Matched char 3", "Matched char 3", "Matched char 9", "Matched char 3", "Matched char 1"};
    EXPECT_EQ(matched, expected);
    EXPECT_NE(before_close.find("Matched char 1\n"), std::string::npos);
}

// ---- Whole reads of zint symbols ----

struct Symbol {
    const char* name;
    int symbology;
    const char* data;  // without check digit: zint adds it
};

const Symbol kEan13Symbol = {"EAN-13", BARCODE_EANX, "400638133393"};    // 4006381333931
const Symbol kUpcaSymbol = {"UPC-A", BARCODE_UPCA, "03600029145"};      // 036000291452
const Symbol kZerosSymbol = {"EAN-13 zeros", BARCODE_EANX, "000000000000"};
const Symbol kEan8Symbol = {"EAN-8", BARCODE_EANX, "9638507"};          // 96385074
const Symbol kUpceSymbol = {"UPC-E", BARCODE_UPCE, "0123456"};          // 01234565
const Symbol kUpce0Symbol = {"UPC-E ending 0", BARCODE_UPCE, "0654320"};  // 06543208
const Symbol kUpce3Symbol = {"UPC-E ending 3", BARCODE_UPCE, "0123453"};  // 01234531
const Symbol kUpce4Symbol = {"UPC-E ending 4", BARCODE_UPCE, "0123444"};  // 01234446

OneBitImage Render(const Symbol& symbol, int rotate, int module_px = 2) {
    testsupport::ZintSymbol z;
    z.symbology = symbol.symbology;
    z.data = symbol.data;
    z.module_px = module_px;
    z.rotate = rotate;
    std::string error;
    OneBitImage img = testsupport::RenderZint(z, &error);
    EXPECT_GT(img.width(), 0) << symbol.name << ": " << error;
    return img;
}

struct OptionCase {
    const Symbol* symbol;
    bool ean13, upca, check, convert;
    const char* type;  // nullptr = nothing read
    const char* text;
};

// Typing of 13-digit reads by read_ean13 and read_upca, the check digit and
// the UPC-E text form.
const OptionCase kOptionCases[] = {
    {&kEan13Symbol, true, true, true, true, "EAN13", "4006381333931"},
    {&kEan13Symbol, true, true, false, true, "EAN13", "400638133393"},
    {&kEan13Symbol, true, false, true, true, "EAN13", "4006381333931"},
    {&kEan13Symbol, true, false, false, true, "EAN13", "400638133393"},
    {&kEan13Symbol, false, true, true, true, nullptr, nullptr},
    {&kEan13Symbol, false, false, true, true, nullptr, nullptr},
    {&kUpcaSymbol, true, true, true, true, "UPCA", "036000291452"},
    {&kUpcaSymbol, true, true, false, true, "UPCA", "03600029145"},
    {&kUpcaSymbol, true, false, true, true, "EAN13", "0036000291452"},
    {&kUpcaSymbol, true, false, false, true, "EAN13", "003600029145"},
    {&kUpcaSymbol, false, true, true, true, "UPCA", "036000291452"},
    {&kUpcaSymbol, false, true, false, true, "UPCA", "03600029145"},
    {&kUpcaSymbol, false, false, true, true, nullptr, nullptr},
    {&kZerosSymbol, true, true, true, true, "UPCA", "000000000000"},
    {&kEan8Symbol, true, true, true, true, "EAN8", "96385074"},
    {&kEan8Symbol, false, false, false, true, "EAN8", "96385074"},
    {&kUpceSymbol, true, false, true, true, "UPCE", "012345000065"},
    {&kUpceSymbol, true, false, false, true, "UPCE", "01234500006"},
    {&kUpceSymbol, true, false, true, false, "UPCE", "01234565"},
    {&kUpceSymbol, false, true, false, false, "UPCE", "01234565"},
    {&kUpce0Symbol, true, false, true, true, "UPCE", "065000004328"},
    {&kUpce3Symbol, true, false, true, true, "UPCE", "012300000451"},
    {&kUpce4Symbol, true, false, true, true, "UPCE", "012340000046"},
    {&kUpce4Symbol, true, false, false, false, "UPCE", "01234446"},
};

std::string CaseName(const OptionCase& c, int rotate) {
    std::ostringstream out;
    out << c.symbol->name << " ean13=" << c.ean13 << " upca=" << c.upca << " check=" << c.check
        << " convert=" << c.convert << " rotate=" << rotate;
    return out.str();
}

// Only the UPC/EAN readers, so that what is read is theirs.
void UpcOnly(Session& session) {
    session.Set16(KZ_READ_CODE39, 0);
    session.Set16(KZ_READ_CODE128, 0);
    session.Set16(KZ_READ_CODE25, 0);
    session.Set16(KZ_READ_CODABAR, 0);
}

TEST(UpcRead, TypesAndTextsInFourOrientations) {
    for (const OptionCase& c : kOptionCases) {
        for (int rotate : {0, 90, 180, 270}) {
            SCOPED_TRACE(CaseName(c, rotate));
            Session session;
            UpcOnly(session);
            session.Set16(KZ_READ_EAN13, c.ean13);
            session.Set16(KZ_READ_UPCA, c.upca);
            session.Set16(KZ_SHOW_CHECK_DIGIT, c.check);
            session.Set16(KZ_CONVERT_UPCE_TO_EAN13, c.convert);
            const std::vector<testsupport::Found> found = testsupport::ReadImage(session.handle(), Render(*c.symbol, rotate));
            if (c.type == nullptr) {
                EXPECT_TRUE(found.empty()) << testsupport::Describe(found);
                continue;
            }
            ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
            EXPECT_EQ(found[0].type, c.type);
            EXPECT_EQ(found[0].text, c.text);
        }
    }
}

// With the session's defaults and every decoder on, each symbol gives one
// result and nothing else reads it.
TEST(UpcRead, DefaultOptions) {
    const struct {
        const Symbol* symbol;
        const char* type;
        const char* text;
    } cases[] = {
        {&kEan13Symbol, "EAN13", "400638133393"},
        {&kUpcaSymbol, "EAN13", "003600029145"},
        {&kEan8Symbol, "EAN8", "96385074"},
        {&kUpceSymbol, "UPCE", "01234500006"},
    };
    for (const auto& c : cases) {
        for (int rotate : {0, 90, 180, 270}) {
            SCOPED_TRACE(std::string(c.symbol->name) + " rotate=" + std::to_string(rotate));
            Session session;
            const std::vector<testsupport::Found> found =
                testsupport::ReadImage(session.handle(), Render(*c.symbol, rotate, 3));
            ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
            EXPECT_EQ(found[0].type, c.type);
            EXPECT_EQ(found[0].text, c.text);
        }
    }
}

// One direction of the rows only, the symbol lying right to left along it:
// EAN-13, UPC-A and EAN-8 are read backwards and reported in their own
// order. (A UPC-E cannot be read backwards: its end guard is not its start
// guard; it is read from the other direction.)
TEST(UpcRead, RightToLeft) {
    const struct {
        const Symbol* symbol;
        const char* type;
        const char* text;
    } cases[] = {
        {&kEan13Symbol, "EAN13", "4006381333931"},
        {&kUpcaSymbol, "UPCA", "036000291452"},
        {&kEan8Symbol, "EAN8", "96385074"},
    };
    const struct {
        uint16_t mask;
        int rotate;
    } directions[] = {{KZ_DIR_ROWS_FORWARD, 180}, {KZ_DIR_ROWS_REVERSED, 0}};
    for (const auto& c : cases) {
        for (const auto& d : directions) {
            SCOPED_TRACE(std::string(c.symbol->name) + " mask=" + std::to_string(d.mask));
            Session session;
            UpcOnly(session);
            session.Set16(KZ_READ_UPCA, 1);
            session.Set16(KZ_SHOW_CHECK_DIGIT, 1);
            session.Set16(KZ_SCAN_DIRECTION, d.mask);
            const std::vector<testsupport::Found> found =
                testsupport::ReadImage(session.handle(), Render(*c.symbol, d.rotate));
            ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
            EXPECT_EQ(found[0].type, c.type);
            EXPECT_EQ(found[0].text, c.text);
            EXPECT_EQ(found[0].direction, d.mask);
        }
    }
}

// Runs of one image row, as run extraction makes them.
Runs RowRuns(const OneBitImage& img, int y) {
    std::string row;
    for (int x = 0; x < img.width(); x++) row += img.Get(x, y) ? '1' : '0';
    return testsupport::RunsFromModules(row, 1);
}

// zint draws guard bars (and the outer UPC-A digits) longer than the others.
// Every row that crosses all the bars reads, at any height; the rows through
// the long bars alone read nothing.
TEST_F(UpcRuns, EveryRowThroughTheBarsReads) {
    const struct {
        const Symbol* symbol;
        uint16_t nType;
        int bars;
        const char* reported;
    } cases[] = {
        {&kEan13Symbol, 2, 30, "EAN13 4006381333931"},
        {&kUpcaSymbol, 2, 30, "EAN13 0036000291452"},
        {&kEan8Symbol, 3, 22, "EAN8 96385074"},
        {&kUpceSymbol, 5, 17, "UPCE 012345000065"},
    };
    for (const auto& c : cases) {
        for (int module_px : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.symbol->name) + " module " + std::to_string(module_px));
            const OneBitImage img = Render(*c.symbol, 0, module_px);
            Reset();
            int full_rows = 0;
            int read_rows = 0;
            for (int y = 0; y < img.height(); y++) {
                const Runs runs = RowRuns(img, y);
                if (runs.size() < 2) continue;  // blank row
                if (runs.size() / 2 == static_cast<size_t>(c.bars)) full_rows++;
                if (Decode(runs, c.nType) != 0) read_rows++;
            }
            EXPECT_GT(full_rows, 0);
            EXPECT_EQ(read_rows, full_rows);
            EXPECT_EQ(Reported(), c.reported);
        }
    }
}

}  // namespace
