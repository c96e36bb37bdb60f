// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the core's read of one page (engine, grey pass, merge,
// guards) on a caller's pixels in any layout, with fuzzed options and now and
// then salt-and-pepper noise laid over the picture, so that the page is
// cleaned before its grey pass. Results must keep core_checks.h's promises.
// Seeds: fuzz/make_seeds.py (fuzz/seeds/core/).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "core_checks.h"
#include "fuzz_choices.h"
#include "scanner.h"

namespace {

constexpr int kMaxWidth = 512;
constexpr int kMaxHeight = 256;

using barcode::Options;

bool Options::*const kFlags[] = {
    &Options::multiple,           &Options::show_check_digit,   &Options::upce_as_ean13,
    &Options::code39_need_start_stop, &Options::code39_full_ascii, &Options::codabar_as_printed,
    &Options::allow_duplicates,   &Options::despeckle,          &Options::oversampling,
};

// One word picks the symbologies (of AllSymbologies, in order), one the
// flags (bit 16 to 18 all clear: no grey pass), then a byte per number, and
// the scan rectangle (none, in pixels or in percent) as four 16-bit values.
Options ReadOptions(fuzzinputs::Choices& c, int width, int height) {
    Options o;
    const uint32_t chosen = c.Bits();
    const std::vector<barcode::Symbology>& all = barcode::AllSymbologies();
    o.symbologies.clear();
    for (size_t i = 0; i < all.size() && i < 32; ++i)
        if ((chosen >> i) & 1) o.symbologies.insert(all[i]);
    if (o.symbologies.empty()) o.symbologies = Options().symbologies;
    const uint32_t flags = c.Bits();
    int bit = 0;
    for (bool Options::*f : kFlags) o.*f = (flags >> bit++) & 1;
    o.try_harder = ((flags >> 16) & 7) != 0;  // mostly on: the grey pass is what this target is for
    o.addon = static_cast<barcode::AddonMode>(c.Below(3));
    o.msi_check = static_cast<barcode::MsiCheck>(c.Below(5));
    o.min_length = static_cast<int32_t>(c.Below(21));
    o.max_length = o.min_length + c.Byte();
    o.line_jump = 1 + static_cast<int32_t>(c.Below(12));
    o.min_occurrence = 1 + static_cast<int32_t>(c.Below(4));
    o.pref_occurrence = 1 + static_cast<int32_t>(c.Below(8));
    o.skew_tolerance = static_cast<int32_t>(c.Below(6));
    o.quiet_zone = static_cast<int32_t>(c.Below(41));
    o.color_threshold = c.Byte();
    o.noise_reduction = static_cast<int32_t>(c.Below(5));
    static const barcode::Direction kDirections[] = {barcode::Direction::LeftToRight, barcode::Direction::TopToBottom,
                                                     barcode::Direction::RightToLeft, barcode::Direction::BottomToTop};
    const uint8_t directions = c.Byte();
    o.directions.clear();
    for (int i = 0; i < 4; ++i)
        if ((directions >> i) & 1) o.directions.insert(kDirections[i]);
    if (o.directions.empty()) o.directions = Options().directions;
    const uint8_t rect = c.Byte() % 4;  // 0, 1: none; 2: pixels; 3: percent
    const int x = c.Word() % (width + 9), y = c.Word() % (height + 9);
    const int w = 1 + c.Word() % (width + 8), h = 1 + c.Word() % (height + 8);
    if (rect == 2) o.scan_rect = barcode::Rect{x, y, w, h};
    if (rect == 3) o.scan_rect_percent = barcode::PercentRect{x * 100.0 / (width + 8), y * 100.0 / (height + 8),
                                                              w * 100.0 / (width + 8), h * 100.0 / (height + 8)};
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinputs::Choices c(data, size);
    const int width = 1 + c.Word() % kMaxWidth;
    const int height = 1 + c.Word() % kMaxHeight;
    const Options options = ReadOptions(c, width, height);
    static const barcode::PixelFormat kFormats[] = {
        barcode::PixelFormat::Grey8,  barcode::PixelFormat::Grey8,  barcode::PixelFormat::Rgb24,
        barcode::PixelFormat::Bgr24,  barcode::PixelFormat::Rgba32, barcode::PixelFormat::Bgra32,
        barcode::PixelFormat::Bits1SetBlack, barcode::PixelFormat::Bits1SetWhite};
    const uint8_t layout = c.Byte();
    const barcode::PixelFormat format = kFormats[layout % 8];
    const bool bottom_up = (layout >> 3) & 1;
    const int padding = (layout >> 4) & 7;
    static const int32_t kDpi[] = {72, 96, 200, 300};
    const int32_t dpi = c.Pick(kDpi);
    // Salt and pepper over a share of the pixels, 0 to 25 in 100.
    const uint8_t noise = c.Byte() % 26;

    const size_t row = format == barcode::PixelFormat::Grey8     ? static_cast<size_t>(width)
                       : format == barcode::PixelFormat::Rgb24 || format == barcode::PixelFormat::Bgr24
                           ? static_cast<size_t>(width) * 3
                       : format == barcode::PixelFormat::Rgba32 || format == barcode::PixelFormat::Bgra32
                           ? static_cast<size_t>(width) * 4
                           : (static_cast<size_t>(width) + 7) / 8;
    const size_t stride = row + static_cast<size_t>(padding);
    // Exactly the rows' size, so that a read past the last row is caught.
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height - 1) + row, 255);
    std::vector<uint8_t> given;
    while (!c.Exhausted() && given.size() < pixels.size()) given.push_back(c.Byte());
    if (!given.empty())
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = given[i % given.size()];
    // Each noisy pixel black or white in all its channels (a byte of eight
    // pixels for one-bit rows); a fixed LCG gives the same noise for the same input.
    const size_t channels = std::max<size_t>(1, row / static_cast<size_t>(width));
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(size);
    for (size_t y = 0; noise > 0 && y < static_cast<size_t>(height); ++y) {
        for (size_t x = 0; x + channels <= row; x += channels) {
            state = state * 1664525u + 1013904223u;
            if ((state >> 8) % 100 < noise) std::memset(&pixels[y * stride + x], (state >> 24) & 1 ? 255 : 0, channels);
        }
    }

    barcode::ImageView view;
    view.width = width;
    view.height = height;
    view.format = format;
    view.dpi = dpi;
    view.stride = bottom_up ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
    view.data = bottom_up ? pixels.data() + stride * static_cast<size_t>(height - 1) : pixels.data();

    const std::vector<uint8_t> before = pixels;
    try {
        barcode::core::Scanner scanner(options);
        const barcode::core::PageOutcome outcome = scanner.ScanView(view, 1);
        corechecks::Require(outcome.page == 1, "outcome of another page");
        if (outcome.error) {
            corechecks::CheckPageError(outcome.error->what());
            corechecks::Require(outcome.error->kind() != barcode::Error::Kind::InvalidOption &&
                                    outcome.error->kind() != barcode::Error::Kind::InvalidImage,
                                "a valid view or option refused");
        }
        for (const barcode::Result& r : outcome.barcodes) corechecks::CheckResult(r, options, 1, width, height);
    } catch (const std::bad_alloc&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "core check failed: threw %s\n", e.what());
        std::abort();
    }
    corechecks::Require(pixels == before, "the caller's pixels changed");
    return 0;
}
