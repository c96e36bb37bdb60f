// SPDX-License-Identifier: Apache-2.0
// Voting across lines: agreeing lines counted once per symbol, a lone
// dissenting text dropped, characters combined across framed lines where no
// line reads them all, with the check digit as the final test, and one
// symbol reported once.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "decoders/symbol_frames.h"
#include "grey_image.h"
#include "test_image.h"
#include "votes.h"

namespace {

using barcode::grey::CharRead;
using barcode::grey::DecodeOptions;
using barcode::grey::Family;
using barcode::grey::LineRead;
using barcode::grey::Options;
using barcode::grey::Result;
using barcode::grey::Votes;

// The frame of a clean EAN-13 as one line reads it, placed on row y.
LineRead Ean13Frame(float y) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_EANX;
    symbol.data = "590123412345";
    symbol.module_px = 2;
    symbol.height_px = 20;
    symbol.quiet_px = 20;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol);
    const std::vector<float> widths = testsupport::RowWidths(image, image.height() / 2, 2.0f);
    LineRead r;
    EXPECT_TRUE(barcode::grey::FindFrame(Family::kEan13, barcode::grey::ElementLine{widths.data(), widths.size()}, 1,
                                         &r.read));
    r.kind = 0;
    r.has_family = true;
    r.family = Family::kEan13;
    r.direction = barcode::grey::kLeftToRight;
    r.x0 = 10.0f;
    r.x1 = 200.0f;
    r.y0 = r.y1 = y;
    return r;
}

LineRead Complete(LineRead r, const std::string& text) {
    r.complete = true;
    r.read.type = "EAN13";
    r.read.text = text;
    r.read.checked = true;
    return r;
}

std::vector<Result> Resolve(const std::vector<LineRead>& reads) {
    Votes votes;
    for (const LineRead& r : reads) votes.Add(r);
    std::vector<Result> results;
    votes.Resolve(Options(), DecodeOptions(), &results);
    return results;
}

TEST(GreyVotes, CharactersCombineAcrossLines) {
    // Three lines, each missing another digit; one also misreads digit 3 with
    // little confidence. Together they read the symbol.
    std::vector<LineRead> lines = {Ean13Frame(20.0f), Ean13Frame(24.0f), Ean13Frame(28.0f)};
    lines[0].read.chars[1].value = -1;
    lines[1].read.chars[7].value = -1;
    lines[2].read.chars[4].value = -1;
    lines[2].read.chars[3] = CharRead{7, 0, 0.05f};
    std::vector<Result> results = Resolve(lines);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type, "EAN13");
    EXPECT_EQ(results[0].text, "590123412345");
    EXPECT_EQ(results[0].lines, 2);  // the line with the misread digit does not agree
    EXPECT_EQ(results[0].rect.top, 20);
    EXPECT_EQ(results[0].rect.bottom, 25);

    // A digit that no line reads, or a wrong digit the check catches: nothing.
    std::vector<LineRead> unread = lines;
    unread[0].read.chars[5].value = unread[1].read.chars[5].value = unread[2].read.chars[5].value = -1;
    EXPECT_TRUE(Resolve(unread).empty());
    std::vector<LineRead> wrong = {Ean13Frame(20.0f), Ean13Frame(24.0f)};
    wrong[0].read.chars[8].value = wrong[1].read.chars[8].value = 9;
    EXPECT_TRUE(Resolve(wrong).empty());
    // One line is not enough.
    EXPECT_TRUE(Resolve({lines[0]}).empty());
}

TEST(GreyVotes, AgreeingLinesCountAndLoneDissentIsDropped) {
    const LineRead frame = Ean13Frame(20.0f);
    std::vector<LineRead> reads;
    for (int i = 0; i < 4; ++i) {
        LineRead r = Complete(frame, "590123412345");
        r.y0 = r.y1 = 20.0f + 3.0f * i;
        reads.push_back(r);
    }
    std::vector<Result> results = Resolve(reads);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].lines, 4);
    // A different text on one line of the same place: outvoted, not reported.
    LineRead odd = Complete(frame, "590123412352");
    odd.y0 = odd.y1 = 30.0f;
    reads.push_back(odd);
    results = Resolve(reads);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "590123412345");
    // Two texts with equal support at one place: neither is trusted.
    EXPECT_TRUE(Resolve({reads[0], reads[1], odd, [&] { LineRead o = odd; o.y0 = o.y1 = 33.0f; return o; }()}).empty());
    // A lone line is not enough for a mod-10 check.
    EXPECT_TRUE(Resolve({reads[0]}).empty());
}

TEST(GreyVotes, OneSymbolIsReportedOnceWhateverReadIt) {
    // Four lines read one symbol whole, two lines of another decoder frame
    // it (their characters combine to the same text): one result. The same
    // text read far below is another symbol, kept apart.
    const LineRead frame = Ean13Frame(20.0f);
    std::vector<LineRead> reads;
    for (int i = 0; i < 6; ++i) {
        LineRead r = i < 4 ? Complete(frame, "590123412345") : frame;
        r.kind = i < 4 ? 0 : 1;
        r.y0 = r.y1 = 20.0f + 3.0f * static_cast<float>(i % 4);
        reads.push_back(r);
    }
    std::vector<Result> results = Resolve(reads);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].lines, 4);
    for (int i = 0; i < 2; ++i) {
        LineRead r = Complete(frame, "590123412345");
        r.y0 = r.y1 = 200.0f + 3.0f * static_cast<float>(i);
        reads.push_back(r);
    }
    results = Resolve(reads);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GT(results[1].rect.top, 100);
}

TEST(GreyVotes, FewReadsOnASymbolReadFarMoreOftenAreAPieceOfIt) {
    // An EAN-13 read by 16 rows; two steep lines read a UPC-E over its left
    // half. On the symbol, the UPC-E is a piece of it; beside it, the same
    // two reads are a symbol of their own.
    const LineRead frame = Ean13Frame(20.0f);
    std::vector<LineRead> reads;
    for (int i = 0; i < 16; ++i) {
        LineRead r = Complete(frame, "590123412345");
        r.y0 = r.y1 = 20.0f + 2.0f * static_cast<float>(i);
        reads.push_back(r);
    }
    for (const float below : {0.0f, 100.0f}) {
        SCOPED_TRACE(below == 0.0f ? "on the symbol" : "beside it");
        std::vector<LineRead> all = reads;
        for (int i = 0; i < 2; ++i) {
            LineRead piece = Complete(frame, "01234565");
            piece.kind = 2;
            piece.read.type = "UPCE";
            piece.x0 = 12.0f + 2.0f * static_cast<float>(i);
            piece.x1 = piece.x0 + 90.0f;
            piece.y0 = 22.0f + below;
            piece.y1 = 40.0f + below;
            all.push_back(piece);
        }
        const std::vector<Result> results = Resolve(all);
        ASSERT_EQ(results.size(), below == 0.0f ? 1u : 2u);
        EXPECT_EQ(results[0].type, "EAN13");
    }
}

}  // namespace
