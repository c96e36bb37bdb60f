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

std::vector<Result> Read(const GreyImage& image, const barcode::Options& options = barcode::Options()) {
    ImageView view;
    view.data = image.pixels.data();
    view.width = image.width;
    view.height = image.height;
    view.stride = image.width;
    return barcode::ReadBarcodes(view, options);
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

namespace {

// A zint EAN symbol blurred as a camera out of focus shows it: drawn at 10
// pixels a module, blurred by sigma modules, area-averaged down to module_px.
GreyImage OutOfFocusEan(const std::string& data, double module_px, double sigma) {
    const GreyImage drawn = testsupport::ZintGrey(BARCODE_EANX, data, 10, 500);
    return testsupport::Scaled(testsupport::Blurred(drawn, sigma * 10.0), module_px / 10.0);
}

// Two copies of a picture on one page, the second dx, dy from the first;
// where they overlap the darker sample stays, as two prints on one sheet.
GreyImage TwoOf(const GreyImage& image, int dx, int dy) {
    GreyImage page(image.width + dx, image.height + dy);
    for (const auto& at : {std::make_pair(0, 0), std::make_pair(dx, dy)})
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                uint8_t& p = page.at(at.first + x, at.second + y);
                p = std::min(p, image.at(x, y));
            }
    return page;
}

// Strongly blurred EAN-8 that read on stretches of their bars apart: the
// engine and the grey-level reader on lines a few pixels apart, or the
// sharpened lines near both ends of the bars.
const struct BlurredEan8 {
    const char* data;
    const char* text;
    double module_px;
    double sigma;
} kReadApart[] = {
    {"9638507", "96385074", 5.0, 0.65},
    {"1234567", "12345670", 2.0, 0.70},
};

}  // namespace

TEST(PhotoKinds, BlurredSymbolReadApartIsOneResult) {
    for (const BlurredEan8& c : kReadApart) {
        for (int degrees : {0, 90}) {
            SCOPED_TRACE(std::string(c.data) + " turned " + std::to_string(degrees));
            const GreyImage image = testsupport::Rotated(OutOfFocusEan(c.data, c.module_px, c.sigma), degrees);
            const std::vector<Result> results = Read(image);
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            EXPECT_EQ(results[0].type, "EAN8");
            EXPECT_EQ(results[0].text, c.text);
        }
    }
}

TEST(PhotoKinds, IdenticalSymbolsSideBySideOrStackedStayTwo) {
    // Two prints of one text on a sheet of labels, sharp and blurred: side
    // by side with their zint quiet zones of 12 modules overlapping by 0 to
    // 9 modules, and stacked with 36 or 48 modules of light between their
    // bars (stacked closer than half their length, the grey-level reader's
    // lines of the two group as one place).
    for (const BlurredEan8& c : kReadApart) {
        for (double sigma : {0.0, c.sigma}) {
            const GreyImage one = sigma > 0 ? OutOfFocusEan(c.data, c.module_px, sigma)
                                            : testsupport::ZintGrey(BARCODE_EANX, c.data, static_cast<int>(c.module_px), 100);
            const auto px = [&](int modules) { return static_cast<int>(modules * c.module_px); };
            const struct {
                const char* name;
                GreyImage page;
            } pages[] = {
                {"side by side, 24 modules apart", TwoOf(one, one.width, 0)},
                {"side by side, 20 modules apart", TwoOf(one, one.width - px(4), 0)},
                {"side by side, 15 modules apart", TwoOf(one, one.width - px(9), 0)},
                {"stacked, 36 modules apart", TwoOf(one, 0, one.height + px(12))},
                {"stacked, 48 modules apart", TwoOf(one, 0, one.height + px(24))},
            };
            for (const auto& p : pages) {
                SCOPED_TRACE(std::string(c.data) + " sigma " + std::to_string(sigma) + " " + p.name);
                const std::vector<Result> results = Read(p.page);
                ASSERT_EQ(results.size(), 2u) << Describe(results);
                for (const Result& r : results) EXPECT_EQ(r.text, c.text);
            }
        }
    }
}

namespace {

// The first row with ink, and one past the last.
int FirstInkRow(const GreyImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) < 128) return y;
    return 0;
}

int EndOfInkRow(const GreyImage& image) {
    for (int y = image.height; y-- > 0;)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) < 128) return y + 1;
    return image.height;
}

// Labels of one text at 3 pixels a module with bars 60 modules tall, sharp
// and lightly blurred: EAN-8, Code 128 (the widest mean element, 1.85
// modules), Code 39 at 2:1 (the narrowest, 1.3) and EAN-13 with its digits
// under the bars.
const struct Label {
    int symbology;
    const char* data;
    const char* text;
    bool digits;
} kLabels[] = {
    {BARCODE_EANX, "1234567", "12345670", false},
    {BARCODE_CODE128, "ABC12345", "ABC12345", false},
    {BARCODE_CODE39, "CODE39X", "CODE39X", false},
    {BARCODE_EANX, "590123412345", "5901234123457", true},
};
constexpr double kLabelModulePx = 3.0;

GreyImage LabelPicture(const Label& label, double sigma) {
    GreyImage one = testsupport::ZintGrey(label.symbology, label.data, 10, 600, label.digits);
    if (sigma > 0) one = testsupport::Blurred(one, sigma * 10.0);
    return testsupport::Scaled(one, kLabelModulePx / 10.0);
}

int LabelPx(int modules) { return static_cast<int>(modules * kLabelModulePx); }

// Two copies of the label, the light between their ink `modules` wide,
// stacked or side by side: two results of its text, their rectangles apart;
// one without duplicates.
void ExpectTwoApart(const Label& label, bool stacked, std::initializer_list<int> gaps) {
    for (double sigma : {0.0, 0.4}) {
        const GreyImage one = LabelPicture(label, sigma);
        const int tall = EndOfInkRow(one) - FirstInkRow(one);
        const int wide = EndOfInk(one, 0, one.height) - FirstInk(one, 0, one.height);
        for (int modules : gaps) {
            SCOPED_TRACE(std::string(label.text) + " sigma " + std::to_string(sigma) +
                         (stacked ? " stacked " : " side by side ") + std::to_string(modules));
            const GreyImage page =
                stacked ? TwoOf(one, 0, tall + LabelPx(modules)) : TwoOf(one, wide + LabelPx(modules), 0);
            const std::vector<Result> results = Read(page);
            ASSERT_EQ(results.size(), 2u) << Describe(results);
            for (const Result& r : results) EXPECT_EQ(r.text, label.text);
            const auto& a = results[0].rect;
            const auto& b = results[1].rect;
            EXPECT_TRUE(stacked ? (a.y + a.height <= b.y || b.y + b.height <= a.y)
                                : (a.x + a.width <= b.x || b.x + b.width <= a.x))
                << a.x << "," << a.y << " " << a.width << "x" << a.height << " and " << b.x << "," << b.y << " "
                << b.width << "x" << b.height;
            barcode::Options once;
            once.allow_duplicates = false;
            EXPECT_EQ(Read(page, once).size(), 1u);
        }
    }
}

}  // namespace

TEST(PhotoKinds, IdenticalLabelsSideBySideCloseStayTwo) {
    for (const Label& label : kLabels) ExpectTwoApart(label, false, {10, 15, 20});
}

// Stacked closer than half their length, the labels' reads link into one
// group and the engine may read one result over both: the band between them
// where no line crosses bars keeps them two, with the digits of one label
// in it as well.
TEST(PhotoKinds, IdenticalLabelsStackedCloseStayTwo) {
    for (const Label& label : kLabels) {
        if (label.digits) ExpectTwoApart(label, true, {4, 8});
        ExpectTwoApart(label, true, {12, 15, 20, 24});
        // Turned a little, the rows between the labels cross both aslant.
        for (double degrees : {-8.0, 8.0}) {
            SCOPED_TRACE(std::string(label.text) + " stacked 12 turned " + std::to_string(degrees));
            const GreyImage one = LabelPicture(label, 0.0);
            const GreyImage page = testsupport::Rotated(
                TwoOf(one, 0, EndOfInkRow(one) - FirstInkRow(one) + LabelPx(12)), degrees);
            const std::vector<Result> results = Read(page);
            ASSERT_EQ(results.size(), 2u) << Describe(results);
            for (const Result& r : results) EXPECT_EQ(r.text, label.text);
        }
    }
}

TEST(PhotoKinds, LabelWithADamagedBandIsOneResult) {
    // A white stripe 3 to 6 modules tall across the bars (a fold or a
    // scratch) halfway down, or a wider one that leaves the last quarter of
    // the bars: the label stays one result.
    const struct {
        int modules;
        double across;  // the part of the picture's width the stripe covers
    } bands[] = {{3, 1.0}, {4, 1.0}, {6, 1.0}, {14, 0.75}};
    for (const Label& label : kLabels)
        for (double sigma : {0.0, 0.4}) {
            const GreyImage one = LabelPicture(label, sigma);
            const int middle = (FirstInkRow(one) + EndOfInkRow(one)) / 2;
            const int left = FirstInk(one, 0, one.height), right = EndOfInk(one, 0, one.height);
            for (const auto& band : bands) {
                SCOPED_TRACE(std::string(label.text) + " sigma " + std::to_string(sigma) + " band " +
                             std::to_string(band.modules) + " over " + std::to_string(band.across));
                const int top = middle - LabelPx(band.modules) / 2;
                const GreyImage page = testsupport::WithStripe(
                    one, 0, left + static_cast<int>(band.across * (right - left)), top, top + LabelPx(band.modules));
                const std::vector<Result> results = Read(page);
                ASSERT_EQ(results.size(), 1u) << Describe(results);
                EXPECT_EQ(results[0].text, label.text);
            }
        }
}
