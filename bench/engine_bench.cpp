// SPDX-License-Identifier: Apache-2.0
// Engine benchmarks: run extraction of one line (straight, slanted, vertical)
// and a whole read of an A4 page at 300 dpi (2480 x 3508, one bit per pixel).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_pages.h"
#include "engine_internal.h"

namespace {

using benchpages::kPageHeight;
using benchpages::kPageWidth;

enum class Content { kBlank, kStripes, kText };

// An A4 page: white; vertical stripes of 3 pixels every 7, so that every line
// is busy with runs; or lines of glyph-sized blobs of strokes, like print.
struct Page {
    // Rows are padded to whole 32-bit words: 2480 pixels need 78 words, so a row takes 312 bytes,
    // of which 310 hold pixels. The member has to stay above pixels, whose initializer already
    // uses it.
    int stride = ((kPageWidth + 31) / 32) * 4;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(stride) * kPageHeight, 0);

    // The blank page needs no branch, because pixels starts out all zero and a zero bit is white
    // here.
    explicit Page(Content content) {
        if (content == Content::kStripes) {
            for (int y = 0; y < kPageHeight; y++)
                for (int x = 0; x < kPageWidth; x++)
                    if (x % 7 < 3) Set(x, y);
        } else if (content == Content::kText) {
            benchpages::DrawTextLike(*this);
        }
    }

    // The leftmost pixel of a byte is its highest bit: x = 10 lands in byte 1 of the row with mask
    // 0x20. There is no bounds check, so callers must keep x and y inside the page.
    void Set(int x, int y) { pixels[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }

    void FillRect(int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) Set(x, y);
    }

    // The returned header points into pixels and owns nothing, so the Page must outlive each use
    // of it.
    tagBITMAP Bitmap() {
        tagBITMAP bmp = {0, kPageWidth, kPageHeight, stride, 1, 1, pixels.data()};
        return bmp;
    }
};

// Times a single engine step by writing the axis and slant straight into the session state, where
// a whole read would otherwise be needed to reach it. Creating the page and the session stays
// outside the timed loop.
void RunExtraction(benchmark::State& state, uint16_t pass_axis, int skew) {
    Page page(Content::kStripes);
    tagBITMAP bmp = page.Bitmap();
    void* session = KZCreateBarCodeSession();
    tagKZ_BARCODE_STATE* s = kz_state(session);
    s->pass_axis = pass_axis;
    s->skew_offset = skew;
    // Sized from the page height, the longer side, so that one buffer size serves both rows and
    // columns.
    std::vector<uint16_t> runs(kPageHeight + 2);
    int line = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(_kz_make_runs(session, &bmp, line, runs.data()));
        line = line < 2000 ? line + 1 : 100;
    }
    // One item is one line, so the report also shows lines per second.
    state.SetItemsProcessed(state.iterations());
    KZFreeBarCodeSession(session);
}

void BM_RunsStraightRow(benchmark::State& state) { RunExtraction(state, KZ_PASS_HORIZONTAL, 0); }
void BM_RunsSlantedRow(benchmark::State& state) { RunExtraction(state, KZ_PASS_HORIZONTAL, 3); }
void BM_RunsStraightColumn(benchmark::State& state) { RunExtraction(state, KZ_PASS_VERTICAL, 0); }
void BM_RunsSlantedColumn(benchmark::State& state) { RunExtraction(state, KZ_PASS_VERTICAL, -3); }

// The session and the page's pixels are shared by all iterations, while the header and the two
// result pointers are set up anew for each read.
void WholeRead(benchmark::State& state, Content content) {
    Page page(content);
    void* session = KZCreateBarCodeSession();
    for (auto _ : state) {
        tagBITMAP bmp = page.Bitmap();
        char** texts = nullptr;
        char** types = nullptr;
        benchmark::DoNotOptimize(KZReadBarCodeFromBitmap(session, &bmp, 300.0f, &texts, &types, 0));
    }
    state.SetLabel("per A4 page, default options");
    KZFreeBarCodeSession(session);
}

// A white 24-bit colour page: the read is mostly colour reduction.
void BM_ReadBlankA4Page24Bits(benchmark::State& state) {
    // 2480 * 3 = 7440 bytes is already a multiple of 4, so these rows need no padding.
    const int stride = kPageWidth * 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * kPageHeight, 0xFF);
    void* session = KZCreateBarCodeSession();
    for (auto _ : state) {
        tagBITMAP bmp = {0, kPageWidth, kPageHeight, stride, 1, 24, pixels.data()};
        char** texts = nullptr;
        char** types = nullptr;
        benchmark::DoNotOptimize(KZReadBarCodeFromBitmap(session, &bmp, 300.0f, &texts, &types, 1));
    }
    state.SetLabel("per A4 page, default options");
    KZFreeBarCodeSession(session);
}

void BM_ReadBlankA4Page(benchmark::State& state) { WholeRead(state, Content::kBlank); }
void BM_ReadTextA4Page(benchmark::State& state) { WholeRead(state, Content::kText); }
void BM_ReadStripedA4Page(benchmark::State& state) { WholeRead(state, Content::kStripes); }

}  // namespace

BENCHMARK(BM_RunsStraightRow);
BENCHMARK(BM_RunsSlantedRow);
BENCHMARK(BM_RunsStraightColumn);
BENCHMARK(BM_RunsSlantedColumn);
// Whole reads are reported in milliseconds; the line benchmarks above keep the library's default
// of nanoseconds.
BENCHMARK(BM_ReadBlankA4Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlankA4Page24Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextA4Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStripedA4Page)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
