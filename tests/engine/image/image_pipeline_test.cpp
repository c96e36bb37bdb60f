// SPDX-License-Identifier: Apache-2.0
// Image preparation seen through whole reads: every depth and photometric
// convention reaches the scan as the same one-bit image, the caller's pixels
// change only where a one-bit image is prepared in place, and records too
// large to reduce fail with -4.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

namespace {

using testsupport::OneBitImage;
using testsupport::Session;

// A deeper copy of a one-bit picture: dark and light grey values of each
// depth (below and above the default threshold), rows padded to 4 bytes.
struct DeepImage {
    int depth = 0;
    int stride = 0;
    std::vector<uint8_t> pixels;
};

DeepImage MakeDeep(const OneBitImage& picture, int depth) {
    static const uint8_t kDark[4] = {20, 40, 10, 0xFF};
    static const uint8_t kLight[4] = {250, 240, 230, 0x00};
    DeepImage out;
    out.depth = depth;
    out.stride = ((picture.width() * depth + 7) / 8 + 3) / 4 * 4;
    out.pixels.assign(static_cast<size_t>(out.stride) * picture.height(), 0);
    for (int y = 0; y < picture.height(); y++) {
        uint8_t* row = &out.pixels[static_cast<size_t>(y) * out.stride];
        for (int x = 0; x < picture.width(); x++) {
            const bool black = picture.Get(x, y);
            switch (depth) {
                case 4: row[x / 2] |= static_cast<uint8_t>((black ? 0x2 : 0xD) << (x % 2 == 0 ? 4 : 0)); break;
                case 8: row[x] = black ? 30 : 220; break;
                case 16:  // 0 and 25, the darkest and lightest grey values
                    row[2 * x] = black ? 0x00 : 0xFF;
                    row[2 * x + 1] = black ? 0x00 : 0x7F;
                    break;
                default:
                    for (int i = 0; i < depth / 8; i++) row[depth / 8 * x + i] = black ? kDark[i] : kLight[i];
            }
        }
    }
    return out;
}

tagBITMAP DeepRecord(const OneBitImage& picture, DeepImage& deep) {
    tagBITMAP bmp{};
    bmp.bmWidth = picture.width();
    bmp.bmHeight = picture.height();
    bmp.bmWidthBytes = deep.stride;
    bmp.bmPlanes = 1;
    bmp.bmBitsPixel = static_cast<uint16_t>(deep.depth);
    bmp.bmBits = deep.pixels.data();
    return bmp;
}

// Reads the record with tracing on and returns the run-array lines of the trace.
std::vector<std::string> ReadRuns(Session& session, tagBITMAP* bmp, int16_t photometric, int* status) {
    // Per process: the tests of this file run in parallel.
    const std::string path = testing::TempDir() + "image_pipeline_runs_" + std::to_string(getpid()) + ".log";
    std::remove(path.c_str());
    KZSetParameter(session.handle(), KZ_LOG_FILE, const_cast<char*>(path.c_str()));
    char** texts = nullptr;
    char** types = nullptr;
    *status = KZReadBarCodeFromBitmap(session.handle(), bmp, 300.0f, &texts, &types, photometric);
    KZSetParameter(session.handle(), KZ_LOG_FILE, const_cast<char*>(""));
    std::ifstream log(path);
    std::vector<std::string> runs;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("Runs for row", 0) == 0) runs.push_back(line);
    std::remove(path.c_str());
    return runs;
}

// Bars, a dot and a stroke on a picture whose width is not a multiple of 8.
OneBitImage Picture() {
    OneBitImage picture = testsupport::DrawBars({3, 2, 5, 1, 2, 4, 1, 1, 6}, 30, 17);
    picture.Set(5, 5, true);
    picture.FillRect(50, 2, 1, 40, true);
    return picture;
}

void ScanEveryLine(Session& session) {
    session.Set32(KZ_LINE_JUMP, 1);
    session.Set16(KZ_MULTIPLE_READ, 1);
}

TEST(ImagePipeline, EveryDepthReachesTheScanAsTheOneBitImage) {
    const OneBitImage picture = Picture();
    ASSERT_NE(picture.width() % 8, 0);
    std::vector<std::string> reference;
    {
        Session session;
        ScanEveryLine(session);
        OneBitImage copy = picture;
        tagBITMAP bmp = copy.Bitmap();
        int status = 0;
        reference = ReadRuns(session, &bmp, 0, &status);
        ASSERT_GE(status, 0);
        ASSERT_FALSE(reference.empty()) << "the scan traced no run arrays";
    }
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (int16_t photometric : {0, 1}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " photometric " + std::to_string(photometric));
            Session session;
            ScanEveryLine(session);
            int status = 0;
            std::vector<std::string> runs;
            if (depth == 1) {
                // Set bits are white under photometric 1: the read inverts
                // the caller's own buffer, which then holds the reference.
                OneBitImage input = picture;
                if (photometric != 0)
                    for (uint8_t& b : input.pixels()) b = static_cast<uint8_t>(~b);
                tagBITMAP bmp = input.Bitmap();
                runs = ReadRuns(session, &bmp, photometric, &status);
                EXPECT_EQ(bmp.bmBits, input.pixels().data());
                EXPECT_EQ(input.pixels(), picture.pixels()) << "inverted in place under photometric 1 only";
            } else {
                DeepImage deep = MakeDeep(picture, depth);
                const std::vector<uint8_t> before = deep.pixels;
                tagBITMAP bmp = DeepRecord(picture, deep);
                runs = ReadRuns(session, &bmp, photometric, &status);
                EXPECT_EQ(bmp.bmBits, deep.pixels.data());
                EXPECT_EQ(deep.pixels, before) << "deeper pixels are never changed";
            }
            EXPECT_GE(status, 0);
            EXPECT_EQ(runs, reference);
        }
    }
}

// Scan rectangle and noise reduction (both cleaning directions) run on the
// read's own reduction of a deeper image, never on the caller's pixels.
TEST(ImagePipeline, DeeperPixelsStayUnchangedThroughEveryStage) {
    const OneBitImage picture = Picture();
    BARCODE_RECT rect{};
    rect.top_left_x = 8;
    rect.top_left_y = 10;
    rect.bottom_right_x = 40;
    rect.bottom_right_y = 50;
    for (int depth : {4, 8, 16, 24, 32}) {
        for (uint16_t mask : {1, 2}) {
            for (int16_t photometric : {0, 1}) {
                SCOPED_TRACE("depth " + std::to_string(depth) + " mask " + std::to_string(mask) + " photometric " +
                             std::to_string(photometric));
                Session session;
                KZSetParameter(session.handle(), KZ_SCAN_RECT, &rect);
                session.Set16(KZ_NOISE_REDUCTION, 3);
                session.Set16(KZ_DESPECKLE, 1);
                session.Set16(KZ_SCAN_DIRECTION, mask);
                DeepImage deep = MakeDeep(picture, depth);
                const std::vector<uint8_t> before = deep.pixels;
                tagBITMAP bmp = DeepRecord(picture, deep);
                const tagBITMAP record = bmp;
                char** texts = nullptr;
                char** types = nullptr;
                EXPECT_GE(KZReadBarCodeFromBitmap(session.handle(), &bmp, 300.0f, &texts, &types, photometric), 0);
                EXPECT_EQ(deep.pixels, before);
                EXPECT_EQ(std::memcmp(&bmp, &record, sizeof bmp), 0) << "the caller's record comes back as it was";
            }
        }
    }
}

// A one-bit image is prepared in place: the scan rectangle whitens the
// caller's bytes, noise reduction along rows (a read of columns) cleans them
// in place, and along columns (a read of rows) works on a copy.
TEST(ImagePipeline, OneBitPixelsChangeInPlaceWhereDocumented) {
    {
        Session session;
        BARCODE_RECT rect{};
        rect.top_left_x = 0;
        rect.top_left_y = 0;
        rect.bottom_right_x = 16;
        rect.bottom_right_y = 10;
        KZSetParameter(session.handle(), KZ_SCAN_RECT, &rect);
        OneBitImage image(32, 40);
        image.FillRect(0, 0, 32, 40, true);
        tagBITMAP bmp = image.Bitmap();
        char** texts = nullptr;
        char** types = nullptr;
        EXPECT_GE(KZReadBarCodeFromBitmap(session.handle(), &bmp, 300.0f, &texts, &types, 0), 0);
        for (int r = 0; r < 40; r++)
            for (int b = 0; b < 4; b++)
                EXPECT_EQ(image.pixels()[r * 4 + b], r >= 30 && b <= 2 ? 0xFF : 0x00) << "row " << r << " byte " << b;
    }
    // Specks 2 pixels long, one across and one along the rows, and a bar 4
    // pixels wide that survives.
    OneBitImage specks(40, 30);
    specks.FillRect(3, 3, 2, 1, true);
    specks.FillRect(10, 10, 1, 2, true);
    specks.FillRect(20, 5, 4, 20, true);
    for (uint16_t mask : {1, 2}) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        Session session;
        session.Set16(KZ_SCAN_DIRECTION, mask);
        session.Set16(KZ_NOISE_REDUCTION, 3);
        OneBitImage image = specks;
        tagBITMAP bmp = image.Bitmap();
        char** texts = nullptr;
        char** types = nullptr;
        EXPECT_GE(KZReadBarCodeFromBitmap(session.handle(), &bmp, 300.0f, &texts, &types, 0), 0);
        EXPECT_EQ(bmp.bmBits, image.pixels().data());
        if (mask == 1) {
            EXPECT_EQ(image.pixels(), specks.pixels()) << "a read of rows never writes the caller's pixels";
        } else {
            OneBitImage cleaned = specks;
            cleaned.FillRect(3, 3, 2, 1, false);   // a row run of 2
            cleaned.FillRect(10, 10, 1, 2, false);  // two row runs of 1
            EXPECT_EQ(image.pixels(), cleaned.pixels());
        }
    }
}

// Sizes that cannot be allocated fail in colour reduction before any pixel
// is read: bmBits points at a small buffer that the sanitizer build guards.
TEST(ImagePipeline, HugeDeepRecordFailsWithoutReading) {
    struct Case {
        const char* name;
        int width, height, width_bytes, depth;
    };
    const Case cases[] = {
        {"2^30 x 2^20, 24 bits", 1 << 30, 1 << 20, 1 << 30, 24},
        {"2^30 x 2^20, short stride", 1 << 30, 1 << 20, 12, 24},
        {"largest record, 8 bits", INT32_MAX, INT32_MAX, INT32_MAX - 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        std::vector<uint8_t> small(64, 0x55);
        tagBITMAP bmp{0, c.width, c.height, c.width_bytes, 1, static_cast<uint16_t>(c.depth), small.data()};
        char** texts = nullptr;
        char** types = nullptr;
        EXPECT_EQ(KZReadBarCodeFromBitmap(session.handle(), &bmp, 300.0f, &texts, &types, 1), KZ_ERR_NO_MEMORY);
        EXPECT_EQ(session.state()->error_code, KZ_ERR_NO_MEMORY);
        EXPECT_EQ(bmp.bmBits, small.data());
        EXPECT_EQ(small, std::vector<uint8_t>(64, 0x55));
    }
}

}  // namespace
