// SPDX-License-Identifier: Apache-2.0
// The scan rectangle: whitening of every byte outside it, with corners in
// pixels or percent and y counted from the end of the bitmap in memory.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine_internal.h"

namespace {

// Each table row gives a bitmap size, a rectangle and the memory rows and bytes that must survive.
// One test fills a buffer with a pattern, calls _kz_select_scan_rect on it and compares each byte
// with the pattern or with zero, so horizontal edges are checked to whole bytes, not pixels. A
// second test passes null pixels or sizes of zero or less and expects the buffer to stay
// untouched.
struct RectCase {
    const char* name;
    int width, width_bytes, rows;
    int tlx, tly, brx, bry, mode;
    // Kept memory rows and bytes, both ends included; first > last keeps nothing.
    int first_row, last_row, first_byte, last_byte;
};

// In "pixels, inside", y 20 to 40 of 100 rows keeps memory rows 100 - 40 = 60 to 100 - 20 = 80.
// The left edge rounds down, 10 / 8 = 1, and the right edge rounds up, 20 / 8 = 3.
const RectCase kRectCases[] = {
    {"pixels, bottom left", 32, 4, 64, 0, 0, 8, 10, 0, 54, 63, 0, 1},
    {"pixels, inside", 64, 8, 100, 10, 20, 20, 40, 0, 60, 80, 1, 3},
    {"percent", 200, 25, 100, 10, 20, 50, 80, 1, 20, 80, 2, 13},
    {"mode 2 is pixels", 200, 25, 100, 10, 20, 50, 80, 2, 20, 80, 1, 7},
    {"right edge past the row", 30, 4, 10, 0, 0, 30, 10, 0, 0, 9, 0, 3},
    {"one row", 24, 3, 20, 0, 5, 16, 5, 0, 15, 15, 0, 2},
    {"partly outside", 24, 3, 20, -50, -10, 16, 30, 0, 0, 19, 0, 2},
    {"wholly outside", 24, 3, 20, 1000, 0, 2000, 10, 0, 1, 0, 1, 0},
    {"below the image", 24, 3, 20, 0, 30, 16, 40, 0, 1, 0, 1, 0},
    {"percent of huge corners", 1000, 125, 10, 0, 0, INT_MAX, INT_MAX, 1, 0, 9, 0, 124},
    {"percent of negative huge corners", 1000, 125, 10, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 1, 1, 0, 1, 0},
};

TEST(SelectScanRect, WhitensBytesOutsideTheRectangle) {
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image(static_cast<size_t>(c.width_bytes) * c.rows, 0xA5);
        _kz_select_scan_rect(image.data(), c.width, c.width_bytes, c.rows, c.tlx, c.tly, c.brx, c.bry, c.mode);
        int wrong = 0;
        for (int r = 0; r < c.rows; r++) {
            for (int b = 0; b < c.width_bytes; b++) {
                const bool kept = r >= c.first_row && r <= c.last_row && b >= c.first_byte && b <= c.last_byte;
                const uint8_t want = kept ? 0xA5 : 0x00;
                // The counter moves only on a mismatch, so five bytes at most are reported one by
                // one.
                if (image[static_cast<size_t>(r) * c.width_bytes + b] != want && wrong++ < 5)
                    ADD_FAILURE() << "row " << r << " byte " << b << (kept ? " should be kept" : " should be white");
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The rectangle lies wholly outside the 32 x 4 image, so a call that went ahead would whiten bytes
// and show up against 0xFF.
TEST(SelectScanRect, IgnoresRecordsWithoutPixels) {
    std::vector<uint8_t> image(16, 0xFF);
    _kz_select_scan_rect(nullptr, 32, 4, 4, 0, 0, 1, 1, 0);
    _kz_select_scan_rect(image.data(), 32, 0, 4, 100, 100, 200, 200, 0);
    _kz_select_scan_rect(image.data(), 32, -4, 4, 100, 100, 200, 200, 0);
    _kz_select_scan_rect(image.data(), 32, 4, 0, 100, 100, 200, 200, 0);
    _kz_select_scan_rect(image.data(), 32, 4, -4, 100, 100, 200, 200, 0);
    EXPECT_EQ(image, std::vector<uint8_t>(16, 0xFF));
}

}  // namespace
