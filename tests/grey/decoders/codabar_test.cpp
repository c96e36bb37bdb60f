// SPDX-License-Identifier: Apache-2.0
// The grey-level Codabar decoder on element widths from zint symbols: print
// distortions, the engine's text form, the data and length minimums, quiet
// zones, and silence on clutter.
#include <gtest/gtest.h>

#include <zint.h>

#include <string>
#include <vector>

#include "width_lines.h"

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
        // Each line runs from leading quiet zone to trailing quiet zone, so entry 0 and the last
        // entry are white margins and the symbol's own elements lie between them.
        const Widths exact = greytest::ZintWidths(BARCODE_CODABAR, c.data);  // narrow 10, wide 20
        for (const greytest::Distorted& d : greytest::PrintDistortions(exact, 10.0f)) {
            SCOPED_TRACE(std::string(c.data) + ", " + d.name);
            // A fresh result for each distortion, so no field can pass on what an earlier read
            // left behind.
            barcode::grey::SymbolRead read;
            EXPECT_EQ(DecodeFirst(DecodeCodabar, d.widths, barcode::grey::DecodeOptions(), &read), c.text);
            EXPECT_EQ(read.type, "CODABAR");
            EXPECT_EQ(read.first, 1u);
            // One past the last bar, which is the index of the trailing quiet zone.
            EXPECT_EQ(read.end, d.widths.size() - 1);
            EXPECT_FALSE(read.checked);
            // A fatal check, because the next line indexes the first character.
            ASSERT_EQ(read.chars.size(), std::string(c.data).size() - 2);  // start and stop are guards
            // A character is seven elements and a narrow gap follows it: the start character takes
            // 1 to 7, the gap is 8, so the first data character begins at 9.
            EXPECT_EQ(read.chars[0].element, 9u);
        }
    }
}

TEST(GreyCodabar, DataAndLengthMinimums) {
    const struct {
        const char* data;
        // The data minimum leaves out start and stop while both length limits include them: A1234B
        // has 4 data characters but length 6, so a maximum of 5 refuses it.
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
    const Widths exact = greytest::ZintWidths(BARCODE_CODABAR, "A1234B");
    const struct {
        const char* name;
        float lead, trail;  // narrow widths
        // Narrow elements stay at 10, so a factor of 1.5 makes wide ones 30 (ratio 3) and 0.75
        // makes them 15 (ratio 1.5). The ratio cases have margins of 12, wider than the accepted
        // 10, so the ratio alone decides them.
        float wide_factor;  // every wide element scaled from 2 narrow widths
        bool read;
    } cases[] = {
        {"ten each side", 10, 10, 1.0f, true},  {"leading eight", 8, 10, 1.0f, false},
        {"trailing eight", 10, 8, 1.0f, false}, {"ratio 3", 12, 12, 1.5f, true},
        {"ratio 1.5", 12, 12, 0.75f, false},    {"ratio 5", 12, 12, 2.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Widths w = exact;
        // The margins are left out here and set below from the case.
        for (size_t i = 1; i + 1 < w.size(); ++i)
            if (w[i] > 15.0f) w[i] *= c.wide_factor;
        w.front() = c.lead * 10.0f;
        w.back() = c.trail * 10.0f;
        EXPECT_EQ(DecodeFirst(DecodeCodabar, w), c.read ? "a1234n" : "");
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
    // Start, one data character and stop.
    options.min_length = 3;
    size_t reads = 0;
    for (const Widths& w : lines) reads += greytest::DecodeAnywhere(DecodeCodabar, w, options).size();
    EXPECT_EQ(reads, 0u);
}

TEST(GreyCodabar, CutLinesReadNothing) {
    const Widths w = greytest::ZintWidths(BARCODE_CODABAR, "A1234B");
    // The uncut line must read exactly once, or the silence checked below would prove nothing.
    EXPECT_EQ(greytest::DecodeAnywhere(DecodeCodabar, w), std::vector<std::string>{"a1234n"});
    // The longest cut drops only the trailing quiet zone, so even a complete set of bars must stay
    // unread without it.
    for (size_t n = 1; n < w.size(); ++n) {
        const Widths cut(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_TRUE(greytest::DecodeAnywhere(DecodeCodabar, cut).empty()) << n;
    }
}

}  // namespace
