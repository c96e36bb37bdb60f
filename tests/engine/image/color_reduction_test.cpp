// SPDX-License-Identifier: Apache-2.0
// Colour reduction to one bit per pixel, the photometric inversion and the
// release of reduced buffers, called directly on hand-made bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

namespace {

using testsupport::Session;

tagBITMAP Record(int width, int height, int width_bytes, int depth, void* bits) {
    tagBITMAP bmp{};
    bmp.bmWidth = width;
    bmp.bmHeight = height;
    bmp.bmWidthBytes = width_bytes;
    bmp.bmPlanes = 1;
    bmp.bmBitsPixel = static_cast<uint16_t>(depth);
    bmp.bmBits = bits;
    return bmp;
}

// The bits of the first `count` pixels of a one-bit row, as '0' and '1'.
std::string RowBits(const tagBITMAP* bmp, int row, int count) {
    const uint8_t* p = static_cast<const uint8_t*>(bmp->bmBits) + static_cast<size_t>(row) * bmp->bmWidthBytes;
    std::string out;
    for (int x = 0; x < count; x++) out += (p[x / 8] & (0x80 >> (x % 8))) != 0 ? '1' : '0';
    return out;
}

void Release(void* hBarcode, tagBITMAP* reduced) {
    _KZFreeBitmap(hBarcode, reduced);
    free(reduced);
}

// Grey values and thresholds of each depth: one row of pixels, the reduction's
// bits for both conventions. Set bits are black with bOneIsBlack 0 and white
// (before the inversion) with bOneIsBlack 1.
struct PixelCase {
    const char* name;
    int depth;
    int width;
    std::vector<uint8_t> row;
    uint16_t threshold;
    const char* bits_zero;  // bOneIsBlack = 0
    const char* bits_one;   // bOneIsBlack = 1
};

const PixelCase kPixelCases[] = {
    // 24 bits, T = 384: mid grey equals T, white, black, pure blue (v = 255).
    {"rgb", 24, 4, {128, 128, 128, 255, 255, 255, 0, 0, 0, 0, 0, 255}, 128, "0011", "0100"},
    {"rgb threshold 0", 24, 2, {0, 0, 0, 255, 255, 255}, 0, "00", "01"},
    // 32 bits: the fourth byte is ignored.
    {"rgba", 32, 3, {10, 10, 10, 255, 200, 200, 200, 0, 128, 128, 128, 7}, 128, "100", "010"},
    // 8 bits, T = 128: indices compared as they are.
    {"index", 8, 5, {200, 127, 128, 129, 0}, 128, "01001", "10010"},
    // 4 bits, T = 8: high nibble first; 0x3C is black then white.
    {"nibbles", 4, 4, {0x3C, 0x8F}, 128, "1000", "0101"},
    {"nibbles threshold 200", 4, 2, {0xBC}, 200, "10", "00"},  // T = 12
    // 16 bits, T = 8: FF 7F = 25 white, 00 00 = 0 black, 1F 00 = 10 white,
    // 00 03 = 8 (equal to T), 00 78 = 5 black, 00 83 = 8: bit 7 of b1 does not count.
    {"16 bit", 16, 6, {0xFF, 0x7F, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x03, 0x00, 0x78, 0x00, 0x83}, 128, "010010",
     "101000"},
};

TEST(ReduceColors, GreyValuesAgainstThreshold) {
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        for (uint16_t one_is_black = 0; one_is_black <= 1; one_is_black++) {
            Session session;
            session.Set16(KZ_COLOR_THRESHOLD, c.threshold);
            std::vector<uint8_t> row = c.row;
            tagBITMAP in = Record(c.width, 1, static_cast<int>(row.size()), c.depth, row.data());
            tagBITMAP* out = _KZReduceColors(session.handle(), &in, one_is_black);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(RowBits(out, 0, c.width), one_is_black ? c.bits_one : c.bits_zero)
                << "bOneIsBlack " << one_is_black;
            EXPECT_EQ(row, c.row) << "the input pixels must not change";
            Release(session.handle(), out);
        }
    }
}

// 8- and 24-bit rows are converted sixteen pixels at a time where the
// machine allows: every width around those blocks, every threshold up to
// those no value reaches, and grey values on both sides of each threshold
// give the bits of the per-pixel rule. The rows are unpadded, so the
// sanitizer build catches a block read past the last pixel.
TEST(ReduceColors, BlockRowsMatchThePixelRule) {
    const uint16_t thresholds[] = {0, 1, 128, 254, 255, 256, 65535};
    for (int depth : {8, 24}) {
        const int channels = depth / 8;
        const int most = 255 * channels;  // the largest grey value
        for (int width : {1, 15, 16, 17, 33, 48}) {
            for (uint16_t threshold : thresholds) {
                SCOPED_TRACE(std::to_string(depth) + " bits, width " + std::to_string(width) + " threshold " +
                             std::to_string(threshold));
                // The threshold as the depth's grey values compare with it.
                const int level = static_cast<int>((uint32_t{threshold} * (depth == 8 ? 128u : 384u)) >> 7);
                // Two rows: the values next to the threshold and the extremes
                // in turn, then a spread of all levels.
                const int height = 2;
                const int row_bytes = width * channels;
                std::vector<uint8_t> pixels(static_cast<size_t>(row_bytes) * height);
                const int near[] = {level - 1, level, level + 1, 0, most};
                for (int x = 0; x < width; x++) {
                    int v = std::clamp(near[(x * 3) % 5], 0, most);
                    for (int c = 0; c < channels; c++) {
                        const int part = std::min(v, 255);
                        pixels[static_cast<size_t>(x) * channels + c] = static_cast<uint8_t>(part);
                        v -= part;
                    }
                    for (int c = 0; c < channels; c++)
                        pixels[static_cast<size_t>(row_bytes) + static_cast<size_t>(x) * channels + c] =
                            static_cast<uint8_t>(x * (37 + 11 * c) + threshold);
                }
                for (uint16_t one_is_black = 0; one_is_black <= 1; one_is_black++) {
                    Session session;
                    session.Set16(KZ_COLOR_THRESHOLD, threshold);
                    tagBITMAP in = Record(width, height, row_bytes, depth, pixels.data());
                    tagBITMAP* out = _KZReduceColors(session.handle(), &in, one_is_black);
                    ASSERT_NE(out, nullptr);
                    for (int r = 0; r < height; r++) {
                        std::string expected;
                        for (int x = 0; x < width; x++) {
                            int v = 0;
                            for (int c = 0; c < channels; c++)
                                v += pixels[static_cast<size_t>(r) * row_bytes + static_cast<size_t>(x) * channels + c];
                            expected += (one_is_black ? v > level : v < level) ? '1' : '0';
                        }
                        EXPECT_EQ(RowBits(out, r, width), expected) << "bOneIsBlack " << one_is_black << " row " << r;
                        const uint8_t last =
                            static_cast<const uint8_t*>(out->bmBits)[r * out->bmWidthBytes + (width - 1) / 8];
                        EXPECT_EQ(last & (0xFF >> (1 + (width - 1) % 8)), 0) << "padding bits stay 0";
                    }
                    Release(session.handle(), out);
                }
            }
        }
    }
}

// The threshold trace line for each depth, including depths that convert nothing.
TEST(ReduceColors, TracesThreshold) {
    struct Case {
        int depth;
        uint16_t threshold;
        int expected;
    };
    const Case cases[] = {{4, 128, 8},   {8, 128, 128}, {16, 128, 8},     {24, 128, 384}, {32, 128, 384},
                          {8, 255, 255}, {24, 0, 0},    {2, 128, 2},      {12, 128, 2048}, {4, 200, 12},
                          {31, 3, 0x1800000}, {40, 128, 0}};
    const std::string path = testing::TempDir() + "color_reduction_threshold.log";
    std::remove(path.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        Session session;
        session.Set16(KZ_COLOR_THRESHOLD, c.threshold);
        KZSetParameter(session.handle(), KZ_LOG_FILE, const_cast<char*>(path.c_str()));
        uint8_t pixels[8] = {};
        tagBITMAP in = Record(1, 1, 8, c.depth, pixels);
        tagBITMAP* out = _KZReduceColors(session.handle(), &in, 0);
        ASSERT_NE(out, nullptr);
        Release(session.handle(), out);
        KZSetParameter(session.handle(), KZ_LOG_FILE, const_cast<char*>(""));

        std::ifstream log(path);
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_EQ(text.str(), "Threshold = " + std::to_string(c.expected) + "\n");
        std::remove(path.c_str());
    }
}

// Rows of bmWidth bits, unpadded, one per input row; padding bits stay white
// whatever the padding bytes of the input hold, and the inversion sets them.
TEST(ReduceColors, OneBitLayoutAndPadding) {
    const int depths[] = {4, 8, 16, 24, 32};
    const int width = 100, height = 3;
    for (int depth : depths) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        const int stride = ((width * depth + 7) / 8 + 3) / 4 * 4;
        // Row 0 all black (zero bytes, padding included), row 1 all white,
        // row 2 white but for its last pixel.
        std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0);
        for (int i = 0; i < (width * depth) / 8; i++) pixels[stride + i] = 0xFF;
        for (int i = 0; i < (width * depth) / 8 - depth / 8; i++) pixels[2 * stride + i] = 0xFF;
        if (depth == 4) pixels[2 * stride + 49] = 0xF0;  // the last pixel is the low nibble
        const std::vector<uint8_t> before = pixels;

        Session session;
        tagBITMAP in = Record(width, height, stride, depth, pixels.data());
        in.bmType = 7;
        tagBITMAP* out = _KZReduceColors(session.handle(), &in, 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->bmWidth, width);
        EXPECT_EQ(out->bmHeight, height);
        EXPECT_EQ(out->bmWidthBytes, 13);
        EXPECT_EQ(out->bmBitsPixel, 1);
        EXPECT_EQ(out->bmPlanes, 1);
        EXPECT_EQ(out->bmType, 7);
        EXPECT_NE(out->bmBits, in.bmBits);
        EXPECT_EQ(in.bmBitsPixel, depth);
        EXPECT_EQ(in.bmWidthBytes, stride);
        EXPECT_EQ(pixels, before);

        const uint8_t* bits = static_cast<const uint8_t*>(out->bmBits);
        const std::vector<uint8_t> reduced(bits, bits + 13 * height);
        std::vector<uint8_t> expected(13 * height, 0);
        for (int i = 0; i < 12; i++) expected[i] = 0xFF;
        expected[12] = 0xF0;
        expected[2 * 13 + 12] = 0x10;
        EXPECT_EQ(reduced, expected);

        _KZFixPhotoMetric(session.handle(), out);
        for (uint8_t& b : expected) b = static_cast<uint8_t>(~b);
        EXPECT_EQ(std::vector<uint8_t>(bits, bits + 13 * height), expected);
        EXPECT_EQ(expected[12], 0x0F) << "the padding bits are inverted too";
        Release(session.handle(), out);
    }
}

TEST(ReduceColors, UnsupportedDepthGivesWhite) {
    for (int depth : {2, 3, 12, 33, 64}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        Session session;
        std::vector<uint8_t> pixels(64, 0);  // all zero: black at every supported depth
        tagBITMAP in = Record(16, 4, 16, depth, pixels.data());
        tagBITMAP* out = _KZReduceColors(session.handle(), &in, 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->bmWidthBytes, 2);
        const uint8_t* bits = static_cast<const uint8_t*>(out->bmBits);
        EXPECT_EQ(std::vector<uint8_t>(bits, bits + 8), std::vector<uint8_t>(8, 0));
        EXPECT_EQ(session.state()->error_code, 0);
        Release(session.handle(), out);
    }
}

// A row stride too small for width x depth converts only the pixels the row
// holds; the exact-size buffers let the sanitizer build catch any read beyond.
TEST(ReduceColors, ShortStrideReadsOnlyTheRow) {
    struct Case {
        int depth, width, stride, height;
        const char* row_bits;
    };
    const Case cases[] = {
        {24, 10, 12, 2, "1111000000"},  // 4 pixels held
        {32, 10, 12, 2, "1110000000"},  // 3 pixels held
        {16, 10, 5, 3, "1100000000"},   // 2 pixels held, odd stride
        {4, 9, 4, 2, "111111110"},      // 8 pixels held
        {8, 10, 0, 2, "0000000000"},    // no byte per row
        {8, 10, -8, 2, "0000000000"},   // negative stride: nothing read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " stride " + std::to_string(c.stride));
        Session session;
        std::vector<uint8_t> pixels(static_cast<size_t>(c.stride > 0 ? c.stride * c.height : 1), 0);
        tagBITMAP in = Record(c.width, c.height, c.stride, c.depth, pixels.data());
        tagBITMAP* out = _KZReduceColors(session.handle(), &in, 0);
        ASSERT_NE(out, nullptr);
        for (int r = 0; r < c.height; r++) EXPECT_EQ(RowBits(out, r, c.width), c.row_bits) << "row " << r;
        Release(session.handle(), out);
    }
}

// Records without pixels give an empty result; sizes that cannot be
// allocated give -4 before a single pixel is read.
TEST(ReduceColors, EmptyAndHugeRecords) {
    uint8_t small[16] = {};
    struct Case {
        const char* name;
        int width, height, stride;
        bool fails;
    };
    const Case cases[] = {
        {"zero width", 0, 4, 4, false},
        {"negative width", -100, 4, 4, false},
        {"zero height", 10, 0, 32, false},
        {"negative height", 10, -3, 32, false},
        {"2^30 x 2^20", 1 << 30, 1 << 20, 1 << 30, true},
        {"largest record", INT32_MAX, INT32_MAX, INT32_MAX - 3, true},
        {"huge width, short stride", 1 << 30, 1 << 20, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        tagBITMAP in = Record(c.width, c.height, c.stride, 24, small);
        tagBITMAP* out = _KZReduceColors(session.handle(), &in, 0);
        if (c.fails) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(session.state()->error_code, KZ_ERR_NO_MEMORY);
        } else {
            ASSERT_NE(out, nullptr);
            EXPECT_NE(out->bmBits, nullptr);
            EXPECT_EQ(session.state()->error_code, 0);
            _KZFixPhotoMetric(session.handle(), out);  // nothing to invert
            Release(session.handle(), out);
        }
    }
    // A null pixel pointer with real sizes reads nothing: all white.
    Session session;
    tagBITMAP in = Record(20, 2, 60, 24, nullptr);
    tagBITMAP* out = _KZReduceColors(session.handle(), &in, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(RowBits(out, 1, 20), std::string(20, '0'));
    Release(session.handle(), out);
}

TEST(FixPhotoMetric, InvertsExactlyTheImageBytes) {
    std::vector<uint8_t> pixels = {0x00, 0xFF, 0x5A, 0x81, 0x0F, 0xF0, 0x12, 0x34, 0xEE};  // last byte is a guard
    tagBITMAP bmp = Record(20, 2, 4, 1, pixels.data());
    _KZFixPhotoMetric(nullptr, &bmp);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0xFF, 0x00, 0xA5, 0x7E, 0xF0, 0x0F, 0xED, 0xCB, 0xEE}));

    for (int height : {0, -2}) {
        std::vector<uint8_t> copy = pixels;
        tagBITMAP none = Record(20, height, 4, 1, copy.data());
        _KZFixPhotoMetric(nullptr, &none);
        EXPECT_EQ(copy, pixels) << "height " << height;
    }
    tagBITMAP null_bits = Record(20, 2, 4, 1, nullptr);
    _KZFixPhotoMetric(nullptr, &null_bits);
}

}  // namespace
