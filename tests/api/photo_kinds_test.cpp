// SPDX-License-Identifier: Apache-2.0
// Whole reads of kinds of symbol that photographs show badly: EAN/UPC whose
// quiet zone the picture's edge cuts, interleaved 2 of 5 a few lines tall and
// slanted, and strongly blurred EAN-13 and UPC-E; each read once, and nothing else.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>
#include <vector>

#include "barcode_api.h"
#include "grey_image.h"

namespace {

using barcode::ImageView;
using barcode::Result;
using testsupport::GreyImage;

std::vector<Result> Read(const GreyImage& image) {
    ImageView view;
    view.data = image.pixels.data();
    view.width = image.width;
    view.height = image.height;
    view.stride = image.width;
    return barcode::ReadBarcodes(view, barcode::Options());
}

std::string Describe(const std::vector<Result>& results) {
    std::string s;
    for (const Result& r : results) s += r.type + ":" + r.text + " (" + std::to_string(r.lines) + " lines); ";
    return s.empty() ? "nothing" : s;
}

// Columns left .. right - 1 of the picture.
GreyImage Columns(const GreyImage& image, int left, int right) {
    GreyImage out(right - left, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = left; x < right; ++x) out.at(x - left, y) = image.at(x, y);
    return out;
}

// The picture mirrored left to right: the cut side on the right.
GreyImage Mirrored(const GreyImage& image) {
    GreyImage out(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.at(image.width - 1 - x, y) = image.at(x, y);
    return out;
}

// The first column with ink in rows top .. bottom - 1, and one past the last.
int FirstInk(const GreyImage& image, int top, int bottom) {
    for (int x = 0; x < image.width; ++x)
        for (int y = top; y < bottom; ++y)
            if (image.at(x, y) < 128) return x;
    return 0;
}

int EndOfInk(const GreyImage& image, int top, int bottom) {
    for (int x = image.width; x-- > 0;)
        for (int y = top; y < bottom; ++y)
            if (image.at(x, y) < 128) return x + 1;
    return image.width;
}

TEST(PhotoKinds, QuietZoneCutByThePicturesEdge) {
    // zint prints EAN-13's first digit, and UPC-A's first and last, in the
    // quiet zones: cut at that digit, or at the guard itself, little or no
    // quiet zone is left; cut into the guard's outer bar, a part of the bar
    // is left. The guards, the check digit and the agreeing lines carry the
    // read; the halves of an EAN-13 (a UPC-E or an EAN-8 in the bars of
    // each) are still not reported.
    struct Case {
        const char* name;
        int symbology;
        const char* data;
        const char* type;
        const char* text;
    };
    const Case symbols[] = {
        {"EAN-13", BARCODE_EANX, "590123412345", "EAN13", "5901234123457"},
        {"UPC-A", BARCODE_UPCA, "03600029145", "UPCA", "036000291452"},
    };
    for (const Case& s : symbols) {
        const GreyImage drawn = testsupport::ZintGrey(s.symbology, s.data, 3, 80);
        const int digit = FirstInk(drawn, 0, drawn.height);
        const int guard = FirstInk(drawn, 0, drawn.height / 2), end = EndOfInk(drawn, 0, drawn.height / 2);
        // Into a bar: one of its three pixels cut off.
        const struct {
            const char* name;
            GreyImage image;
        } cuts[] = {
            {"at the first digit", Columns(drawn, digit, drawn.width)},
            {"at the guard", Columns(drawn, guard, drawn.width)},
            {"at the guard, on the right", Mirrored(Columns(drawn, guard, drawn.width))},
            {"at the guard, blurred", testsupport::Blurred(Columns(drawn, guard, drawn.width), 0.8)},
            {"into the first bar", Columns(drawn, guard + 1, drawn.width)},
            {"into the last bar", Columns(drawn, 0, end - 1)},
            {"into both, blurred", testsupport::Blurred(Columns(drawn, guard + 1, end - 1), 0.6)},
            {"into the first bar, mirrored", Mirrored(Columns(drawn, guard + 1, drawn.width))},
        };
        for (const auto& cut : cuts) {
            SCOPED_TRACE(std::string(s.name) + " cut " + cut.name);
            const std::vector<Result> results = Read(cut.image);
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            EXPECT_EQ(results[0].type, s.type);
            EXPECT_EQ(results[0].text, s.text);
        }
    }
}

TEST(PhotoKinds, ShortSlantedInterleaved2of5IsReadWhole) {
    // Bars 30 pixels tall, turned 5 to 7 degrees: no row crosses the symbol
    // whole, and the rows that cross a part of it between two of its
    // digits read a shorter text that is not there.
    const struct {
        const char* data;
        double degrees;
    } cases[] = {
        {"363153245828", -6.5},
        {"5167642029", 6.0},
        {"53597202", -7.0},
        {"8404125081", 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " at " + std::to_string(c.degrees) + " degrees");
        const GreyImage image =
            testsupport::Blurred(testsupport::Rotated(testsupport::ZintGrey(BARCODE_C25INTER, c.data, 3, 30), c.degrees), 0.6);
        const std::vector<Result> results = Read(image);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].type, "CODE25");
        EXPECT_EQ(results[0].text, c.data);
    }
}

TEST(PhotoKinds, StronglyBlurredEan13) {
    // Gaussian blur of 0.6 modules: the one-module elements keep a fraction
    // of the swing, and the guards and digits are measured by similar edges.
    const struct {
        const char* data;
        int module_px;
        double sigma;
    } cases[] = {
        {"590123412345", 3, 1.8},
        {"978044101498", 4, 2.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " sigma " + std::to_string(c.sigma));
        const GreyImage image =
            testsupport::WithNoise(testsupport::Blurred(testsupport::ZintGrey(BARCODE_EANX, c.data, c.module_px, 80), c.sigma), 2.0);
        const std::vector<Result> results = Read(image);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].type, "EAN13");
        EXPECT_EQ(results[0].text.substr(0, 12), c.data);
    }
}

}  // namespace

TEST(PhotoKinds, UpceBlurredPastTheEdgesIsOneSymbol) {
    // zint UPC-E 0923810 at 2.5 pixels a module, blurred 0.78 module (box
    // approximated): sharpened, only the rows near its bars' two ends read,
    // two places far apart that are one symbol.
    const barcode::Results read = barcode::ReadFile(BARCODE_TEST_DATA "/upce-blurred-read-at-both-bar-ends.png");
    ASSERT_EQ(read.size(), 1u) << Describe(read);
    EXPECT_EQ(read[0].type, "UPCE");
    EXPECT_EQ(read[0].text, "09238105");
}
