// SPDX-License-Identifier: Apache-2.0
// What the benchmarks' A4 pages share: the page size at 300 dpi, the small
// deterministic generator and the text-like content drawn with it.
#ifndef BENCH_PAGES_H
#define BENCH_PAGES_H

#include <cstdint>

namespace benchpages {

const int kPageWidth = 2480;  // A4 at 300 dpi
const int kPageHeight = 3508;

// Small deterministic generator, so that every run draws the same pages.
struct Lcg {
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Lines of "words" made of glyph-sized blobs, each a few strokes, like printed
// text; page is anything with FillRect(x, y, w, h). Every stroke stays inside
// the page.
template <class Page>
void DrawTextLike(Page& page) {
    Lcg rng(12345);
    for (int line_y = 200; line_y + 40 < kPageHeight - 200; line_y += rng.Range(55, 70)) {
        int x = 200 + rng.Range(0, 40);
        const int line_end = kPageWidth - 200 - rng.Range(0, 300);
        while (x < line_end) {
            const int letters = rng.Range(1, 9);
            for (int l = 0; l < letters && x < line_end; l++) {
                const int w = rng.Range(10, 24);
                const int h = rng.Range(20, 32);
                const int top = line_y + 32 - h;
                const int strokes = rng.Range(2, 4);
                for (int s = 0; s < strokes; s++) {
                    const int t = rng.Range(3, 5);
                    if (rng.Range(0, 1) == 0)
                        page.FillRect(x + rng.Range(0, w - t), top, t, h);  // upright stroke
                    else
                        page.FillRect(x, top + rng.Range(0, h - t), w, t);  // cross stroke
                }
                x += w + rng.Range(3, 6);
            }
            x += rng.Range(18, 36);
        }
    }
}

}  // namespace benchpages

#endif  // BENCH_PAGES_H
