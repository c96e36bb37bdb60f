// SPDX-License-Identifier: Apache-2.0
// The candidate store: length filter, rectangles of both passes and of
// slanted and reversed lines, merging with wildcards, types and duplicates,
// the per-slant line record, full tables, release of the copies, trace lines.
#include <cstring>
#include <string>
#include <vector>

#include "report_fixture.h"

using resultstest::Corners;
using resultstest::CornersOf;
using resultstest::ReportFixture;

namespace {

// Each test files reads through Report and then looks straight into the session behind s(). Tests
// that walk a case table call _kz_init_results in each round, because candidates left from the
// round before could merge with the new reads or shift the slot numbers the checks rely on.
class CandidateStore : public ReportFixture {
protected:
    // The limit counts reads of one candidate. The busiest candidate in these tests gets 34 reads,
    // so at 1000 nothing becomes a result and the candidate fields can be checked alone.
    void SetUp() override {
        // An override replaces the base version, so the base preparation runs only through this
        // call. It goes first so that it cannot overwrite the preference set below.
        ReportFixture::SetUp();
        // Keep promotion out of the way unless a test asks for it.
        Set16(KZ_PREF_OCCURRENCE, 1000);
    }
};

// The status is what Report returns: 0 for a read that passes the length filter, -1 for one that
// is refused.
struct LengthCase {
    size_t length;
    uint16_t min_length, max_length;
    int status;
};

// Both limits belong to the accepted range, so with 4..99 the lengths 4 and 99 pass while 3 and
// 100 fail. Equal limits leave a single length: with 6..6, 5 fails and 6 passes. An empty text is
// let through although 0 lies below the minimum of 4.
TEST_F(CandidateStore, LengthLimitsAreInclusive) {
    const LengthCase cases[] = {
        {3, 4, 99, -1}, {4, 4, 99, 0}, {99, 4, 99, 0}, {100, 4, 99, -1}, {0, 0, 99, 0}, {5, 6, 6, -1}, {6, 6, 6, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " in " + std::to_string(c.min_length) + ".." +
                     std::to_string(c.max_length));
        _kz_init_results(h());
        Set16(KZ_MIN_LENGTH, c.min_length);
        Set16(KZ_MAX_LENGTH, c.max_length);
        EXPECT_EQ(Report(std::string(c.length, '7'), 50, 10, 90), c.status);
        // The return code alone would not show a refused read that still left a candidate behind,
        // so the count is checked with it.
        EXPECT_EQ(s()->candidate_count, c.status == 0 ? 1 : 0);
    }
}

// Row, start and end are positions along the scan line as the pass sees them, while the expected
// corners are page pixels in the order left, top, right, bottom. A reversed pass subtracts its
// positions from the mirror value.
struct RectCase {
    const char* name;
    uint16_t axis, direction, mirror;
    int skew;
    uint32_t row, start, end;
    Corners expected;
};

// On a row pass the page row is row - skew * x / 8. With slant 2, row 50 and x 16..80 the ends lie
// at 50 - 4 = 46 and 50 - 20 = 30. The top is the smaller of the two, whichever end it comes from,
// and it may be negative: slant 8 from row 5 reaches 5 - 64 = -59.
TEST_F(CandidateStore, PlacesReadsOfBothPassesAtEverySlant) {
    // In the column cases x starts at 200 - row and grows by skew * y / 8. Reversed columns are
    // mirrored before the slant is applied: 20..60 becomes y 140..180, and from x 100 the ends are
    // 100 + 17 = 117 and 100 + 22 = 122, with the fractions of 17.5 and 22.5 cut off.
    const RectCase cases[] = {
        {"reversed row mirrors the span", KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_REVERSED, 100, 0, 50, 10, 40, {60, 50, 90, 50}},
        {"row slant 2 moves up two rows per 8 pixels", KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_FORWARD, 0, 2, 50, 16, 80,
         {16, 30, 80, 46}},
        {"row slant -1 moves down", KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_FORWARD, 0, -1, 20, 0, 80, {0, 20, 80, 30}},
        {"row slant 8 passes below row 0", KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_FORWARD, 0, 8, 5, 0, 64, {0, -59, 64, 5}},
        {"straight column", KZ_PASS_VERTICAL, KZ_DIR_COLUMNS_FORWARD, 0, 0, 150, 10, 70, {50, 10, 50, 70}},
        {"column slant -3", KZ_PASS_VERTICAL, KZ_DIR_COLUMNS_FORWARD, 0, -3, 150, 8, 64, {26, 8, 47, 64}},
        {"column slant 2", KZ_PASS_VERTICAL, KZ_DIR_COLUMNS_FORWARD, 0, 2, 150, 8, 64, {52, 8, 66, 64}},
        {"reversed column slant 1", KZ_PASS_VERTICAL, KZ_DIR_COLUMNS_REVERSED, 200, 1, 100, 20, 60,
         {117, 140, 122, 180}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        _kz_init_results(h());
        Line(c.axis, c.direction, c.skew, c.mirror);
        ASSERT_EQ(Report("1234", c.row, c.start, c.end), 0);
        ASSERT_EQ(s()->candidate_count, 1);
        const BARCODE_RECT& r = s()->candidate_rect[0];
        EXPECT_EQ(CornersOf(r), c.expected);
        // The rectangle keeps the pass direction even though its corners are already in page
        // pixels, because conflict resolution later needs the axis.
        EXPECT_EQ(r.direction, c.direction);
        EXPECT_EQ(r.generation, 0);
        EXPECT_EQ(s()->candidate_hits[0], 1);
        // Slant s is kept in entry s + 8, so slant -3 lands in entry 5. A single read is both the
        // first and the latest line of its entry, and the untouched entries hold -1 in both
        // places.
        for (int k = 0; k < KZ_SLANT_ENTRIES; k++) {
            const int32_t want = k == c.skew + 8 ? static_cast<int32_t>(c.row) : -1;
            EXPECT_EQ(r.slant_lines[k][0], want) << "entry " << k;
            EXPECT_EQ(r.slant_lines[k][1], want) << "entry " << k;
        }
    }
}

// A merge takes the union: left 20 comes from the first read, right 120 and bottom 55 from the
// second, top 30 from the third.
TEST_F(CandidateStore, MergesWidenTheRectangleAndKeepTheFirstDirection) {
    RowsReversed(200);
    Report("1234", 50, 100, 180);  // x 20..100
    Rows(1);
    Report("1234", 60, 40, 120);  // y 60-5 = 55 .. 60-15 = 45, x 40..120
    Rows();
    Report("1234", 30, 30, 90);
    ASSERT_EQ(s()->candidate_count, 1);
    const BARCODE_RECT& r = s()->candidate_rect[0];
    EXPECT_EQ(CornersOf(r), (Corners{20, 30, 120, 55}));
    // The later reads ran forward, yet the direction of the read that created the candidate stays.
    EXPECT_EQ(r.direction, KZ_DIR_ROWS_REVERSED);
    EXPECT_EQ(s()->candidate_hits[0], 3);
    // Slant 0: first line 50, latest 30; slant +1: line 60 alone.
    EXPECT_EQ(r.slant_lines[8][0], 50);
    // The reversed first read and the forward third read share entry 8, since the entry depends on
    // the slant and not on the direction. A later read replaces the latest line but leaves the
    // first one alone.
    EXPECT_EQ(r.slant_lines[8][1], 30);
    EXPECT_EQ(r.slant_lines[9][0], 60);
    EXPECT_EQ(r.slant_lines[9][1], 60);
}

// Giving each slant its own pair of line numbers exposes an entry that is off by one or shared:
// slant -8 must leave 92 and 112 in entry 0, slant +8 must leave 108 and 128 in entry 16.
TEST_F(CandidateStore, RecordsEverySlantFromMinusEightToPlusEight) {
    for (int skew = -8; skew <= 8; skew++) {
        Rows(skew);
        Report("5555", static_cast<uint32_t>(100 + skew), 0, 7);
        Report("5555", static_cast<uint32_t>(120 + skew), 0, 7);
    }
    ASSERT_EQ(s()->candidate_count, 1);
    // 17 slants with two reads each, all merged into one candidate.
    EXPECT_EQ(s()->candidate_hits[0], 34);
    const BARCODE_RECT& r = s()->candidate_rect[0];
    for (int k = 0; k < KZ_SLANT_ENTRIES; k++) {
        EXPECT_EQ(r.slant_lines[k][0], 100 + k - 8) << "entry " << k;
        EXPECT_EQ(r.slant_lines[k][1], 120 + k - 8) << "entry " << k;
    }
}

// An index of skew + 8 would be 17 for slant 9 and -1 for slant -9, both outside the table. Such a
// read still merges and raises the count, but both line numbers stay at -1.
TEST_F(CandidateStore, SlantOutsideTheTableCountsButRecordsNoLine) {
    for (int skew : {9, -9, 1000, -1000}) {
        SCOPED_TRACE("skew " + std::to_string(skew));
        _kz_init_results(h());
        Rows(skew);
        Report("7777", 50, 0, 7);
        Report("7777", 90, 0, 7);
        ASSERT_EQ(s()->candidate_count, 1);
        EXPECT_EQ(s()->candidate_hits[0], 2);
        for (int k = 0; k < KZ_SLANT_ENTRIES; k++) {
            EXPECT_EQ(s()->candidate_rect[0].slant_lines[k][0], -1) << "entry " << k;
            EXPECT_EQ(s()->candidate_rect[0].slant_lines[k][1], -1) << "entry " << k;
        }
    }
}

// The mark ~ stands for one unread character. Texts must have equal length to merge, and a merge
// can only turn marks into characters.
TEST_F(CandidateStore, WildcardsMatchAnyCharacterAndFillIn) {
    struct Case {
        const char* first;
        const char* second;
        int candidates;
        const char* text0;
    };
    const Case cases[] = {
        {"12~4", "1234", 1, "1234"},  // the mark is filled in
        {"1234", "12~4", 1, "1234"},  // a mark never overwrites a character
        {"~~~~", "1~3~", 1, "1~3~"},  // only what was read is filled
        {"1234", "12345", 2, "1234"},
        {"1234", "1235", 2, "1234"},
        {"1234", "1234", 1, "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        _kz_init_results(h());
        Report(c.first, 50, 10, 90);
        Report(c.second, 50, 10, 90);
        EXPECT_EQ(s()->candidate_count, c.candidates);
        EXPECT_EQ(CandidateText(0), c.text0);
        // When the second text does not match it opens its own candidate, so the first one stays
        // at one read.
        EXPECT_EQ(s()->candidate_hits[0], c.candidates == 1 ? 2 : 1);
    }
}

// These helpers work on plain buffers, so no session fixture is needed.
TEST(Wildcard, CompareAndFill) {
    struct Case {
        const char* a;
        const char* b;
        int match;
    };
    // A mark needs a character opposite it, so "~" does not match the empty text, while two empty
    // texts do match.
    const Case cases[] = {
        {"", "", 1}, {"A~C", "ABC", 1}, {"ABC", "~~~", 1}, {"ABC", "ABD", 0}, {"AB", "ABC", 0}, {"~", "", 0},
    };
    for (const Case& c : cases) {
        // The copies provide writable, terminated buffers for the char pointers passed below.
        // Comparing in both orders shows that the result does not depend on which side holds the
        // marks.
        std::string a = c.a, b = c.b;
        EXPECT_EQ(_kz_strcmp_wild_card(&a[0], &b[0]), c.match) << c.a << " vs " << c.b;
        EXPECT_EQ(_kz_strcmp_wild_card(&b[0], &a[0]), c.match) << c.b << " vs " << c.a;
    }
    EXPECT_EQ(_kz_strcmp_wild_card(nullptr, nullptr), 0);

    // Traced by position: ~ takes A, B stays against X, ~ takes C, D stays against ~, and the last
    // ~ has nothing opposite it. The array is changed in place.
    char a[] = "~B~D~";
    char b[] = "AXC~";  // shorter: the fill stops at its end
    _kz_strcpy_wild_card(nullptr, 0, a, b);
    EXPECT_STREQ(a, "ABCD~");
    // A null source leaves the target as it was.
    _kz_strcpy_wild_card(nullptr, 0, a, nullptr);
    EXPECT_STREQ(a, "ABCD~");
}

// The three reads have the same text and nearly the same place, so only the type can separate
// them. The third joins the second candidate and leaves the UPCA count at 1.
TEST_F(CandidateStore, TypesAreKeptApart) {
    Report("0123456789012", 50, 10, 90, "UPCA");
    Report("0123456789012", 50, 10, 90, "EAN13");
    Report("0123456789012", 52, 10, 90, "EAN13");
    ASSERT_EQ(s()->candidate_count, 2);
    EXPECT_STREQ(s()->candidate_type[0], "UPCA");
    EXPECT_STREQ(s()->candidate_type[1], "EAN13");
    EXPECT_EQ(s()->candidate_hits[0], 1);
    EXPECT_EQ(s()->candidate_hits[1], 2);
}

// With duplicates disallowed the position plays no part in matching: two reads almost 4000 rows
// apart merge, and the rectangle stretches over both.
TEST_F(CandidateStore, WithoutDuplicatesOneValueIsOneCandidateAnywhere) {
    Set16(KZ_ALLOW_DUPLICATE_VALUES, 0);
    s()->image_width = 5000;
    Report("1234", 10, 0, 80);
    Report("1234", 4000, 4900, 4990);
    ASSERT_EQ(s()->candidate_count, 1);
    EXPECT_EQ(s()->candidate_hits[0], 2);
    EXPECT_EQ(CornersOf(s()->candidate_rect[0]), (Corners{0, 10, 4990, 4000}));
}

// The reach in pixels is merge_distance * dpi / 300, and a read exactly at it still merges. 180 at
// 150 dpi gives 90, so 90 beyond is one candidate and 91 is two; 10 at 600 dpi gives 20. An
// unknown resolution of 0 leaves no reach, so the read must lie inside the rectangle.
TEST_F(CandidateStore, MergeDistanceScalesWithResolution) {
    struct Case {
        uint16_t dpi, merge_distance;
        int beyond;  // pixels the second read reaches past the first one's rectangle
        int candidates;
    };
    const Case cases[] = {
        {300, 180, 180, 1}, {300, 180, 181, 2}, {150, 180, 90, 1}, {150, 180, 91, 2},
        {0, 180, 0, 1},     {0, 180, 1, 2},     {600, 10, 20, 1},  {600, 10, 21, 2},
    };
    // The first read covers x 1000..1100 on row 1000; the second reaches out
    // on each side in turn.
    for (const Case& c : cases) {
        // Left, right, top and bottom are tried separately, since a limit applied wrongly to one
        // border would pass on the other three.
        for (int side = 0; side < 4; side++) {
            SCOPED_TRACE(std::to_string(c.dpi) + " dpi, distance " + std::to_string(c.merge_distance) + ", " +
                         std::to_string(c.beyond) + " beyond on side " + std::to_string(side));
            _kz_init_results(h());
            s()->resolution_dpi = c.dpi;
            Set16(KZ_MERGE_DISTANCE, c.merge_distance);
            Rows();
            Report("1234", 1000, 1000, 1100);
            const uint32_t b = static_cast<uint32_t>(c.beyond);
            switch (side) {
                case 0: Report("1234", 1000, 1000 - b, 1100); break;
                case 1: Report("1234", 1000, 1000, 1100 + b); break;
                case 2: Report("1234", 1000 - b, 1000, 1100); break;
                default: Report("1234", 1000 + b, 1000, 1100); break;
            }
            EXPECT_EQ(s()->candidate_count, c.candidates);
        }
    }
}

// The search does not stop at the first match: the third read raises both counts and widens both
// rectangles down to row 52.
TEST_F(CandidateStore, ReadMatchingTwoCandidatesCountsForBoth) {
    Set16(KZ_MERGE_DISTANCE, 10);  // 10 pixels at 300 dpi
    Report("1234", 50, 0, 100);
    Report("1234", 50, 50, 150);  // reaches 50 past the first: a second candidate
    ASSERT_EQ(s()->candidate_count, 2);
    Report("1234", 52, 60, 100);  // inside both
    EXPECT_EQ(s()->candidate_count, 2);
    EXPECT_EQ(s()->candidate_hits[0], 2);
    EXPECT_EQ(s()->candidate_hits[1], 2);
    EXPECT_EQ(CornersOf(s()->candidate_rect[0]), (Corners{0, 50, 100, 52}));
    EXPECT_EQ(CornersOf(s()->candidate_rect[1]), (Corners{50, 50, 150, 52}));
}

// A new text that finds no free slot is dropped without an error, so the return value 0 does not
// prove that a read was stored.
TEST_F(CandidateStore, FullCandidateTableDropsNewTextsButStillMerges) {
    char text[16];
    for (int i = 0; i < KZ_MAX_BARCODES; i++) {
        snprintf(text, sizeof text, "T%04d", i);
        ASSERT_EQ(Report(text, 50, 10, 90), 0);
    }
    ASSERT_EQ(s()->candidate_count, KZ_MAX_BARCODES);
    EXPECT_EQ(Report("NEW1", 50, 10, 90), 0);
    EXPECT_EQ(s()->candidate_count, KZ_MAX_BARCODES);
    // Matching against existing candidates goes on when the table is full, up to the last slot.
    EXPECT_EQ(Report("T1023", 60, 10, 90), 0);
    EXPECT_EQ(s()->candidate_hits[1023], 2);
    // The dropped text must not have replaced an older entry either.
    for (int i = 0; i < KZ_MAX_BARCODES; i++) ASSERT_NE(std::strcmp(s()->candidate_text[i], "NEW1"), 0);
}

// Changing the caller's buffers after the call must not reach the store, so a caller may reuse
// them for the next read.
TEST_F(CandidateStore, NewReadCopiesTextAndType) {
    std::string text = "9876";
    std::string type = "CODE39";
    _kz_add_bar_code(h(), &text[0], &type[0], 50, 10, 90);
    text[0] = 'X';
    type[0] = 'X';
    EXPECT_EQ(CandidateText(0), "9876");
    EXPECT_STREQ(s()->candidate_type[0], "CODE39");
    EXPECT_NE(s()->candidate_text[0], &text[0]);
}

// A missing text, type or session gives -1 before anything is stored. The two helpers at the end
// answer 0 instead, which for them means no match.
TEST_F(CandidateStore, NullArgumentsAreRejected) {
    std::string text = "1234";
    std::string type = "CODE39";
    EXPECT_EQ(_kz_add_bar_code(h(), nullptr, &type[0], 50, 10, 90), -1);
    EXPECT_EQ(_kz_add_bar_code(h(), &text[0], nullptr, 50, 10, 90), -1);
    EXPECT_EQ(_kz_add_bar_code(nullptr, &text[0], &type[0], 50, 10, 90), -1);
    EXPECT_EQ(s()->candidate_count, 0);
    BARCODE_RECT r = {};
    EXPECT_EQ(_kz_add_tmp_bar_code(h(), 0, &text[0], &type[0], r, 50), 0);  // no candidate 0 yet
    EXPECT_EQ(rectcmp_subset(nullptr, &r), 0);
}

TEST_F(CandidateStore, ResetReleasesEveryCopy) {
    Report("1234", 50, 10, 90);
    Report("5678", 50, 10, 90);
    _kz_init_results(h());
    EXPECT_EQ(s()->candidate_count, 0);
    EXPECT_EQ(s()->result_count, 0);
    // The whole table is walked, not just the two used slots, because later code tells a free slot
    // from its null pointers and zero count.
    for (int i = 0; i < KZ_MAX_BARCODES; i++) {
        ASSERT_EQ(s()->candidate_text[i], nullptr);
        ASSERT_EQ(s()->candidate_type[i], nullptr);
        ASSERT_EQ(s()->candidate_hits[i], 0);
    }
    // A read of an empty page releases the previous read's candidates too;
    // the copies left at the end go with the session (the leak checker
    // of the sanitizer build watches both).
    Report("1234", 50, 10, 90);
    testsupport::OneBitImage blank(64, 64);
    testsupport::ReadImage(h(), blank);
    EXPECT_EQ(s()->candidate_count, 0);
    EXPECT_EQ(s()->candidate_text[0], nullptr);
    // This read is left in the store on purpose, so that ending the session has something to
    // release.
    Report("4321", 50, 10, 90);
}

// The first argument is the one that must lie inside the second. Shared borders count as inside,
// so equal rectangles contain each other and the answer is 1 both ways.
TEST(Rect, SubsetIncludesTouchingBorders) {
    BARCODE_RECT outer = {};
    outer.top_left_x = 10;
    outer.top_left_y = 10;
    outer.bottom_right_x = 100;
    outer.bottom_right_y = 20;
    BARCODE_RECT inner = outer;
    EXPECT_EQ(rectcmp_subset(&inner, &outer), 1);
    EXPECT_EQ(rectcmp_subset(&outer, &inner), 1);
    inner.top_left_x = 20;
    inner.bottom_right_y = 18;
    EXPECT_EQ(rectcmp_subset(&inner, &outer), 1);
    EXPECT_EQ(rectcmp_subset(&outer, &inner), 0);
    inner.top_left_y = 9;  // one row above
    EXPECT_EQ(rectcmp_subset(&inner, &outer), 0);
}

// The line is written before the length filter and before any mirroring: the reversed read shows
// 10 and 40 and not 60 and 90. Gain is the slant of the line. Comparing the whole log also proves
// that a single read, below the count of 5, writes no span test lines.
TEST_F(CandidateStore, TraceShowsEveryReportAsReceived) {
    OpenLog();
    Set16(KZ_PREF_OCCURRENCE, 5);
    RowsReversed(100, 2);
    Report("123", 50, 10, 40);  // too short, still traced
    Rows(-3);
    Report("1234", 7, 16, 80);
    const std::string log = LogText();
    EXPECT_EQ(log,
              "Add barcode <123>, Gain = 2, nStart = 10, nEnd = 40, nRow = 50\n"
              "Add barcode <1234>, Gain = -3, nStart = 16, nEnd = 80, nRow = 7\n");
}

}  // namespace
