// SPDX-License-Identifier: Apache-2.0
// The Telepen decoder on element widths of zint symbols (every ASCII byte,
// Numeric, ink spread, small noisy modules), symbols drawn here with a wrong
// check character or parity, quiet zones, and whole reads through grey::Read
// under the conditions of photographs and on pictures without Telepen.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grey_reads.h"
#include "symbology/telepen.h"
#include "width_lines.h"

namespace {

using barcode::grey::DecodeOptions;
using barcode::grey::DecodeTelepen;
using greytest::DecodeFirst;
using greytest::RenderGrey;
using greytest::Widths;

constexpr int kPx = 10;  // pixels per module of the drawn symbols

DecodeOptions AnyLength() {
    DecodeOptions options;
    options.min_length = 1;
    options.max_length = 999;
    return options;
}

// Eight-bit values, least significant bit first, drawn as Telepen draws a
// bit stream: each 1 a narrow bar and space; zeros taken in pairs, 00 a wide
// bar and narrow space, 010 a wide bar and wide space, and 0 1...1 0 a
// narrow bar and wide space at each end with narrow pairs between. The last
// space is the quiet zone.
Widths Drawn(const std::vector<uint32_t>& bytes) {
    std::vector<int> bits;
    for (uint32_t b : bytes)
        for (int k = 0; k < 8; ++k) bits.push_back(static_cast<int>((b >> k) & 1u));
    std::vector<int> px;
    auto pair = [&](int bar, int space) { px.push_back(bar * kPx), px.push_back(space * kPx); };
    for (size_t i = 0; i < bits.size();) {
        if (bits[i] == 1) {
            pair(1, 1);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < bits.size() && bits[j] == 1) ++j;
        EXPECT_LT(j, bits.size()) << "an odd number of zeros";
        const size_t ones = j - i - 1;
        if (ones == 0) pair(3, 1);
        if (ones == 1) pair(3, 3);
        if (ones >= 2) {
            pair(1, 3);
            for (size_t k = 2; k < ones; ++k) pair(1, 1);
            pair(1, 3);
        }
        i = j + 1;
    }
    px.pop_back();  // the last bar's space is the quiet zone
    return greytest::FromDrawn(px, 15.0f * kPx);
}

// Seven-bit values with their parity bit.
uint32_t WithParity(uint32_t value) {
    uint32_t ones = 0;
    for (uint32_t v = value; v != 0; v >>= 1) ones += v & 1u;
    return value | (ones % 2 == 1 ? 0x80u : 0u);
}

// A symbol of the data with the check character given (or computed when -1).
Widths Symbol(const std::string& data, int32_t check = -1) {
    std::vector<int32_t> values(data.begin(), data.end());
    std::vector<uint32_t> bytes{WithParity('_')};
    for (int32_t v : values) bytes.push_back(WithParity(static_cast<uint32_t>(v)));
    bytes.push_back(WithParity(static_cast<uint32_t>(check >= 0 ? check : barcode::symbology::TelepenCheck(values))));
    bytes.push_back(WithParity('z'));
    return Drawn(bytes);
}

std::string Ascii(int lo, int hi) {
    std::string s;
    for (int c = lo; c < hi; ++c) s += static_cast<char>(c);
    return s;
}

TEST(GreyTelepen, TheDrawnSymbolIsZints) {
    const Widths zint = greytest::ZintWidths(BARCODE_TELEPEN, "Hello 12", kPx);
    Widths drawn = Symbol("Hello 12");
    drawn.front() = zint.front();
    drawn.back() = zint.back();
    EXPECT_EQ(drawn, zint);
}

TEST(GreyTelepen, TextsComeBackExactly) {
    // Numeric symbols holding a control character come back as digits, as
    // zxing-cpp reads them; the others as the bytes they hold.
    const struct {
        int symbology;
        std::string data, text;
        bool small;
    } cases[] = {
        {BARCODE_TELEPEN, Ascii(1, 31), Ascii(1, 31), false},  // zint draws 30 bytes at most
        {BARCODE_TELEPEN, Ascii(32, 61), Ascii(32, 61), false},
        {BARCODE_TELEPEN, Ascii(61, 91), Ascii(61, 91), false},
        {BARCODE_TELEPEN, Ascii(91, 121), Ascii(91, 121), false},
        {BARCODE_TELEPEN, Ascii(121, 128), Ascii(121, 128), false},
        {BARCODE_TELEPEN, "Hello 12", "Hello 12", true},
        {BARCODE_TELEPEN, "z_z", "z_z", true},
        {BARCODE_TELEPEN, std::string("\0\x7f", 2), std::string("\0\x7f", 2), true},
        {BARCODE_TELEPEN_NUM, "12345", "012345", true},
        {BARCODE_TELEPEN_NUM, "0099", "0099", true},
        {BARCODE_TELEPEN_NUM, "123", "0123", true},
        {BARCODE_TELEPEN_NUM, "12X", "012X", true},
        {BARCODE_TELEPEN_NUM, "1234567890", "'=Siu", true},  // bytes of printable ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const Widths exact = greytest::ZintWidths(c.symbology, c.data, kPx);
        std::vector<greytest::Distorted> lines = greytest::PrintDistortions(exact, kPx);
        if (!c.small) lines.resize(3);
        for (const greytest::Distorted& d : lines) {
            SCOPED_TRACE(d.name);
            barcode::grey::SymbolRead read;
            ASSERT_EQ(DecodeFirst(DecodeTelepen, d.widths, AnyLength(), &read), c.text);
            EXPECT_EQ(read.type, "TELEPEN");
            EXPECT_TRUE(read.checked);
            EXPECT_EQ(read.end, exact.size() - 1);
        }
    }
}

TEST(GreyTelepen, CheckCharacterAndParityAreVerified) {
    ASSERT_EQ(DecodeFirst(DecodeTelepen, Symbol("Hello 12"), AnyLength()), "Hello 12");
    ASSERT_EQ(DecodeFirst(DecodeTelepen, Symbol("Hello 12", 4), AnyLength()), "Hello 12");
    EXPECT_EQ(DecodeFirst(DecodeTelepen, Symbol("Hello 12", 5), AnyLength()), "") << "wrong check";
    EXPECT_EQ(DecodeFirst(DecodeTelepen, Symbol("Hello 13", 4), AnyLength()), "") << "wrong data";
    // Two bytes of odd parity, whose zeros pair across them: the bars are
    // well formed, the bytes not.
    const uint32_t h = WithParity('H') ^ 0x80u, i = WithParity('i') ^ 0x80u;
    const std::vector<uint32_t> odd{WithParity('_'), h, i, WithParity(127 - ('H' + 'i') % 127), WithParity('z')};
    EXPECT_EQ(DecodeFirst(DecodeTelepen, Drawn(odd), AnyLength()), "") << "odd parity";
    // No stop, and a stop that is not 'z'.
    const std::vector<uint32_t> no_stop{WithParity('_'), WithParity('H'), WithParity(127 - 'H')};
    EXPECT_EQ(DecodeFirst(DecodeTelepen, Drawn(no_stop), AnyLength()), "");
    const std::vector<uint32_t> wrong_stop{WithParity('_'), WithParity('H'), WithParity(127 - 'H'), WithParity('y')};
    EXPECT_EQ(DecodeFirst(DecodeTelepen, Drawn(wrong_stop), AnyLength()), "");
}

TEST(GreyTelepen, LengthLimitsAndDirection) {
    const Widths w = greytest::ZintWidths(BARCODE_TELEPEN, "ab1", kPx);
    DecodeOptions options;
    EXPECT_EQ(DecodeFirst(DecodeTelepen, w, options), "") << "three characters, four at least";
    options.min_length = 3;
    EXPECT_EQ(DecodeFirst(DecodeTelepen, w, options), "ab1");
    options.min_length = 1;
    options.max_length = 2;
    EXPECT_EQ(DecodeFirst(DecodeTelepen, w, options), "");
    // Backwards the line holds the symbol only as the reader turns it round.
    const Widths hello = greytest::ZintWidths(BARCODE_TELEPEN, "Hello 12", kPx);
    EXPECT_TRUE(greytest::DecodeAnywhere(DecodeTelepen, Widths(hello.rbegin(), hello.rend()), AnyLength()).empty());
}

TEST(GreyTelepen, QuietZonesAndThePicturesEdge) {
    const Widths w = greytest::ZintWidths(BARCODE_TELEPEN, "Hello 12", kPx);
    for (bool framed : {false, true}) {
        Widths q = w;
        const size_t start = greytest::WithQuietZones(&q, 8.0f * kPx, 8.0f * kPx, framed);
        EXPECT_EQ(greytest::DecodeAt(DecodeTelepen, q, start), "Hello 12") << framed;
        q = w;
        greytest::WithQuietZones(&q, 2.5f * kPx, 12.0f * kPx, true);
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeTelepen, q).empty()) << "short quiet zone before";
        q = w;
        greytest::WithQuietZones(&q, 12.0f * kPx, 3.5f * kPx, true);
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeTelepen, q).empty()) << "short quiet zone after";
    }
    // Cut at the picture's edge: the first and last spaces end the line.
    Widths cut = w;
    cut.front() = 0.0f;
    cut.back() = 0.0f;
    EXPECT_EQ(DecodeFirst(DecodeTelepen, cut), "Hello 12");
    // A line that begins inside the start's first bar and ends inside the
    // last bar: the edge finder merges each cut bar into the space beside it.
    Widths merged(w.begin() + 2, w.end() - 2);
    merged.front() = w[1] + w[2];
    merged.back() = w[w.size() - 3] + w[w.size() - 2];
    EXPECT_EQ(DecodeFirst(DecodeTelepen, merged), "Hello 12");
    // A start or stop short of a bar reads nothing.
    EXPECT_TRUE(greytest::DecodeAnywhere(DecodeTelepen, Widths(w.begin() + 2, w.end())).empty());
    EXPECT_TRUE(greytest::DecodeAnywhere(DecodeTelepen, Widths(w.begin(), w.end() - 2)).empty());
}

TEST(GreyTelepen, SilentOnClutterAndOtherSymbologies) {
    std::vector<Widths> lines = greytest::ClutterLines(127, 400);
    for (int symbology : {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER,
                          BARCODE_CODE93, BARCODE_C25LOGIC}) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        const Widths w = greytest::ZintWidths(symbology, data, 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(greytest::Spread(w, spread));
    }
    size_t reads = 0;
    for (const Widths& w : lines) reads += greytest::DecodeAnywhere(DecodeTelepen, w, AnyLength()).size();
    EXPECT_EQ(reads, 0u);
}

TEST(GreyTelepen, WidthsThatAreNoLengthsReadNothing) {
    const Widths good = greytest::ZintWidths(BARCODE_TELEPEN, "Hello 12", kPx);
    const std::vector<size_t> at{size_t{3}, size_t{14}, good.size() - 3, good.size() - 2};
    for (const greytest::Distorted& d : greytest::WidthsThatAreNoLengths(good, at))
        EXPECT_EQ(DecodeFirst(DecodeTelepen, d.widths), "") << d.name;
}

// ---- Whole reads through grey::Read ----------------------------------------

barcode::grey::Options TelepenOnly() {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.code25 = options.codabar = options.code93 = false;
    options.databar = options.databar_expanded = false;
    options.telepen = true;
    return options;
}

TEST(GreyTelepenRead, PhotoConditions) {
    using namespace testsupport;
    const std::string data = "Book 0042";
    constexpr int kAlpha = BARCODE_TELEPEN;
    const struct {
        const char* name;
        GreyImage image;
    } pictures[] = {
        {"4-pixel modules, blurred", Blurred(RenderGrey(kAlpha, data, 4, 10), 1.5)},
        {"2-pixel modules, blurred", Blurred(RenderGrey(kAlpha, data, 2, 10), 0.8)},
        {"1.5-pixel modules", Blurred(Scaled(RenderGrey(kAlpha, data, 10, 10), 0.15), 0.3)},
        {"noisy, low contrast", WithNoise(WithContrast(RenderGrey(kAlpha, data, 3, 10), 60, 200), 10.0)},
        // Lines averaged with their neighbours: a line alone reads nothing.
        {"heavy noise, blurred", WithNoise(Blurred(RenderGrey(kAlpha, data, 3, 10), 0.5), 40.0)},
        {"heavy noise, turned 90 degrees", WithNoise(Blurred(RenderGrey(kAlpha, data, 3, 10, 90), 0.5), 40.0)},
        {"heavy noise, turned 30 degrees", WithNoise(Rotated(Blurred(RenderGrey(kAlpha, data, 3, 10), 0.5), 30.0), 30.0)},
        {"turned 90 degrees", Blurred(RenderGrey(kAlpha, data, 3, 10, 90), 0.6)},
        {"turned 180 degrees", Blurred(RenderGrey(kAlpha, data, 3, 10, 180), 0.6)},
        {"turned 10 degrees", Rotated(Blurred(RenderGrey(kAlpha, data, 3, 10), 0.6), 10.0)},
        {"no quiet zones (the picture's edge)", RenderGrey(kAlpha, data, 2, 0)},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto results = greytest::ReadGrey(p.image, TelepenOnly());
        ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
        EXPECT_EQ(results[0].type, "TELEPEN");
        EXPECT_EQ(results[0].text, data);
        EXPECT_GE(results[0].lines, 2);
    }
    const auto numeric = greytest::ReadGrey(Blurred(RenderGrey(BARCODE_TELEPEN_NUM, "31415", 3, 10, 180), 0.8),
                                            TelepenOnly());
    ASSERT_EQ(numeric.size(), 1u) << greytest::Describe(numeric);
    EXPECT_EQ(numeric[0].text, "031415");
}

TEST(GreyTelepenRead, SilentOnPicturesWithoutTelepen) {
    const std::vector<greytest::Picture> pictures = greytest::PicturesWithout(
        {BARCODE_CODE128, BARCODE_CODE39, BARCODE_EXCODE39, BARCODE_EANX, BARCODE_CODABAR, BARCODE_C25INTER, BARCODE_CODE93});
    for (const greytest::Picture& p : pictures) {
        const auto results = greytest::ReadGrey(p.image, TelepenOnly());
        EXPECT_TRUE(results.empty()) << p.name << ": " << greytest::Describe(results);
    }
}

}  // namespace
