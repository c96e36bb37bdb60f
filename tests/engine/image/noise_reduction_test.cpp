// SPDX-License-Identifier: Apache-2.0
// Noise reduction: removal of short black runs in a row, despeckle, the
// quarter turns, and the cleaning of a bitmap along its rows or columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

namespace {

using testsupport::Session;

// Bytes of a bit string such as "0011 0000", most significant bit first.
std::vector<uint8_t> Bytes(const std::string& bits) {
    std::vector<uint8_t> out;
    int n = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') continue;
        if (n % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
        n++;
    }
    return out;
}

std::string Bits(const uint8_t* p, size_t bytes) {
    std::string out;
    for (size_t i = 0; i < bytes; i++) {
        if (i > 0) out += ' ';
        for (int b = 0; b < 8; b++) out += (p[i] & (0x80 >> b)) != 0 ? '1' : '0';
    }
    return out;
}

bool GetBit(const uint8_t* image, size_t row_bytes, size_t x, size_t y) {
    return (image[y * row_bytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

void SetBit(uint8_t* image, size_t row_bytes, size_t x, size_t y) {
    image[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

TEST(RemoveRuns, ClearsShortRunsFollowedByWhite) {
    struct Case {
        uint16_t limit;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {3, "00110000 00000000", "00000000 00000000"},
        {3, "00111000 00000000", "00111000 00000000"},
        {4, "00000000 00000111", "00000000 00000111"},  // reaches the end of the row
        {4, "11000000 00000000", "00000000 00000000"},  // leading run
        {2, "01010101 01010101", "00000000 00000001"},
        {0, "01010101 01010101", "01010101 01010101"},
        {1, "01010101 01010101", "01010101 01010101"},
        {3, "10110111 01000000", "00000111 00000000"},
        {20, "00011111 11111111 11111110 00000000", "00011111 11111111 11111110 00000000"},  // 20 long
        {21, "00011111 11111111 11111110 00000000", "00000000 00000000 00000000 00000000"},
        {9, "11111111 00000000", "00000000 00000000"},
        {10, "00000000 11111111", "00000000 11111111"},
        {65535, "00000000 11111110", "00000000 00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " limit " + std::to_string(c.limit));
        std::vector<uint8_t> row = Bytes(c.in);
        _kz_remove_runs(nullptr, row.data(), static_cast<uint32_t>(row.size()), c.limit);
        EXPECT_EQ(Bits(row.data(), row.size()), c.out);
    }
    _kz_remove_runs(nullptr, nullptr, 4, 3);  // no row: nothing to do
}

// Rows are (imagewidth - 1) / 8 + 1 bytes apart and cleaned one by one, over
// all their bits; despeckle first fills the white gaps that end in black.
TEST(NoiseReductionRows, DespeckleFillsGapsBeforeRemoving) {
    struct Case {
        uint16_t limit;
        uint16_t despeckle;
        std::vector<const char*> in;
        std::vector<const char*> out;
    };
    const Case cases[] = {
        {4, 1, {"11100111 00000000"}, {"11111111 00000000"}},  // two runs of 3 joined
        {4, 0, {"11100111 00000000"}, {"00000000 00000000"}},
        {4, 1, {"00111111 11110000"}, {"11111111 11110000"}},  // leading gap filled, trailing kept
        {4, 1, {"00000001 10010000"}, {"00000001 11110000"}},  // long leading gap kept, short one filled
        {1, 1, {"10100101 00100000"}, {"10100101 00100000"}},
        {3, 0,
         {"11000000 00000000", "00000000 00000011", "01110000 00000000"},
         {"00000000 00000000", "00000000 00000011", "01110000 00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in[0]) + " limit " + std::to_string(c.limit) + " despeckle " +
                     std::to_string(c.despeckle));
        Session session;
        session.Set16(KZ_NOISE_REDUCTION, c.limit);
        session.Set16(KZ_DESPECKLE, c.despeckle);
        std::vector<uint8_t> image;
        for (const char* row : c.in) {
            const std::vector<uint8_t> bytes = Bytes(row);
            image.insert(image.end(), bytes.begin(), bytes.end());
        }
        // 12 pixels a row still gives 2 bytes per row.
        _kz_noise_reduction(session.handle(), image.data(), 12, static_cast<uint32_t>(c.in.size()));
        for (size_t r = 0; r < c.out.size(); r++) EXPECT_EQ(Bits(&image[2 * r], 2), c.out[r]) << "row " << r;
    }
    Session session;
    session.Set16(KZ_NOISE_REDUCTION, 3);
    uint8_t byte = 0x60;
    _kz_noise_reduction(session.handle(), &byte, 0, 1);  // no pixels per row: untouched
    _kz_noise_reduction(session.handle(), nullptr, 8, 1);
    EXPECT_EQ(byte, 0x60);
}

TEST(RotateImage, QuarterTurnGeometry) {
    // 16 x 3: pixel (column 0, row 0) lands in row 0, column 2 clockwise and
    // in row 15, column 0 counter-clockwise.
    uint8_t small[6] = {0x80, 0, 0, 0, 0, 0};
    uint8_t* cw = _kz_rotate_image(nullptr, small, 16, 3, 1);
    ASSERT_NE(cw, nullptr);
    std::vector<uint8_t> expected(16, 0);
    expected[0] = 0x20;
    EXPECT_EQ(std::vector<uint8_t>(cw, cw + 16), expected);
    free(cw);
    uint8_t* ccw = _kz_rotate_image(nullptr, small, 16, 3, 0);
    ASSERT_NE(ccw, nullptr);
    expected[0] = 0;
    expected[15] = 0x80;
    EXPECT_EQ(std::vector<uint8_t>(ccw, ccw + 16), expected);
    free(ccw);

    // 13 x 21 with set padding bits: every pixel to its place, the padding
    // not carried over, the rows past the width white.
    const size_t W = 13, H = 21, src_bytes = 2, dst_bytes = 3, dst_rows = 16;
    std::vector<uint8_t> src(src_bytes * H, 0);
    unsigned seed = 12345;
    for (size_t y = 0; y < H; y++) {
        for (size_t x = 0; x < W; x++) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) & 1) SetBit(src.data(), src_bytes, x, y);
        }
        src[y * src_bytes + 1] |= 0x07;  // columns 13 to 15
    }
    for (uint8_t clockwise : {1, 0}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        uint8_t* out = _kz_rotate_image(nullptr, src.data(), static_cast<int>(W), static_cast<int>(H), clockwise);
        ASSERT_NE(out, nullptr);
        std::vector<uint8_t> want(dst_bytes * dst_rows, 0);
        for (size_t y = 0; y < H; y++)
            for (size_t x = 0; x < W; x++)
                if (GetBit(src.data(), src_bytes, x, y)) {
                    if (clockwise) SetBit(want.data(), dst_bytes, H - 1 - y, x);
                    else SetBit(want.data(), dst_bytes, y, W - 1 - x);
                }
        EXPECT_EQ(std::vector<uint8_t>(out, out + want.size()), want);

        if (clockwise) {
            // Turning back with the sizes exchanged restores the image.
            uint8_t* back = _kz_rotate_image(nullptr, out, static_cast<int>(H), static_cast<int>(dst_rows), 0);
            ASSERT_NE(back, nullptr);
            std::vector<uint8_t> original = src;
            for (size_t y = 0; y < H; y++) original[y * src_bytes + 1] &= 0xF8;
            original.resize(src_bytes * 24, 0);  // 21 rows rounded up to 24
            EXPECT_EQ(std::vector<uint8_t>(back, back + original.size()), original);
            free(back);
        }
        free(out);
    }
}

TEST(RotateImage, RefusesEmptyAndHugeImages) {
    uint8_t small[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(_kz_rotate_image(nullptr, nullptr, 8, 8, 1), nullptr);
    EXPECT_EQ(_kz_rotate_image(nullptr, small, 0, 8, 1), nullptr);
    EXPECT_EQ(_kz_rotate_image(nullptr, small, 8, 0, 0), nullptr);
    EXPECT_EQ(_kz_rotate_image(nullptr, small, -8, 8, 1), nullptr);
    EXPECT_EQ(_kz_rotate_image(nullptr, small, 8, -1, 0), nullptr);
    // Far too large to allocate: refused before the source is read.
    EXPECT_EQ(_kz_rotate_image(nullptr, small, 1 << 30, 1 << 20, 1), nullptr);
    EXPECT_EQ(_kz_rotate_image(nullptr, small, INT32_MAX, INT32_MAX, 0), nullptr);
}

// A 16 x 10 image, 2 bytes a row, with vertical strokes: a read of rows
// cleans the columns of a turned copy, limit 4.
struct ColumnScene {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(20, 0);
    ColumnScene() {
        for (int y = 2; y <= 3; y++) SetBit(pixels.data(), 2, 3, y);   // 2 long: cleared
        for (int y = 0; y <= 5; y++) SetBit(pixels.data(), 2, 7, y);   // 6 long: kept
        for (int y = 7; y <= 9; y++) SetBit(pixels.data(), 2, 12, y);  // last rows, 3 long: cleared
        for (int x = 8; x <= 11; x++) SetBit(pixels.data(), 2, x, 5);  // a one-pixel line across
        for (int y : {0, 1, 2, 4, 5}) SetBit(pixels.data(), 2, 14, y);  // 3 + gap of 1 + 2
    }
};

TEST(NoiseReductionBitmap, RowReadCleansColumnsInANewBuffer) {
    for (uint16_t despeckle : {0, 1}) {
        for (uint16_t can_free : {0, 1}) {
            SCOPED_TRACE("despeckle " + std::to_string(despeckle) + " bCanFreeImage " + std::to_string(can_free));
            Session session;
            session.Set16(KZ_SCAN_DIRECTION, KZ_DIR_ROWS_FORWARD);
            session.Set16(KZ_NOISE_REDUCTION, 4);
            session.Set16(KZ_DESPECKLE, despeckle);
            ColumnScene scene;
            const std::vector<uint8_t> before = scene.pixels;
            // A heap copy that the call may release when bCanFreeImage is set.
            uint8_t* owned = static_cast<uint8_t*>(malloc(20));
            std::memcpy(owned, scene.pixels.data(), 20);
            tagBITMAP bmp{0, 16, 10, 2, 1, 1, can_free ? owned : scene.pixels.data()};
            const void* old_bits = bmp.bmBits;

            _KZNoiseReduction(session.handle(), &bmp, can_free);

            ASSERT_NE(bmp.bmBits, old_bits);
            EXPECT_EQ(bmp.bmWidthBytes, 2);
            EXPECT_EQ(bmp.bmHeight, 10);
            EXPECT_EQ(bmp.bmWidth, 16);
            EXPECT_EQ(scene.pixels, before) << "the caller's pixels are never written";
            std::vector<uint8_t> want(32, 0);  // 16 rows, 10 to 15 white
            for (int y = 0; y <= 5; y++) SetBit(want.data(), 2, 7, y);
            if (despeckle)
                for (int y = 0; y <= 5; y++) SetBit(want.data(), 2, 14, y);
            const uint8_t* bits = static_cast<const uint8_t*>(bmp.bmBits);
            EXPECT_EQ(std::vector<uint8_t>(bits, bits + 32), want);
            free(bmp.bmBits);
            if (!can_free) free(owned);
        }
    }
}

TEST(NoiseReductionBitmap, ColumnReadCleansRowsInPlace) {
    for (uint16_t mask : {2, 8, 10, 15}) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        Session session;
        session.Set16(KZ_SCAN_DIRECTION, mask);
        session.Set16(KZ_NOISE_REDUCTION, 4);
        std::vector<uint8_t> pixels = Bytes("00110000 00111110  00000000 00000011  11110110 11100000");
        tagBITMAP bmp{0, 12, 3, 2, 1, 1, pixels.data()};
        _KZNoiseReduction(session.handle(), &bmp, 0);
        EXPECT_EQ(bmp.bmBits, pixels.data());
        EXPECT_EQ(Bits(pixels.data(), 6), "00000000 00111110 00000000 00000011 11110000 00000000");
    }
}

// The image stays as it was when nothing can be removed, when a turned copy
// cannot be allocated, and for records without pixels.
TEST(NoiseReductionBitmap, LeavesImageAloneWhenItCannotWork) {
    struct Case {
        const char* name;
        uint16_t mask, limit;
        int width, height, width_bytes;
        bool null_bits;
    };
    const Case cases[] = {
        {"limit 1, rows", 1, 1, 16, 4, 2, false},
        {"limit 1, columns", 2, 1, 16, 4, 2, false},
        {"turned copy too large", 1, 4, 1 << 30, 1 << 20, 1 << 27, false},
        {"row too wide to count", 1, 4, 16, 4, INT32_MAX - 3, false},
        {"no rows", 1, 4, 16, 0, 2, false},
        {"negative rows", 2, 4, 16, -4, 2, false},
        {"no row bytes", 2, 4, 16, 4, 0, false},
        {"null pixels", 1, 4, 16, 4, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.Set16(KZ_SCAN_DIRECTION, c.mask);
        session.Set16(KZ_NOISE_REDUCTION, c.limit);
        session.Set16(KZ_DESPECKLE, 1);
        std::vector<uint8_t> pixels = Bytes("01000100 00000000 01100000 00000000 00000000 00000000 00000000 00000000");
        const std::vector<uint8_t> before = pixels;
        void* bits = c.null_bits ? nullptr : pixels.data();
        tagBITMAP bmp{0, c.width, c.height, c.width_bytes, 1, 1, bits};
        _KZNoiseReduction(session.handle(), &bmp, 0);
        EXPECT_EQ(bmp.bmBits, bits);
        EXPECT_EQ(pixels, before);
    }
}

}  // namespace
