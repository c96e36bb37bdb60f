// SPDX-License-Identifier: Apache-2.0
// The grey-level Codabar decoder on element widths from zint symbols: print
// distortions, the engine's text form, the data and length minimums, quiet
// zones, and silence on clutter.
#include <gtest/gtest.h>

#include <zint.h>

#include <limits>
#include <string>
#include <vector>

#include "width_lines.h"
#include "grey_reads.h"

namespace {

using barcode::grey::DecodeCodabar;
using greytest::DecodeFirst;
using greytest::Widths;

TEST(GreyCodabar, ReadsZintSymbolsInTheEngineTextForm) {
    const struct {
        const char* data;
        const char* text;  // start a to d, stop t, n, * or e
    } cases[] = {
        {"A1234B", "a1234n"},
        {"B0123456789C", "b0123456789*"},
        {"C-$:/.+D", "c-$:/.+e"},
        {"D31117013206375A", "d31117013206375t"},
    };
    for (const auto& c : cases) {
        const Widths exact = greytest::ZintWidths(BARCODE_CODABAR, c.data);  // narrow 10, wide 20
        for (const greytest::Distorted& d : greytest::PrintDistortions(exact, 10.0f)) {
            SCOPED_TRACE(std::string(c.data) + ", " + d.name);
            barcode::grey::SymbolRead read;
            EXPECT_EQ(DecodeFirst(DecodeCodabar, d.widths, barcode::grey::DecodeOptions(), &read), c.text);
            EXPECT_EQ(read.type, "CODABAR");
            EXPECT_EQ(read.first, 1u);
            EXPECT_EQ(read.end, d.widths.size() - 1);
            EXPECT_FALSE(read.checked);
            ASSERT_EQ(read.chars.size(), std::string(c.data).size() - 2);  // start and stop are guards
            EXPECT_EQ(read.chars[0].element, 9u);
        }
    }
}

TEST(GreyCodabar, DataAndLengthMinimums) {
    const struct {
        const char* data;
        int min_data, min_length, max_length;
        const char* text;
    } cases[] = {
        {"A123B", 4, 4, 99, ""},  // too few data characters
        {"A123B", 3, 4, 99, "a123n"},
        {"A1B", 1, 3, 99, "a1n"},
        {"A1B", 1, 4, 99, ""},  // the length counts start and stop
        {"A1234B", 4, 4, 5, ""},
        {"A1234B", 4, 4, 6, "a1234n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " min data " + std::to_string(c.min_data));
        barcode::grey::DecodeOptions options;
        options.min_codabar_data = c.min_data;
        options.min_length = c.min_length;
        options.max_length = c.max_length;
        EXPECT_EQ(DecodeFirst(DecodeCodabar, greytest::ZintWidths(BARCODE_CODABAR, c.data), options), c.text);
    }
}

TEST(GreyCodabar, QuietZonesAndRatio) {
    const Widths exact = greytest::ZintWidths(BARCODE_CODABAR, "A1234B");  // 61 narrow widths: six needed
    const struct {
        const char* name;
        float lead, trail;  // narrow widths
        bool framed;        // false: the quiet zones reach the ends of the line
        float wide_factor;  // every wide element scaled from 2 narrow widths
        bool read;
    } cases[] = {
        {"six each side", 6, 6, true, 1.0f, true},
        {"leading five", 5, 6, true, 1.0f, false},
        {"trailing five", 6, 5, true, 1.0f, false},
        {"cut at the line's ends", 0, 0, false, 1.0f, true},
        {"ratio 3", 12, 12, true, 1.5f, true},
        {"ratio 1.4", 12, 12, true, 0.7f, false},
        {"ratio 5", 12, 12, true, 2.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = exact;
        for (size_t i = 1; i + 1 < w.size(); ++i)
            if (w[i] > 15.0f) w[i] *= c.wide_factor;
        const size_t start = greytest::WithQuietZones(&w, c.lead * 10.0f, c.trail * 10.0f, c.framed);
        EXPECT_EQ(greytest::DecodeAt(DecodeCodabar, w, start), c.read ? "a1234n" : "");
    }
}

TEST(GreyCodabar, SilentOnClutterAndOtherSymbologies) {
    std::vector<Widths> lines = greytest::ClutterLines(798, 400);
    for (int symbology : {BARCODE_CODE128, BARCODE_EANX, BARCODE_CODE39, BARCODE_C25INTER}) {
        const Widths w = greytest::ZintWidths(symbology, "123456789012", 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(greytest::Spread(w, spread));
    }
    barcode::grey::DecodeOptions options;
    options.min_codabar_data = 1;  // even the shortest symbols stay silent
    options.min_length = 3;
    size_t reads = 0;
    for (const Widths& w : lines) reads += greytest::DecodeAnywhere(DecodeCodabar, w, options).size();
    EXPECT_EQ(reads, 0u);
}

TEST(GreyCodabar, CutLinesReadNothing) {
    const Widths w = greytest::ZintWidths(BARCODE_CODABAR, "A1234B");
    EXPECT_EQ(greytest::DecodeAnywhere(DecodeCodabar, w), std::vector<std::string>{"a1234n"});
    for (size_t n = 1; n < w.size(); ++n) {
        const Widths cut(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCodabar, cut).empty()) << n;
    }
}

TEST(GreyCodabar, WidthsThatAreNoLengthsReadNothing) {
    const Widths good = greytest::ZintWidths(BARCODE_CODABAR, "A1234B");
    ASSERT_EQ(DecodeFirst(DecodeCodabar, good), "a1234n");
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e38f}) {
        Widths w = good;
        w[13] = bad;
        EXPECT_EQ(DecodeFirst(DecodeCodabar, w), "") << bad;
        w = good;
        w.front() = bad;  // the quiet zone
        EXPECT_EQ(DecodeFirst(DecodeCodabar, w), "") << bad;
    }
}

// ---- Whole reads through grey::Read ----------------------------------------

TEST(GreyCodabarRead, PhotoConditions) {
    // At 2:1 the edges of 1.3-pixel modules are placed too roughly to tell
    // narrow from wide; such symbols are read from 1.5-pixel modules on.
    for (int wide : {2, 3}) {
        const std::vector<int> modules = greytest::ZintModules(BARCODE_CODABAR, "A40156B", wide);
        for (const greytest::Picture& p : greytest::PhotoConditions(modules, wide == 2 ? 1.5 : 1.3)) {
            SCOPED_TRACE(std::to_string(wide) + ":1, " + p.name);
            const auto results = greytest::ReadGrey(p.image);
            ASSERT_EQ(results.size(), 1u) << greytest::Describe(results);
            EXPECT_EQ(results[0].type, "CODABAR");
            EXPECT_EQ(results[0].text, "a40156n");
            EXPECT_GE(results[0].lines, 2);
        }
    }
}

TEST(GreyCodabarRead, SilentOnPicturesWithoutABarcode) {
    barcode::grey::Options options;
    options.ean8 = options.ean13 = options.upce = options.code128 = false;
    options.code39 = options.code25 = false;
    options.min_codabar_data = 1;
    for (uint32_t seed : {1u, 2u, 3u})
        for (const greytest::Picture& p : greytest::ClutterPictures(seed)) {
            const auto results = greytest::ReadGrey(p.image, options);
            EXPECT_TRUE(results.empty()) << p.name << ", seed " << seed << ": " << greytest::Describe(results);
        }
}

}  // namespace
