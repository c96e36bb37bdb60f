// SPDX-License-Identifier: Apache-2.0
// Promotion with the read count and the line-span test, results following
// their candidates, removal of nested results at the end of a pass, the best
// bet with its tie rule, and the full result table.
#include <string>
#include <vector>

#include "report_fixture.h"

using resultstest::Corners;
using resultstest::CornersOf;
using resultstest::ReportFixture;

namespace {

// Each test sets the preferred count it needs, since promotion depends on both the number of reads
// and how far apart their lines lie.
class Promotion : public ReportFixture {};

// Seven reads exceed the count of 5, but in each slant entry the first and latest line are both
// 50, so the span is 0 and no result may appear. Slanted reads cover many page rows, which must
// not be mistaken for reads on several lines.
TEST_F(Promotion, ReadsFromOneLineNeverSpanLines) {
    Set16(KZ_PREF_OCCURRENCE, 5);
    // Forward and reversed, straight and slanted, all on line 50.
    for (int skew : {0, 1, -1, 2}) {
        Rows(skew);
        Report("1234", 50, 16, 96);
        if (skew <= 0) {
            // The mirror at 200 turns 104..184 into 16..96, the same columns as the forward read,
            // so both belong to one candidate.
            RowsReversed(200, skew);
            Report("1234", 50, 104, 184);
        }
    }
    Rows(8);
    Report("1234", 50, 16, 96);
    ASSERT_EQ(s()->candidate_count, 1);
    // Four forward reads, two reversed ones for slants 0 and -1, and the one at slant 8.
    EXPECT_EQ(s()->candidate_hits[0], 7);
    EXPECT_EQ(s()->result_count, 0);
}

TEST_F(Promotion, LineSpanMustExceedThePreferredCount) {
    struct Case {
        const char* name;
        std::vector<uint32_t> rows;
        int promoted_at;  // 1-based read that promotes, 0 = never
    };
    const std::vector<Case> cases = {
        {"lines 10 to 46, nine apart", {10, 19, 28, 37, 46}, 5},
        {"span 5 is not enough", {10, 12, 13, 14, 15}, 0},
        {"span 6 on the sixth read", {10, 12, 13, 14, 15, 16}, 6},
        {"wide span but too few reads", {10, 100, 10, 100}, 0},
        {"span reached early waits for the count", {10, 10, 10, 10, 100}, 5},
        {"latest read back on the first line spans nothing", {10, 100, 100, 100, 10}, 0},
    };
    Set16(KZ_PREF_OCCURRENCE, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears the reads but not the preferences, so the count of 5 set before the loop
        // holds for all cases.
        _kz_init_results(h());
        for (size_t i = 0; i < c.rows.size(); i++) {
            Report("1234", c.rows[i], 20, 100);
            // Checking after each read catches a promotion that comes too early as well as one
            // that is missing. Once promoted, further reads must not add a second result.
            const bool promoted = c.promoted_at != 0 && static_cast<int>(i) + 1 >= c.promoted_at;
            EXPECT_EQ(s()->result_count, promoted ? 1 : 0) << "after read " << i + 1;
        }
    }
}

TEST_F(Promotion, SpanCountsOnOneSlantOnly) {
    Set16(KZ_PREF_OCCURRENCE, 3);
    // Lines 10 and 40 but on different slants: each slant sees one line.
    Rows(0);
    Report("1234", 10, 0, 7);
    Report("1234", 10, 0, 7);
    Rows(-8);
    Report("1234", 40, 0, 7);
    EXPECT_EQ(s()->result_count, 0);
    // Slant +8 keeps its own entry, so two of its lines a span apart promote.
    Rows(8);
    Report("1234", 40, 0, 7);
    EXPECT_EQ(s()->result_count, 0);
    // Slant +8 now holds 40 and 44, and 4 is more than 3.
    Report("1234", 44, 0, 7);
    EXPECT_EQ(s()->result_count, 1);
}

// A first read has only one line and could not pass a span test, so at a count of 0 or 1 that test
// is left out.
TEST_F(Promotion, FirstReadIsAResultAtOneOrZero) {
    for (uint16_t pref : {0, 1}) {
        SCOPED_TRACE("pref_occurrence " + std::to_string(pref));
        _kz_init_results(h());
        Set16(KZ_PREF_OCCURRENCE, pref);
        Report("1234", 50, 20, 100);
        ASSERT_EQ(s()->result_count, 1);
        EXPECT_EQ(ResultText(0), "1234");
        EXPECT_STREQ(s()->result_type[0], "CODE39");
        EXPECT_EQ(s()->result_candidate[0], 0);
    }
}

// A candidate that still contains ~ is held back however often it was read. The second read
// matches the first but brings no new character, so two reads at a count of 1 still give no
// result.
TEST_F(Promotion, UndecodedCharacterWaitsUntilFilledIn) {
    Set16(KZ_PREF_OCCURRENCE, 1);
    Report("12~4", 50, 20, 100);
    Report("1~~4", 60, 20, 100);
    EXPECT_EQ(s()->result_count, 0);
    Report("1234", 70, 20, 100);  // the merge fills the mark and promotes
    ASSERT_EQ(s()->result_count, 1);
    EXPECT_EQ(ResultText(0), "1234");
    EXPECT_EQ(s()->candidate_hits[0], 3);
}

// Merging goes on after promotion, and the result slot must show the new state: the later reads
// widen its rectangle to the left, right, top and bottom without taking a second slot.
TEST_F(Promotion, ResultSlotFollowsItsCandidate) {
    Set16(KZ_PREF_OCCURRENCE, 1);
    Report("1234", 50, 20, 100);
    Report("5678", 50, 120, 190);
    Report("1234", 60, 10, 100);
    Report("1234", 40, 20, 110);
    ASSERT_EQ(s()->result_count, 2);
    EXPECT_EQ(ResultText(0), "1234");
    EXPECT_EQ(ResultText(1), "5678");
    // The slot shares the candidate's pointer, so the text must be released once, through the
    // candidate, and the slot is only valid while that candidate exists.
    EXPECT_EQ(s()->result_text[0], s()->candidate_text[0]);  // borrowed, not copied
    EXPECT_EQ(CornersOf(s()->result_rect[0]), (Corners{10, 40, 110, 60}));
    EXPECT_EQ(s()->result_candidate[1], 1);
}

// The gap of 1400 pixels is beyond the merge distance, so each place becomes its own candidate and
// then its own result.
TEST_F(Promotion, EqualTextsAtTwoPlacesAreTwoResults) {
    Set16(KZ_PREF_OCCURRENCE, 1);
    s()->image_width = 2000;
    Report("1234", 50, 20, 100);
    Report("1234", 50, 1500, 1600);
    ASSERT_EQ(s()->result_count, 2);
    EXPECT_EQ(s()->result_candidate[0], 0);
    EXPECT_EQ(s()->result_candidate[1], 1);
}

TEST_F(Promotion, FullResultTableRefusesFurtherReports) {
    Set16(KZ_PREF_OCCURRENCE, 1);
    char text[16];
    for (int i = 0; i < KZ_MAX_BARCODES; i++) {
        snprintf(text, sizeof text, "R%04d", i);
        ASSERT_EQ(Report(text, 50, 20, 100), 0);
    }
    ASSERT_EQ(s()->result_count, KZ_MAX_BARCODES);
    // The refusal comes before any merging, so even a known text at a known place no longer raises
    // its count. This differs from a full candidate table, where merging goes on.
    EXPECT_EQ(Report("R0005", 52, 20, 100), -1);
    EXPECT_EQ(s()->candidate_hits[5], 1);
    EXPECT_EQ(s()->result_count, KZ_MAX_BARCODES);
    // Slot 1023 made to name another candidate: candidate 1023 then has no
    // slot, and there is none left to give it.
    s()->result_count = KZ_MAX_BARCODES;
    s()->result_candidate[KZ_MAX_BARCODES - 1] = 0;
    // The argument is a candidate number. A candidate without a slot gets 0 when the table is
    // full, and so do numbers just outside the table on either side.
    EXPECT_EQ(_kz_add_found_bar_code(h(), KZ_MAX_BARCODES - 1), 0);
    EXPECT_EQ(_kz_add_found_bar_code(h(), -1), 0);
    EXPECT_EQ(_kz_add_found_bar_code(h(), KZ_MAX_BARCODES), 0);
    // The confidence is looked up through result_candidate, so the last slot now reports the one
    // read of candidate 0.
    EXPECT_EQ(KZGetBarCodeConfidence(h(), KZ_MAX_BARCODES - 1), 1);
}

// With a count of 1 each reported text becomes a result at once, which lets the tests build a
// result table directly and then resolve it.
class Conflicts : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        Set16(KZ_PREF_OCCURRENCE, 1);
    }
    // The texts are collected in slot order, so comparing the list checks the order of the
    // survivors along with their number.
    std::vector<std::string> Results() const {
        std::vector<std::string> texts;
        for (int k = 0; k < s()->result_count; k++) texts.push_back(ResultText(k));
        return texts;
    }
};

// Corners run left, top, right, bottom. kInner lies inside kOuter on all four sides, and kApart
// starts 20 pixels to the right of it.
const Corners kOuter = {10, 10, 100, 20};
const Corners kInner = {20, 12, 80, 18};
const Corners kApart = {120, 10, 190, 20};

// AAAA is reported first and takes slot 0, BBBB takes slot 1, and the survivors list what remains
// after resolving.
struct PairCase {
    const char* name;
    Corners first;
    uint16_t first_dir;
    Corners second;
    uint16_t second_dir;
    uint16_t skew_tolerance;
    std::vector<std::string> survivors;
};

// A nested result is dropped only if both were read along the same axis, in either direction, and
// the skew tolerance is 0. Equal rectangles lie inside each other, so neither can be called the
// inner one and both stay.
TEST_F(Conflicts, NestedResultsDropOnlyOnOneAxisWithoutSkew) {
    const uint16_t R = KZ_DIR_ROWS_FORWARD, RR = KZ_DIR_ROWS_REVERSED;
    const uint16_t C = KZ_DIR_COLUMNS_FORWARD, CR = KZ_DIR_COLUMNS_REVERSED;
    const std::vector<PairCase> cases = {
        {"second inside first", kOuter, R, kInner, R, 0, {"AAAA"}},
        {"first inside second", kInner, R, kOuter, R, 0, {"BBBB"}},
        {"forward and reversed rows share an axis", kOuter, RR, kInner, R, 0, {"AAAA"}},
        {"forward and reversed columns share an axis", kInner, C, kOuter, CR, 0, {"BBBB"}},
        {"row inside column", kOuter, R, kInner, C, 0, {"AAAA", "BBBB"}},
        {"column inside row", kOuter, C, kInner, RR, 0, {"AAAA", "BBBB"}},
        {"identical rectangles", kOuter, R, kOuter, R, 0, {"AAAA", "BBBB"}},
        {"apart", kOuter, R, kApart, R, 0, {"AAAA", "BBBB"}},
        {"skew tolerance keeps nested results", kOuter, R, kInner, R, 1, {"AAAA", "BBBB"}},
        {"skew tolerance 5", kInner, R, kOuter, R, 5, {"AAAA", "BBBB"}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        _kz_init_results(h());
        s()->skew_tolerance = c.skew_tolerance;
        ReportRect("AAAA", c.first, c.first_dir);
        ReportRect("BBBB", c.second, c.second_dir);
        ASSERT_EQ(s()->result_count, 2);
        // This makes sure the reports produced exactly the rectangles of the case; otherwise a
        // wrong setup could look like a wrong decision.
        ASSERT_EQ(CornersOf(s()->result_rect[0]), c.first);
        ASSERT_EQ(CornersOf(s()->result_rect[1]), c.second);
        EXPECT_EQ(_kz_resolve_conflicts(h()), 0);
        EXPECT_EQ(Results(), c.survivors);
    }
}

// An EAN13 result inside a result of another type is removed like any other. Slots 1 and 3 both
// lose to slot 2, once as the earlier and once as the later slot of the pair.
TEST_F(Conflicts, TypeDoesNotMatterAndSurvivorsKeepTheirOrder) {
    ReportRect("1111", {0, 0, 50, 5}, KZ_DIR_ROWS_FORWARD);
    Line(KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_FORWARD, 0, 0);
    Report("0123456789012", 30, 60, 100, "EAN13");  // inside the next one
    ReportRect("3333", {50, 25, 190, 35}, KZ_DIR_ROWS_FORWARD);
    ReportRect("4444", {55, 26, 180, 34}, KZ_DIR_ROWS_FORWARD);  // inside 3333 too
    ReportRect("5555", {0, 100, 10, 110}, KZ_DIR_ROWS_FORWARD);
    ASSERT_EQ(s()->result_count, 5);
    EndPass();
    EXPECT_EQ(Results(), (std::vector<std::string>{"1111", "3333", "5555"}));
    // The survivors move up to close the gaps, and candidate number and rectangle move with the
    // text: slot 1 now refers to candidate 2 and slot 2 to candidate 4.
    EXPECT_EQ(s()->result_candidate[1], 2);
    EXPECT_EQ(s()->result_candidate[2], 4);
    EXPECT_EQ(CornersOf(s()->result_rect[2]), (Corners{0, 100, 10, 110}));
    // The losers keep no hits in the store.
    EXPECT_EQ(s()->candidate_hits[1], 0);
    EXPECT_EQ(s()->candidate_hits[3], 0);
}

// The search resumes one character after each hit, so overlapping matches would be counted too.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Three slots allow three pairs, but only two are compared: AAAA against CCCC is skipped because
// CCCC is already gone by then. Stopping at BBBB's own loss would cost AAAA that comparison as
// well as BBBB's.
TEST_F(Conflicts, SlotThatLostStillEliminatesTheSlotsInsideIt) {
    ReportRect("BBBB", {20, 12, 80, 18}, KZ_DIR_ROWS_FORWARD);  // the middle one first
    ReportRect("AAAA", {10, 10, 100, 20}, KZ_DIR_ROWS_FORWARD);
    ReportRect("CCCC", {30, 13, 70, 17}, KZ_DIR_ROWS_FORWARD);
    OpenLog();
    _kz_resolve_conflicts(h());
    const std::string log = LogText();
    EXPECT_EQ(Results(), (std::vector<std::string>{"AAAA"}));
    // BBBB loses to AAAA, then still removes CCCC; nothing compares with a
    // slot that has lost.
    EXPECT_EQ(Count(log, "Compare Barcode"), 2) << log;
    EXPECT_NE(log.find("Compare Barcode i = BBBB with barcode j = AAAA\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Compare Barcode i = BBBB with barcode j = CCCC\n"), std::string::npos) << log;
}

// Losing sets the count to zero but keeps the candidate with its text and rectangle, so a later
// read merges into it and needs the full preferred count again.
TEST_F(Conflicts, LostCandidateCountsAgainFromZero) {
    Set16(KZ_PREF_OCCURRENCE, 1);
    ReportRect("AAAA", kOuter, KZ_DIR_ROWS_FORWARD);
    ReportRect("BBBB", kInner, KZ_DIR_ROWS_FORWARD);
    _kz_resolve_conflicts(h());
    ASSERT_EQ(s()->result_count, 1);
    ASSERT_EQ(s()->candidate_hits[1], 0);
    // A later pass reads it again: one read, and it is back.
    Report("BBBB", 15, 20, 80);
    EXPECT_EQ(s()->candidate_hits[1], 1);
    ASSERT_EQ(s()->result_count, 2);
    EXPECT_EQ(ResultText(1), "BBBB");
    // The confidence counts only the read after the loss, not the earlier ones.
    EXPECT_EQ(KZGetBarCodeConfidence(h(), 1), 1);
}

// The sign names the loser: 1 when the second slot lies inside the first, -1 when the first lies
// inside the second, and 0 when neither loses, which includes a slot compared with itself and slot
// numbers out of range.
TEST_F(Conflicts, CompareReportsWhichSideLoses) {
    ReportRect("AAAA", kOuter, KZ_DIR_ROWS_FORWARD);
    ReportRect("BBBB", kInner, KZ_DIR_ROWS_FORWARD);
    EXPECT_EQ(_kz_compare_barcodes(h(), 0, 1), 1);
    EXPECT_EQ(_kz_compare_barcodes(h(), 1, 0), -1);
    EXPECT_EQ(_kz_compare_barcodes(h(), 0, 0), 0);
    EXPECT_EQ(_kz_compare_barcodes(h(), 0, 2), 0);  // no slot 2
    EXPECT_EQ(_kz_compare_barcodes(h(), -1, 0), 0);
    // Rectangles of different generations are not compared, so the nested pair that gave 1 above
    // now gives 0.
    s()->result_rect[1].generation = 1;
    EXPECT_EQ(_kz_compare_barcodes(h(), 0, 1), 0);
}

// When a pass ends without a result, one candidate may still be chosen by the lower minimum count.
// The high preferred count makes sure that any result seen here came from that choice.
class BestBet : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        Set16(KZ_PREF_OCCURRENCE, 1000);  // nothing is promoted on its own
    }
};

TEST_F(BestBet, MostReadCandidateWithTheTieToTheFirst) {
    struct Case {
        const char* name;
        std::vector<uint32_t> third_rows;
        std::vector<uint32_t> fourth_rows;
        const char* expected;  // nullptr = no result
    };
    const std::vector<Case> cases = {
        {"third spans lines", {10, 20, 30}, {10, 20, 30}, "3333"},
        {"third spans exactly 2: nothing, fourth not tried", {10, 11, 12}, {10, 20, 30}, nullptr},
        {"third on one line", {10, 10, 10}, {10, 50, 90}, nullptr},
    };
    Set16(KZ_MIN_OCCURRENCE, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _kz_init_results(h());
        ReportOnRows("AB~D", {10, 20, 30});  // most hits, but unread character
        ReportOnRows("2222", {10, 20});
        ReportOnRows("3333", c.third_rows);
        ReportOnRows("4444", c.fourth_rows);
        ASSERT_EQ(s()->candidate_count, 4);
        ASSERT_EQ(s()->result_count, 0);
        EndPass();
        if (c.expected == nullptr) {
            EXPECT_EQ(s()->result_count, 0);
        } else {
            ASSERT_EQ(s()->result_count, 1);
            EXPECT_EQ(ResultText(0), c.expected);
            // Candidate 2 is 3333: AB~D has as many reads and comes earlier, but its unread
            // character rules it out.
            EXPECT_EQ(s()->result_candidate[0], 2);
            EXPECT_EQ(KZGetBarCodeConfidence(h(), 0), 3);
        }
    }
}

// Both 2222 and 3333 were read twice on a single line, which a span test would reject. At a
// minimum of 1 the earlier of them is taken, and 9~99 is passed over despite its three reads.
TEST_F(BestBet, MinimumOfOneSkipsTheSpanTest) {
    Set16(KZ_MIN_OCCURRENCE, 1);
    ReportOnRows("1111", {10});
    ReportOnRows("2222", {40, 40});
    ReportOnRows("3333", {70, 70});
    ReportOnRows("9~99", {90, 90, 90});
    EndPass();
    ASSERT_EQ(s()->result_count, 1);
    EXPECT_EQ(ResultText(0), "2222");
    EXPECT_EQ(KZGetBarCodeConfidence(h(), 0), 2);
}

// Three reads do not meet a minimum of 4 although they span 20 lines. With an empty store even a
// minimum of 0 must not produce a result.
TEST_F(BestBet, NothingQualifies) {
    struct Case {
        const char* name;
        uint16_t min_occurrence;
        std::vector<uint32_t> rows;
    };
    const std::vector<Case> cases = {
        {"too few reads", 4, {10, 20, 30}},
        {"no candidates", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _kz_init_results(h());
        Set16(KZ_MIN_OCCURRENCE, c.min_occurrence);
        for (uint32_t row : c.rows) Report("1234", row, 20, 100);
        EndPass();
        EXPECT_EQ(s()->result_count, 0);
    }
}

// A count of 0 would meet a minimum of 0, so the choice has to exclude candidates without reads on
// its own, or a removed result would come straight back.
TEST_F(BestBet, CandidatesThatLostAConflictAreNotChosen) {
    Set16(KZ_MIN_OCCURRENCE, 0);
    ReportOnRows("1234", {10});
    s()->candidate_hits[0] = 0;  // as after losing a conflict
    EndPass();
    EXPECT_EQ(s()->result_count, 0);
}

// The preferred count is lowered halfway: at 2 the span test runs and writes its lines, at 1 it is
// left out.
TEST_F(Conflicts, TraceShowsPromotionAndComparison) {
    OpenLog();
    Set16(KZ_PREF_OCCURRENCE, 2);
    Report("1234", 10, 0, 7);
    Report("1234", 15, 0, 7);
    ReportRect("5678", {1, 11, 6, 12}, KZ_DIR_ROWS_FORWARD);  // one line apart: not yet
    // The first and latest lines are now 11 and 14, and 3 is more than 2, so 5678 becomes the
    // second result.
    Report("5678", 14, 1, 6);                                  // inside 1234 now
    Set16(KZ_PREF_OCCURRENCE, 1);
    Report("9999", 50, 100, 107);
    ASSERT_EQ(s()->result_count, 3);
    EXPECT_EQ(_kz_compare_barcodes(h(), 1, 0), -1);
    _kz_resolve_conflicts(h());
    const std::string log = LogText();

    std::string promotion = "Add barcode <1234>, Gain = 0, nStart = 0, nEnd = 7, nRow = 10\n"
                            "Add barcode <1234>, Gain = 0, nStart = 0, nEnd = 7, nRow = 15\n";
    // The span test writes one line per slant entry and stops at the first that passes, here entry
    // 8 for slant 0 with a distance of 5. The first read writes no such lines because the count is
    // not reached yet.
    for (int j = 0; j < 8; j++) promotion += "j = " + std::to_string(j) + ", -1 vs -1\n";
    promotion += "j = 8, 10 vs 15\nBarcode 1234 found 2 times\n";
    EXPECT_EQ(log.substr(0, promotion.size()), promotion);
    // Two reads one line apart fail at every entry, slant +8 included.
    std::string failed;
    for (int j = 0; j < KZ_SLANT_ENTRIES; j++)
        failed += "j = " + std::to_string(j) + (j == 8 ? ", 11 vs 12\n" : ", -1 vs -1\n");
    EXPECT_NE(log.find("nRow = 12\n" + failed + "Add barcode <5678>"), std::string::npos) << log;
    EXPECT_NE(log.find("j = 8, 11 vs 14\nBarcode 5678 found 3 times\n"), std::string::npos) << log;
    // Without a span test the count line comes at once.
    EXPECT_NE(log.find("nRow = 50\nBarcode 9999 found 1 times\n"), std::string::npos) << log;
    const char* comparisons[] = {
        "Compare Barcode i = 5678 with barcode j = 1234\n"
        "Comparing rect_i = 1 11 6 14 with rect_j = 0 10 7 15\n"
        "i inside j\n",
        "Compare Barcode i = 1234 with barcode j = 5678\n"
        "Comparing rect_i = 0 10 7 15 with rect_j = 1 11 6 14\n"
        "j inside i\n",
        "Compare Barcode i = 1234 with barcode j = 9999\n"
        "Comparing rect_i = 0 10 7 15 with rect_j = 100 50 107 50\n"
        "Neither barcode lies inside the other\n",
    };
    // The first text comes from the direct call with slots 1 and 0, the other two from resolving.
    // Searching for each one separately leaves their position in the log open.
    for (const char* c : comparisons) EXPECT_NE(log.find(c), std::string::npos) << c << "\nin\n" << log;
    // 5678 has lost to 1234, while 9999 lies apart and stays.
    EXPECT_EQ(s()->result_count, 2);
}

}  // namespace
