// SPDX-License-Identifier: Apache-2.0
// Run extraction of rows and columns: straight, slanted and oversampled.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

using testsupport::OneBitImage;
using testsupport::Session;
using Runs = std::vector<uint16_t>;

namespace {

// Runs of one line of the image under the given pass and slant.
Runs MakeRuns(OneBitImage& image, int line, uint16_t pass_axis, int skew = 0, bool oversample = false) {
    Session session;
    session.state()->pass_axis = pass_axis;
    session.state()->skew_offset = skew;
    session.state()->use_oversampling = oversample ? 1 : 0;
    tagBITMAP bmp = image.Bitmap();
    const int length = pass_axis == KZ_PASS_VERTICAL ? image.height() : image.width();
    Runs out(static_cast<size_t>(length) + 2, 0xEEEE);
    const int n = _kz_make_runs(session.handle(), &bmp, line, out.data());
    EXPECT_LE(n, length + 1);
    EXPECT_EQ(out[static_cast<size_t>(length) + 1], 0xEEEE) << "wrote past the line length + 1 entries";
    out.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return out;
}

// A one-row image (with rows around it so that the row is a valid line).
OneBitImage RowImage(const std::vector<uint8_t>& bytes, int width) {
    OneBitImage image(width, 9);
    for (size_t i = 0; i < bytes.size(); i++) image.pixels()[4 * image.stride() + i] = bytes[i];
    return image;
}

}  // namespace

TEST(Runs, StraightRows) {
    struct Case {
        std::vector<uint8_t> bytes;
        int width;
        Runs expected;
    };
    const Case cases[] = {
        {{0x00, 0xFF, 0x00}, 24, {8, 8, 8}},
        {{0x80, 0x00}, 16, {0, 1, 15}},
        {{0x55}, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
        // The count reaches the line length: the last run is not stored.
        {{0xAA}, 8, {0, 1, 1, 1, 1, 1, 1, 1}},
        // Padding bits past the width are never read.
        {{0x00, 0x00, 0x0F, 0xFF}, 20, {20}},
        {{0x00, 0x00, 0x00, 0x01}, 32, {31, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        OneBitImage image = RowImage(c.bytes, c.width);
        EXPECT_EQ(MakeRuns(image, 4, KZ_PASS_HORIZONTAL), c.expected);
    }
}

TEST(Runs, WhiteBytesAreSkippedWithoutChangingTheRuns) {
    OneBitImage image(200, 9);
    image.Set(100, 4, true);
    EXPECT_EQ(MakeRuns(image, 4, KZ_PASS_HORIZONTAL), (Runs{100, 1, 99}));
    image.FillRect(150, 4, 30, 1, true);
    EXPECT_EQ(MakeRuns(image, 4, KZ_PASS_HORIZONTAL), (Runs{100, 1, 49, 30, 20}));
}

// A small fixed-seed generator, so that a failure can be read again.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 16;
    }

private:
    uint32_t state_;
};

// The runs of every slant of the table (and past it) against a reference
// walk, on pictures of each size filled by fill, at lines 0, 1, the middle
// and the last two of the pass.
template <typename Fill, typename Walk>
void ExpectEverySlantMatches(uint16_t pass_axis, std::initializer_list<int> widths, std::initializer_list<int> heights,
                             Fill fill, Walk walk) {
    Session session;
    const uint8_t* patterns = session.state()->skew_step_mask;
    for (int width : widths) {
        for (int height : heights) {
            OneBitImage image(width, height);
            fill(image);
            const int lines = pass_axis == KZ_PASS_VERTICAL ? width : height;
            for (int line : {0, 1, lines / 2, lines - 2, lines - 1}) {
                for (int skew = -9; skew <= 9; skew++) {
                    SCOPED_TRACE(::testing::Message() << width << "x" << height << ", line " << line << ", skew " << skew);
                    EXPECT_EQ(MakeRuns(image, line, pass_axis, skew), walk(image, line, skew, patterns));
                }
            }
        }
    }
}

// Runs of one row's pixels taken one by one, white first; a count that
// reaches the width stores no final run.
Runs PixelByPixel(const OneBitImage& image, int row) {
    Runs runs;
    bool black = false;
    int start = 0;
    for (int x = 0; x < image.width(); x++) {
        if (image.Get(x, row) == black) continue;
        runs.push_back(static_cast<uint16_t>(x - start));
        start = x;
        black = !black;
        if (static_cast<int>(runs.size()) == image.width()) return runs;
    }
    runs.push_back(static_cast<uint16_t>(image.width() - start));
    return runs;
}

TEST(Runs, StraightRowsMatchThePixelsAcrossWordBoundaries) {
    // Widths around the 64-pixel words the row is read in, rows from sparse
    // to dense, alternating rows (every pixel a change) and black to the end.
    Random random(12345);
    for (int width : {1, 7, 8, 9, 63, 64, 65, 127, 128, 129, 200, 257}) {
        for (int kind = 0; kind < 6; kind++) {
            OneBitImage image(width, 9);
            for (int x = 0; x < width; x++) {
                bool black = false;
                if (kind < 3) black = random.Next() % static_cast<uint32_t>(kind * 4 + 2) == 0;
                if (kind == 3) black = x % 2 == 0;
                if (kind == 4) black = x % 2 == 1;
                if (kind == 5) black = x >= width / 3;
                image.Set(x, 4, black);
            }
            SCOPED_TRACE(::testing::Message() << "width " << width << ", kind " << kind);
            EXPECT_EQ(MakeRuns(image, 4, KZ_PASS_HORIZONTAL), PixelByPixel(image, 4));
        }
    }
}

// The runs of a slanted row walked pixel by pixel: a step to the next row
// before bit b (1 to 7) of each byte where the slant's pattern has 0x80 >> b,
// the walk ending, with its last run stretched to the width, at the first
// step onto the first or last row.
Runs SlantedPixelByPixel(const OneBitImage& image, int line, int skew, const uint8_t* patterns) {
    const int magnitude = skew < 0 ? (-skew > 8 ? 8 : -skew) : (skew > 8 ? 8 : skew);
    const uint8_t pattern = patterns[magnitude];
    const int direction = skew > 0 ? 1 : skew < 0 ? -1 : 0;
    Runs runs;
    bool black = false;
    int start = 0;
    int row = line;
    for (int x = 0; x < image.width(); x++) {
        if (image.Get(x, row) != black) {
            runs.push_back(static_cast<uint16_t>(x - start));
            start = x;
            black = !black;
            if (static_cast<int>(runs.size()) == image.width()) return runs;
        }
        const int bit = (x + 1) % 8;
        if (direction != 0 && bit != 0 && (pattern & (0x80 >> bit)) != 0) {
            row += direction;
            if (row <= 0 || row >= image.height() - 1) break;
        }
    }
    runs.push_back(static_cast<uint16_t>(image.width() - start));
    return runs;
}

TEST(Runs, SlantedRowsMatchThePixelWalk) {
    // Lines at and near the edges (where the walk ends early) and in the
    // middle, over random pictures of densities that vary by row.
    Random random(777);
    ExpectEverySlantMatches(KZ_PASS_HORIZONTAL, {9, 64, 65, 130, 300}, {3, 9, 40},
                            [&random](OneBitImage& image) {
                                for (int y = 0; y < image.height(); y++)
                                    for (int x = 0; x < image.width(); x++)
                                        image.Set(x, y, random.Next() % static_cast<uint32_t>(y % 3 + 2) == 0);
                            },
                            SlantedPixelByPixel);
}

TEST(Runs, SlantedRowStepsBeforeItsPatternColumns) {
    OneBitImage image(32, 12);
    image.FillRect(0, 6, 32, 1, true);  // only row 6 is black
    // Slant +1 from row 5: columns 0-6 from row 5, 7-14 from row 6, 15- from row 7.
    EXPECT_EQ(MakeRuns(image, 5, KZ_PASS_HORIZONTAL, 1), (Runs{7, 8, 17}));
    // Straight, the same row is all white.
    EXPECT_EQ(MakeRuns(image, 5, KZ_PASS_HORIZONTAL, 0), (Runs{32}));
}

TEST(Runs, SlantedRowEndsAtTheFirstRowAndStretchesItsLastRun) {
    OneBitImage image(32, 12);
    image.Set(10, 1, true);
    image.Set(20, 0, true);  // beyond the end of the walk: never read
    // Slant -1 from row 2: row 1 from column 7, row 0 reached before column 15.
    EXPECT_EQ(MakeRuns(image, 2, KZ_PASS_HORIZONTAL, -1), (Runs{10, 1, 21}));
}

TEST(Runs, HorizontalSlantNeverUsesTheFirstPatternBit) {
    // Slant +5 (0xD6) steps before columns 1, 3, 5 and 6 of every byte: four
    // times, so from row 10 the walk reaches row 14 at column 6 and stays
    // there through column 8.
    OneBitImage image(64, 64);
    image.FillRect(0, 14, 64, 1, true);
    EXPECT_EQ(MakeRuns(image, 10, KZ_PASS_HORIZONTAL, 5), (Runs{6, 3, 55}));
}

TEST(Runs, OversamplingTakesTheMajorityOfThreeRows) {
    OneBitImage image(16, 16);
    image.Set(2, 5, true);  // rows 5 and 11 (line - 3 and line + 3)
    image.Set(2, 11, true);
    image.Set(9, 11, true);  // one row only
    EXPECT_EQ(MakeRuns(image, 8, KZ_PASS_HORIZONTAL, 0, true), (Runs{2, 1, 13}));
    // Slants are ignored when oversampling.
    EXPECT_EQ(MakeRuns(image, 8, KZ_PASS_HORIZONTAL, 3, true), (Runs{2, 1, 13}));
}

TEST(Runs, ColumnsStartAtTheLastRowInMemory) {
    OneBitImage image(8, 4);
    // From position 0 (the last row): black, white, black, white.
    image.Set(2, 3, true);
    image.Set(2, 1, true);
    EXPECT_EQ(MakeRuns(image, 2, KZ_PASS_VERTICAL), (Runs{0, 1, 1, 1, 1}));  // count is length + 1

    OneBitImage tall(8, 10);
    tall.Set(5, 2, true);  // position 7
    EXPECT_EQ(MakeRuns(tall, 5, KZ_PASS_VERTICAL), (Runs{7, 1, 2}));
}

TEST(Runs, SlantedColumns) {
    // Slant +1: positions 0-7 from column 3, 8-15 from column 4.
    OneBitImage image(16, 16);
    image.Set(4, 15 - 8, true);
    image.Set(3, 15 - 9, true);  // column 3 at position 9: not on the walk
    EXPECT_EQ(MakeRuns(image, 3, KZ_PASS_VERTICAL, 1), (Runs{8, 1, 7}));

    // Slant +5 moves five times per 8 positions in a column.
    OneBitImage wide(64, 16);
    wide.Set(5, 15 - 8, true);
    EXPECT_EQ(MakeRuns(wide, 0, KZ_PASS_VERTICAL, 5), (Runs{8, 1, 7}));

    // Slant -1 from column 3 leaves the row's first byte after 4 moves and
    // reads white from then on, to the end of the line.
    OneBitImage black(16, 48);
    black.FillRect(0, 0, 16, 48, true);
    EXPECT_EQ(MakeRuns(black, 3, KZ_PASS_VERTICAL, -1), (Runs{0, 32, 16}));

    // Slant +8 walks past the last pixel of the row and reads white from there.
    OneBitImage narrow(8, 24);
    narrow.FillRect(0, 0, 8, 24, true);
    EXPECT_EQ(MakeRuns(narrow, 6, KZ_PASS_VERTICAL, 8), (Runs{0, 2, 22}));
}

// The runs of a column walked pixel by pixel from the last row up, its bit
// moving sideways after each position p whose bit 0x80 >> (p % 8) the
// slant's pattern has, and reading white once it leaves the row (past the
// last byte, or before the first); padding bits of the last byte are read.
Runs ColumnPixelByPixel(const OneBitImage& image, int line, int skew, const uint8_t* patterns) {
    const int magnitude = skew < 0 ? (-skew > 8 ? 8 : -skew) : (skew > 8 ? 8 : skew);
    const uint8_t pattern = patterns[magnitude];
    const int direction = skew > 0 ? 1 : skew < 0 ? -1 : 0;
    const int columns = 8 * image.stride();
    Runs runs;
    bool black = false;
    int start = 0;
    int column = line;
    for (int p = 0; p < image.height(); p++) {
        const int row = image.height() - 1 - p;
        const bool on = column >= 0 && column < columns;
        const bool pixel = on && (image.pixels()[static_cast<size_t>(row * image.stride() + column / 8)] & (0x80 >> (column % 8))) != 0;
        if (pixel != black) {
            runs.push_back(static_cast<uint16_t>(p - start));
            start = p;
            black = pixel;
        }
        if (on && (pattern & (0x80 >> (p % 8))) != 0) column += direction;
    }
    runs.push_back(static_cast<uint16_t>(image.height() - start));
    return runs;
}

TEST(Runs, SlantedColumnsMatchThePixelWalk) {
    // Columns at both edges and in the middle, over random bytes, the
    // padding bits of each row included.
    Random random(4242);
    ExpectEverySlantMatches(KZ_PASS_VERTICAL, {8, 9, 20, 64}, {5, 17, 70},
                            [&random](OneBitImage& image) {
                                for (uint8_t& byte : image.pixels()) byte = static_cast<uint8_t>(random.Next());
                            },
                            ColumnPixelByPixel);
}

TEST(Runs, UnknownPassAndLinesOutsideTheImageGiveNothing) {
    OneBitImage image(16, 16);
    EXPECT_TRUE(MakeRuns(image, 5, 0).empty());
    EXPECT_TRUE(MakeRuns(image, 16, KZ_PASS_HORIZONTAL).empty());
    EXPECT_TRUE(MakeRuns(image, -1, KZ_PASS_VERTICAL).empty());
    // Slanted rows starting on the first or last row end at once, in bounds.
    EXPECT_EQ(MakeRuns(image, 0, KZ_PASS_HORIZONTAL, -1), (Runs{16}));
    EXPECT_EQ(MakeRuns(image, 15, KZ_PASS_HORIZONTAL, 1), (Runs{16}));
    // Oversampling next to the edges uses only rows that exist.
    EXPECT_EQ(MakeRuns(image, 1, KZ_PASS_HORIZONTAL, 0, true), (Runs{16}));
}
