// SPDX-License-Identifier: Apache-2.0
// Test helper of the grey-level decoder tests: element lines taken from one
// row of a zint or hand-drawn symbol, the distortions of real prints (ink
// spread, small modules with noisy edges), and calls of a decoder at every
// start of a line, with the reads they make on clutter.
#ifndef TESTS_GREY_DECODERS_WIDTH_LINES_H
#define TESTS_GREY_DECODERS_WIDTH_LINES_H

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "decoders/element_line.h"
#include "test_image.h"

namespace greytest {

using barcode::grey::DecodeOptions;
using barcode::grey::ElementLine;
using barcode::grey::SymbolRead;
using Decoder = bool (*)(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*);
using Widths = std::vector<float>;

// The runs of the middle row as element widths: a space first (0 when the
// row starts black), bars and spaces alternating, a space last.
inline Widths RowWidths(const testsupport::OneBitImage& image) {
    const int y = image.height() / 2;
    Widths w;
    bool black = false;
    float run = 0.0f;
    for (int x = 0; x < image.width(); ++x) {
        if (image.Get(x, y) != black) {
            w.push_back(run);
            run = 0.0f;
            black = !black;
        }
        run += 1.0f;
    }
    w.push_back(run);
    if (black) w.push_back(0.0f);
    return w;
}

// A zint symbol's middle row; fails the test when zint refuses the data.
inline Widths ZintWidths(int symbology, const std::string& data, int module_px = 10, int option_2 = 0) {
    testsupport::ZintSymbol s;
    s.symbology = symbology;
    s.data = data;
    s.module_px = module_px;
    s.quiet_px = 20 * module_px;
    s.option_2 = option_2;
    s.height_px = 20;
    std::string error;
    const testsupport::OneBitImage image = testsupport::RenderZint(s, &error);
    EXPECT_GT(image.width(), 0) << error;
    return RowWidths(image);
}

// Element widths drawn bar first behind and before quiet zones of quiet px.
inline Widths FromDrawn(const std::vector<int>& bar_first, float quiet) {
    Widths w{quiet};
    for (int x : bar_first) w.push_back(static_cast<float>(x));
    w.push_back(quiet);
    return w;
}

// Ink spread: every bar wider by delta, every space narrower.
inline Widths Spread(Widths w, float delta) {
    for (size_t i = 0; i < w.size(); ++i) w[i] += i % 2 == 1 ? delta : -delta;
    return w;
}

// Scaled by factor, then every edge moved by Gaussian noise of sigma pixels.
inline Widths ScaledNoisy(const Widths& in, float factor, float sigma, uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, sigma);
    Widths w(in.size());
    float edge_shift = 0.0f;
    for (size_t i = 0; i < in.size(); ++i) {
        const float next = i + 1 < in.size() ? noise(rng) : 0.0f;
        w[i] = in[i] * factor + next - edge_shift;
        edge_shift = next;
    }
    return w;
}

// A line as a print or photo might give it, with its name.
struct Distorted {
    std::string name;
    Widths widths;
};

// A symbol drawn at narrow_px as exact widths, with an ink spread of +-0.4
// narrow on the bars, and scaled to 1.3-pixel narrow elements with edges
// moved by noise of 0.12 pixels (several seeds).
inline std::vector<Distorted> PrintDistortions(const Widths& exact, float narrow_px) {
    std::vector<Distorted> out = {{"exact", exact},
                                  {"ink spread +0.4", Spread(exact, 0.4f * narrow_px)},
                                  {"ink spread -0.4", Spread(exact, -0.4f * narrow_px)}};
    for (uint32_t seed = 1; seed <= 8; ++seed)
        out.push_back({"1.3 px, noise seed " + std::to_string(seed), ScaledNoisy(exact, 1.3f / narrow_px, 0.12f, seed)});
    return out;
}

// The narrowest element between the quiet zones.
inline float NarrowestElement(const Widths& w) {
    float n = w[1];
    for (size_t i = 1; i + 1 < w.size(); ++i) n = std::min(n, w[i]);
    return n;
}

// The decoder at the first bar (index 1); "" when it refuses.
inline std::string DecodeFirst(Decoder decode, const Widths& w, const DecodeOptions& options = DecodeOptions(),
                               SymbolRead* out = nullptr) {
    ElementLine line{w.data(), w.size()};
    SymbolRead read;
    if (!decode(line, 1, options, &read)) return std::string();
    if (out != nullptr) *out = read;
    return read.text;
}

// The symbol's line with its quiet zones set to lead and trail pixels; with
// framed, a lone bar beyond each, so that neither quiet zone reaches the end
// of the line. Returns the index of the symbol's first bar.
inline size_t WithQuietZones(Widths* w, float lead, float trail, bool framed) {
    w->front() = lead;
    w->back() = trail;
    if (!framed) return 1;
    const float bar = (*w)[1];
    w->insert(w->begin(), {5.0f * lead + 10.0f, bar});
    w->insert(w->end(), {bar, 5.0f * trail + 10.0f});
    return 3;
}

// The decoder at start; "" when it refuses.
inline std::string DecodeAt(Decoder decode, const Widths& w, size_t start,
                            const DecodeOptions& options = DecodeOptions()) {
    ElementLine line{w.data(), w.size()};
    SymbolRead read;
    return decode(line, start, options, &read) ? read.text : std::string();
}

// Texts the decoder reads at any bar of the line.
inline std::vector<std::string> DecodeAnywhere(Decoder decode, const Widths& w,
                                               const DecodeOptions& options = DecodeOptions()) {
    ElementLine line{w.data(), w.size()};
    std::vector<std::string> texts;
    for (size_t start = 1; start < w.size(); start += 2) {
        SymbolRead read;
        if (decode(line, start, options, &read)) texts.push_back(read.text);
    }
    return texts;
}

// Lines full of bar-like patterns that are no barcode. Printed text: strokes
// of one pen width, gaps within and between letters, word spaces. Photos:
// edges everywhere at random distances.
inline std::vector<Widths> ClutterLines(uint32_t seed, int lines) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Widths> out;
    for (int l = 0; l < lines; ++l) {
        const float pen = 1.0f + 4.0f * unit(rng);
        Widths w{40.0f * pen};
        const bool text = l % 2 == 0;
        for (int e = 0; e < 400; ++e) {
            const bool bar = e % 2 == 0;
            float x;
            if (!text) x = pen * (0.3f + 6.0f * unit(rng) * unit(rng));
            else if (bar) x = pen * (0.8f + 0.5f * unit(rng));
            else {
                const float r = unit(rng);
                x = pen * (r < 0.6f ? 0.8f + 2.5f * unit(rng) : r < 0.9f ? 2.0f + 3.0f * unit(rng) : 6.0f + 10.0f * unit(rng));
            }
            w.push_back(x);
        }
        w.push_back(40.0f * pen);
        out.push_back(w);
    }
    return out;
}

// Reads of the decoders, at any bar and with min_length 1, on 400 clutter
// lines and on other symbologies' zint symbols (3-pixel modules, ink spread
// of -1, 0 and +1 pixel).
inline size_t ClutterReads(uint32_t seed, const std::vector<int>& symbologies, const std::vector<Decoder>& decoders) {
    std::vector<Widths> lines = ClutterLines(seed, 400);
    for (int symbology : symbologies) {
        const std::string data = symbology == BARCODE_CODABAR ? "A123456B" : "123456789012";
        const Widths w = ZintWidths(symbology, data, 3);
        for (float spread : {0.0f, 1.0f, -1.0f}) lines.push_back(Spread(w, spread));
    }
    DecodeOptions options;
    options.min_length = 1;
    size_t reads = 0;
    for (const Widths& w : lines)
        for (Decoder decode : decoders) reads += DecodeAnywhere(decode, w, options).size();
    return reads;
}

// The line with a width that is no length (negative, NaN, infinite, too
// large) at each of the elements given, then a quiet zone that is none
// (negative, NaN) at either end: each is a line a decoder must refuse.
inline std::vector<Distorted> WidthsThatAreNoLengths(const Widths& good, const std::vector<size_t>& at) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<Distorted> out;
    auto add = [&](float bad, size_t i) {
        Widths w = good;
        w[i] = bad;
        out.push_back({std::to_string(bad) + " at " + std::to_string(i), w});
    };
    for (float bad : {-1.0f, nan, inf, 3e38f})
        for (size_t i : at) add(bad, i);
    // A quiet zone without end is a quiet zone; one that is no length is not.
    for (float bad : {-1.0f, nan})
        for (size_t i : {size_t{0}, good.size() - 1}) add(bad, i);
    return out;
}

}  // namespace greytest

#endif  // TESTS_GREY_DECODERS_WIDTH_LINES_H
