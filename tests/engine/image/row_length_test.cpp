// SPDX-License-Identifier: Apache-2.0
// Records whose rows are too short for their width at their depth are
// refused at once, whatever the depth; rows that just hold the width read.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "test_image.h"
#include "trace_capture.h"
#include "zint.h"

namespace {

// The picture as a record of the given depth: grey levels 0 and 255 (8 bits),
// 0 and 15 (4 bits), equal channels (24 and 32 bits), rows packed to exactly
// the bytes the width needs, then padded to 4 by the engine's own rule.
struct DeepRecord {
    std::vector<uint8_t> bytes;
    tagBITMAP bmp{};
};

DeepRecord Deepen(const testsupport::OneBitImage& image, int depth) {
    DeepRecord out;
    const int row = (image.width() * depth + 7) / 8;
    const int stride = (row + 3) / 4 * 4;
    out.bytes.assign(static_cast<size_t>(stride) * image.height(), 0);
    for (int y = 0; y < image.height(); y++) {
        uint8_t* dst = out.bytes.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < image.width(); x++) {
            const bool white = !image.Get(x, y);
            if (depth == 4) {
                if (white) dst[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? 0xF0 : 0x0F);
            } else {
                for (int b = 0; b < depth / 8; b++) dst[x * (depth / 8) + b] = white ? 255 : 0;
            }
        }
    }
    out.bmp = {0, image.width(), image.height(), row, 1, static_cast<uint16_t>(depth), out.bytes.data()};
    return out;
}

}  // namespace

TEST(RowLength, RowsTooShortForTheWidthAreRefusedAtEveryDepth) {
    // Width INT_MAX over 8-byte rows: walking it took seconds per record. A
    // refused record never reaches the colour reduction or a scan line.
    std::vector<uint8_t> pixels(12 * 4, 0x80);
    struct Case {
        int32_t width;
        int32_t stride;
        uint16_t depth;
    };
    const Case cases[] = {
        {INT_MAX, 8, 1}, {INT_MAX, 8, 4},  {INT_MAX, 8, 8}, {INT_MAX, 8, 16}, {INT_MAX, 8, 24},
        {INT_MAX, 8, 32}, {5, 12, 24},  // one pixel more than 12 bytes hold
        {3, 4, 16}, {25, 12, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << " pixels of " << k.depth << " bits in " << k.stride);
        testsupport::Session session;
        testsupport::TraceLog log(session.state());
        ASSERT_TRUE(log.open());
        tagBITMAP bmp = {0, k.width, 4, k.stride, 1, k.depth, pixels.data()};
        int status = -99;
        testsupport::ReadBitmap(session.handle(), &bmp, 300.0f, 1, &status);
        EXPECT_EQ(status, 0);
        const std::string trace = log.Text();
        EXPECT_EQ(trace.find("_KZReduceColors"), std::string::npos) << trace.substr(0, 400);
        EXPECT_EQ(trace.find("Runs for row"), std::string::npos) << trace.substr(0, 400);
    }
}

TEST(RowLength, RowsThatJustHoldTheWidthRead) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_CODE39;
    symbol.data = "ROW42";
    symbol.module_px = 3;
    const testsupport::OneBitImage image = testsupport::RenderZint(symbol);
    ASSERT_GT(image.width(), 0);
    for (int depth : {4, 8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        testsupport::Session session;
        DeepRecord record = Deepen(image, depth);
        const auto found = testsupport::ReadBitmap(session.handle(), &record.bmp, 300.0f, 1);
        ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
        EXPECT_EQ(found[0].text, "ROW42");
    }
}
