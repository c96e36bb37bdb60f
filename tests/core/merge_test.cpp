// SPDX-License-Identifier: Apache-2.0
// Tests of the merge of one page's engine and grey-level results: one
// result per symbol, the exact text, fragments the grey reader contradicts
// dropped, duplicates by choice.
#include <gtest/gtest.h>

#include "merge.h"

namespace {

using barcode::Rect;
using barcode::Result;
using barcode::core::MergeReads;

// Builds one reader's result. The line count goes to that reader's own counter and to the total,
// while symbology and add-on keep their defaults, so a test that needs them sets them afterwards.
Result Read(const std::string& type, const std::string& raw, Rect rect, uint32_t reader, int32_t lines) {
    Result r;
    r.type = type;
    r.raw = raw;
    r.rect = rect;
    r.readers = reader;
    (reader == barcode::kEngine ? r.engine_lines : r.grey_lines) = lines;
    r.lines = lines;
    return r;
}

// Writes one line per result in list order, so comparing the text also checks the order of the
// merge. Of the rectangle only x is shown, which is enough to tell the places used here apart.
// Appending raw as a std::string keeps an embedded NUL.
std::string Describe(const std::vector<Result>& results) {
    std::string text;
    for (const Result& r : results) {
        text += r.type + ":" + r.raw + " @" + std::to_string(r.rect.x) + " readers " + std::to_string(r.readers) +
                " lines " + std::to_string(r.engine_lines) + "/" + std::to_string(r.grey_lines) + "\n";
    }
    return text;
}

// The readers are bits of one mask: a symbol read by both shows as readers 3, one read by the
// engine alone as 1, by the grey reader alone as 2.
const uint32_t kEngine = barcode::kEngine;
const uint32_t kGrey = barcode::kGreyLevel;

TEST(MergeReads, OneResultPerSymbolWithTheExactTextAndBothCounts) {
    struct Case {
        const char* name;
        std::vector<Result> engine;
        std::vector<Result> grey;
        bool duplicates;
        // A std::string and not a C string, because the first case expects a NUL inside the text
        // and a C string would end there.
        std::string expected;
    };
    // left covers x 10 to 110, so touching, which starts at x 110, shares only its edge and still
    // counts as the same place. right starts 290 pixels beyond that edge.
    const Rect left{10, 10, 100, 40}, touching{110, 20, 50, 10}, right{400, 10, 100, 40};
    // In the expected texts the engine's results come first, followed by the grey reads that no
    // engine result took.
    const Case cases[] = {
        {"both read it: the engine's place, the grey text (it keeps the NUL the engine writes as a space)",
         {Read("CODE128", "AB CD", left, kEngine, 7)},
         {Read("CODE128", std::string("AB\0CD", 5), touching, kGrey, 12)},
         true,
         "CODE128:" + std::string("AB\0CD", 5) + " @10 readers 3 lines 7/12\n"},
        {"an engine fragment of another type on the grey reader's symbol is dropped",
         {Read("CODABAR", "a12b", left, kEngine, 2), Read("EAN13", "4006381333931", right, kEngine, 9)},
         {Read("CODE128", "LONGER-TEXT", touching, kGrey, 20)},
         true,
         "EAN13:4006381333931 @400 readers 1 lines 9/0\nCODE128:LONGER-TEXT @110 readers 2 lines 0/20\n"},
        {"each engine result takes one grey read; a second one of the symbol stays apart",
         {Read("CODE39", "ONE", left, kEngine, 3)},
         {Read("CODE39", "ONE", left, kGrey, 5), Read("CODE39", "ONE", touching, kGrey, 4)},
         true,
         "CODE39:ONE @10 readers 3 lines 3/5\nCODE39:ONE @110 readers 2 lines 0/4\n"},
        {"without duplicates a text already listed is left out",
         {Read("CODE39", "ONE", left, kEngine, 3)},
         {Read("CODE39", "ONE", left, kGrey, 5), Read("CODE39", "ONE", right, kGrey, 4)},
         false,
         "CODE39:ONE @10 readers 3 lines 3/5\n"},
        {"far apart, nothing is merged or dropped",
         {Read("CODE39", "ONE", left, kEngine, 3)},
         {Read("CODE39", "TWO", right, kGrey, 5)},
         true,
         "CODE39:ONE @10 readers 1 lines 3/0\nCODE39:TWO @400 readers 2 lines 0/5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(MergeReads(c.engine, c.grey, c.duplicates)), c.expected);
    }
}

// The grey read's text ends with the add-on the engine does not read: it
// and the add-on survive the merge; Require then keeps EAN/UPC symbols with
// an add-on only, and every other symbology.
TEST(MergeReads, TheGreyAddonSurvivesAndRequireKeepsSymbolsWithOne) {
    const Rect left{10, 10, 100, 40}, right{400, 10, 100, 40}, far{800, 10, 100, 40};
    // The 13 digits the engine reads, 9780804816632, followed by the add-on 51495: the two texts
    // differ, yet must merge into one result.
    Result grey = Read("EAN13", "978080481663251495", left, kGrey, 12);
    grey.symbology = barcode::Symbology::EAN13;
    grey.addon = "51495";
    Result engine = Read("EAN13", "9780804816632", left, kEngine, 7);
    engine.symbology = barcode::Symbology::EAN13;
    // An UPC symbol without an add-on, which the filter below must remove.
    Result alone = Read("UPCA", "725272702703", right, kEngine, 5);
    alone.symbology = barcode::Symbology::UPCA;
    Result other = Read("CODE39", "ONE", far, kEngine, 3);
    other.symbology = barcode::Symbology::Code39;
    std::vector<Result> merged = MergeReads({engine, alone, other}, {grey}, true);
    // Stops the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(merged.size(), 3u) << Describe(merged);
    EXPECT_EQ(merged[0].raw, "978080481663251495");
    EXPECT_EQ(merged[0].addon, "51495");
    EXPECT_EQ(merged[0].readers, kEngine | kGrey);
    // Filters the list in place: the UPCA result goes, while CODE39 stays although it has no
    // add-on either.
    barcode::core::KeepAddonSymbols(&merged);
    EXPECT_EQ(Describe(merged), "EAN13:978080481663251495 @10 readers 3 lines 7/12\nCODE39:ONE @800 readers 1 lines 3/0\n");
}

}  // namespace
