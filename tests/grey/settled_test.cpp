// SPDX-License-Identifier: Apache-2.0
// Settled symbols: enough agreeing lines, nothing else read whole at their
// place and no add-on behind them; the reads on their sides across the
// lines stay open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settled.h"

namespace {

using barcode::grey::LineRead;
using barcode::grey::SettledSymbols;

// A complete read of text along row y, from x = 10 to x = 200.
LineRead RowRead(float y, const std::string& text, bool complete = true) {
    LineRead r;
    r.kind = 3;
    r.complete = complete;
    r.read.type = "CODE128";
    r.read.text = complete ? text : "";
    r.read.checked = complete;
    r.x0 = 10.0f;
    r.x1 = 200.0f;
    r.y0 = r.y1 = y;
    return r;
}

std::vector<LineRead> Rows(int count, const std::string& text) {
    std::vector<LineRead> reads;
    for (int k = 0; k < count; ++k) reads.push_back(RowRead(20.0f + 3.0f * static_cast<float>(k), text));
    return reads;
}

TEST(GreySettled, ManyAgreeingLinesSettleTheInnerOnesAndFramesInside) {
    std::vector<LineRead> reads = Rows(10, "ABC123");
    reads.push_back(RowRead(30.0f, "", false));  // a line that lost a character
    const barcode::grey::Settled settled = SettledSymbols(reads, 3.0f);
    ASSERT_EQ(settled.boxes.size(), 1u);
    EXPECT_EQ(settled.boxes[0].left, 10);
    EXPECT_EQ(settled.boxes[0].top, 20);
    EXPECT_EQ(settled.boxes[0].right, 201);
    EXPECT_EQ(settled.boxes[0].bottom, 48);
    ASSERT_EQ(settled.reads.size(), reads.size());
    EXPECT_FALSE(settled.reads[0]);  // the top and bottom rows find the bars' ends
    EXPECT_FALSE(settled.reads[9]);
    for (size_t k = 1; k < 9; ++k) EXPECT_TRUE(settled.reads[k]) << k;
    EXPECT_TRUE(settled.reads[10]);
}

TEST(GreySettled, FewLinesOrAnotherTextLeaveTheSymbolOpen) {
    struct Case {
        const char* what;
        std::vector<LineRead> reads;
    };
    std::vector<LineRead> misread = Rows(12, "ABC123");
    misread.push_back(RowRead(31.0f, "ABC124"));
    std::vector<LineRead> beside = Rows(12, "ABC123");
    beside.push_back(RowRead(56.0f, "XYZ"));  // within the margin below the box
    std::vector<LineRead> addon = Rows(12, "ABC123");
    addon[5].addon = {barcode::grey::CharRead{4, 0, 1.0f}, barcode::grey::CharRead{-1, 0, 0.0f}};
    const std::vector<Case> cases = {
        {"seven lines", Rows(7, "ABC123")},
        {"an add-on framed behind it", addon},
        {"a misread inside", misread},
        {"another symbol at its edge", beside},
    };
    for (const Case& c : cases) {
        const barcode::grey::Settled settled = SettledSymbols(c.reads, 3.0f);
        EXPECT_TRUE(settled.boxes.empty()) << c.what;
        for (size_t k = 0; k < c.reads.size(); ++k) EXPECT_FALSE(settled.reads[k]) << c.what << " " << k;
    }
}

}  // namespace
