// SPDX-License-Identifier: Apache-2.0
// The result queries (index range, the unsigned ordering of the corners,
// null targets, direction, confidence, trace lines) and the result arrays
// of whole reads of rendered symbols.
#include <zint.h>

#include <string>
#include <vector>

#include "report_fixture.h"

using resultstest::Corners;
using resultstest::ReportFixture;
using testsupport::Found;
using testsupport::OneBitImage;

namespace {

// One read is enough for a result here, where a fresh session asks for five, so a test can query
// right after a single Report.
class ResultQueries : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Set after the base SetUp, which prepares the results and the image fields. A test that
        // needs more reads sets the value again itself.
        Set16(KZ_PREF_OCCURRENCE, 1);
    }
};

// Two results leave 0 and 1 as the valid indexes. The loop tries the count itself, -1, a large
// index and the smallest int. That last one is written as -2147483647 - 1 because 2147483648 does
// not fit an int, and the list needs elements of one type.
TEST_F(ResultQueries, IndexOutsideTheResultsIsMinusOne) {
    Report("1111", 50, 20, 100);
    Report("2222", 50, 120, 190);
    ASSERT_EQ(s()->result_count, 2);
    uint32_t v[4] = {7, 7, 7, 7};
    for (int n : {2, -1, 1024, -2147483647 - 1}) {
        SCOPED_TRACE("index " + std::to_string(n));
        EXPECT_EQ(KZGetBarCodePos(h(), n, &v[0], &v[1], &v[2], &v[3]), -1);
        EXPECT_EQ(KZGetBarCodeDirection(h(), n), -1);
        EXPECT_EQ(KZGetBarCodeConfidence(h(), n), -1);
    }
    // Still 7 after all the failed calls: a refused index leaves the caller's variables alone.
    for (uint32_t x : v) EXPECT_EQ(x, 7u);
    EXPECT_EQ(KZGetBarCodePos(nullptr, 0, &v[0], &v[1], &v[2], &v[3]), -1);
    EXPECT_EQ(KZGetBarCodeDirection(nullptr, 0), -1);
    EXPECT_EQ(KZGetBarCodeConfidence(nullptr, 0), -1);
    // Index 1 is the last valid one. The value 1 returned here means success and is not the index.
    EXPECT_EQ(KZGetBarCodePos(h(), 1, &v[0], &v[1], &v[2], &v[3]), 1);
    EXPECT_EQ(v[0], 120u);
    EXPECT_EQ(v[2], 190u);
}

// Each of the four targets is null in turn. The call still returns 1 but writes none of the other
// three, so the return value alone does not show that the corners were filled in.
TEST_F(ResultQueries, NullTargetWritesNothing) {
    Report("1111", 50, 20, 100);
    for (int missing = 0; missing < 4; missing++) {
        SCOPED_TRACE("target " + std::to_string(missing));
        uint32_t v[4] = {7, 7, 7, 7};
        uint32_t* p[4] = {&v[0], &v[1], &v[2], &v[3]};
        p[missing] = nullptr;
        EXPECT_EQ(KZGetBarCodePos(h(), 0, p[0], p[1], p[2], p[3]), 1);
        for (uint32_t x : v) EXPECT_EQ(x, 7u);
    }
}

// With slant 1 the offsets match one row per eight columns: 10 / 8 = 1 and 90 / 8 = 11 in whole
// numbers. The straight read on row 40 then stretches the rectangle to y -3 to 40.
TEST_F(ResultQueries, NegativeCornerGoesToTheBottomRightAsUnsigned) {
    Rows(1);
    Report("1111", 8, 10, 90);  // y 8 - 1 = 7 and 8 - 11 = -3
    Rows();
    Report("1111", 40, 10, 90);
    ASSERT_EQ(s()->result_count, 1);
    // The stored rectangle is still signed, with -3 at the top. The swap checked below shows only
    // in what the query hands out.
    ASSERT_EQ(resultstest::CornersOf(s()->result_rect[0]), (Corners{10, -3, 90, 40}));
    uint32_t tlx = 0, tly = 0, brx = 0, bry = 0;
    EXPECT_EQ(KZGetBarCodePos(h(), 0, &tlx, &tly, &brx, &bry), 1);
    EXPECT_EQ(tlx, 10u);
    EXPECT_EQ(tly, 40u);
    EXPECT_EQ(brx, 90u);
    // As unsigned, -3 is 2^32 - 3 = 4294967293. That is more than 40, so 40 becomes the top and -3
    // the bottom, while x stays in order.
    EXPECT_EQ(bry, 4294967293u);
}

// The first text has one reversed read followed by two forward ones, so a majority would give the
// wrong answer. The reversed reads are mirrored in 200: 20 to 100 becomes 100 to 180, and 100 to
// 180 becomes 20 to 100. They thus lie where the forward reads do, and each text stays one result.
TEST_F(ResultQueries, DirectionIsThatOfTheFirstRead) {
    ColumnsReversed(200);
    Report("1111", 100, 20, 100);
    Columns();
    Report("1111", 102, 100, 180);
    Report("1111", 104, 100, 180);
    Rows();
    Report("2222", 50, 20, 100);
    RowsReversed(200);
    Report("2222", 52, 100, 180);
    ASSERT_EQ(s()->result_count, 2);
    EXPECT_EQ(KZGetBarCodeDirection(h(), 0), KZ_DIR_COLUMNS_REVERSED);
    EXPECT_EQ(KZGetBarCodeDirection(h(), 1), KZ_DIR_ROWS_FORWARD);
}

TEST_F(ResultQueries, ConfidenceCountsEveryReadBehindTheResult) {
    Set16(KZ_PREF_OCCURRENCE, 5);
    // The fifth read reaches the required five and makes the result. Its confidence starts at 5,
    // so the four reads before it count as well.
    for (uint32_t row : {10, 19, 28, 37, 46}) Report("1111", row, 20, 100);
    ASSERT_EQ(s()->result_count, 1);
    EXPECT_EQ(KZGetBarCodeConfidence(h(), 0), 5);
    // Later reads count at once, forward, reversed and slanted alike.
    Report("1111", 50, 20, 100);
    RowsReversed(200);
    Report("1111", 50, 100, 180);
    Rows(-2);
    Report("1111", 50, 20, 100);
    EXPECT_EQ(KZGetBarCodeConfidence(h(), 0), 8);
}

TEST_F(ResultQueries, PositionIsTraced) {
    Rows(1);
    Report("1111", 8, 10, 90);
    Rows();
    Report("1111", 40, 10, 90);
    // Opened after the reports, so that the exact comparison below covers the two queries alone.
    OpenLog();
    uint32_t v[4];
    KZGetBarCodePos(h(), 0, &v[0], &v[1], &v[2], &v[3]);
    KZGetBarCodePos(h(), 0, &v[0], &v[1], nullptr, &v[3]);  // traces nothing
    // Both lines print -3 as the top, signed and not swapped, although the query returns 40 as the
    // top of this same rectangle.
    EXPECT_EQ(LogText(), "Rectangle = 10, -3     90, 40\nMapping to 10, -3 and 90, 40\n");
}

// Whole reads of rendered Code 39 symbols.
OneBitImage Code39(const std::string& data) {
    testsupport::ZintSymbol sym;
    sym.symbology = BARCODE_CODE39;
    sym.data = data;
    sym.module_px = 2;
    return testsupport::RenderZint(sym);
}

// Two symbols side by side on one page.
OneBitImage TwoSymbols() {
    const OneBitImage a = Code39("LEFT1");
    const OneBitImage b = Code39("RIGHT2");
    // The page is as wide as both symbols together and as high as the taller one. The first is
    // placed at the origin, then the black pixels of the second are copied in, shifted right by
    // the width of the first.
    OneBitImage page = a.PlacedOn(a.width() + b.width(), std::max(a.height(), b.height()), 0, 0);
    for (int y = 0; y < b.height(); y++)
        for (int x = 0; x < b.width(); x++)
            if (b.Get(x, y)) page.Set(a.width() + x, y, true);
    return page;
}

TEST(WholeRead, ResultsOfAPageWithTwoSymbols) {
    testsupport::Session session;
    // Off by default; this page needs it on, as two results are expected from one read.
    session.Set16(KZ_MULTIPLE_READ, 1);
    const OneBitImage page = TwoSymbols();
    ASSERT_GT(page.width(), 0);
    int status = 0;
    const std::vector<Found> found = testsupport::ReadImage(session.handle(), page, 300.0f, 0, &status);
    ASSERT_EQ(found.size(), 2u) << testsupport::Describe(found);
    // The status of a successful read is the number of results.
    EXPECT_EQ(status, 2);
    EXPECT_EQ(found[0].text, "LEFT1");
    EXPECT_EQ(found[1].text, "RIGHT2");
    for (const Found& f : found) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(f.type, "CODE39");
        // Five is the default number of reads that confirms a result, and this session keeps it.
        EXPECT_GE(f.confidence, 5);
        // Holds only if no bit other than the two row directions is set, so neither result may
        // come from a column pass.
        EXPECT_EQ(f.direction & (KZ_DIR_ROWS_FORWARD | KZ_DIR_ROWS_REVERSED), f.direction);
        EXPECT_LT(f.top_left_x, f.bottom_right_x);
        EXPECT_LE(f.top_left_y, f.bottom_right_y);
    }
    EXPECT_LT(found[0].bottom_right_x, found[1].top_left_x) << testsupport::Describe(found);

    // The next read releases them: a blank page leaves nothing behind.
    const std::vector<Found> none = testsupport::ReadImage(session.handle(), OneBitImage(64, 64), 300.0f, 0, &status);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(session.state()->candidate_count, 0);
    // Index 0 was valid after the first read and is out of range again.
    EXPECT_EQ(KZGetBarCodeConfidence(session.handle(), 0), -1);
}

// No line count reaches 60000 reads, so nothing is confirmed and the result can only come from the
// fallback to the best candidate. That one needs KZ_MIN_OCCURRENCE reads: 2 is reached, 60000 is
// not, and the read then finds nothing.
TEST(WholeRead, BestBetWhenNothingIsConfirmed) {
    struct Case {
        const char* name;
        uint16_t min_occurrence;
        bool found;
    };
    const Case cases[] = {
        {"most-read candidate", 2, true},
        {"more reads than any line gives", 60000, false},
    };
    const OneBitImage image = Code39("BET1");
    ASSERT_GT(image.width(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so that neither candidates nor options carry over.
        testsupport::Session session;
        session.Set16(KZ_PREF_OCCURRENCE, 60000);  // no read confirms a result
        session.Set16(KZ_MIN_OCCURRENCE, c.min_occurrence);
        const std::vector<Found> found = testsupport::ReadImage(session.handle(), image);
        if (!c.found) {
            EXPECT_TRUE(found.empty()) << testsupport::Describe(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
        EXPECT_EQ(found[0].text, "BET1");
        const tagKZ_BARCODE_STATE* s = session.state();
        // A fallback result reports the hits of the candidate it was made from, found through
        // result_candidate, and not the required number of reads.
        EXPECT_EQ(found[0].confidence, s->candidate_hits[s->result_candidate[0]]);
        EXPECT_GE(found[0].confidence, 2);
    }
}

}  // namespace
