// SPDX-License-Identifier: Apache-2.0
// Time of decoding image files into bitmaps: for each file named, the median
// over runs of decoding every page and locking it as the reader locks it
// (one bit for one-bit pages, else 8-bit grey; not with --no-lock), in
// milliseconds.
//   decode_time [--runs N] [--no-lock] FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Drawing.h"

using namespace VandrelBarcodeLib::Drawing;

namespace {

double DecodeOnce(const std::string& path, bool lock) {
    const auto start = std::chrono::steady_clock::now();
    Bitmap bmp(path);
    const int32_t pages = bmp.GetFrameCount(FrameDimension::Page);
    for (int32_t page = 0; page < pages; ++page) {
        bmp.SelectActiveFrame(FrameDimension::Page, page);
        if (!lock) continue;
        const bool oneBit = bmp.PixelFormat() == PixelFormat::Format1bppIndexed;
        BitmapData data = bmp.LockBits(Rectangle(0, 0, bmp.Width(), bmp.Height()), ImageLockMode::ReadOnly,
                                       oneBit ? PixelFormat::Format1bppIndexed : PixelFormat::Format8bppGray);
        bmp.UnlockBits(data);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    bool lock = true;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-lock") == 0)
            lock = false;
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: decode_time [--runs N] [--no-lock] FILE...\n");
        return 2;
    }
    for (const std::string& file : files) {
        std::vector<double> times;
        try {
            for (int r = 0; r < runs; ++r) times.push_back(DecodeOnce(file, lock));
        } catch (const std::exception& e) {
            std::printf("%s\terror: %s\n", file.c_str(), e.what());
            continue;
        }
        std::sort(times.begin(), times.end());
        std::printf("%s\t%.3f\n", file.c_str(), times[times.size() / 2]);
    }
    return 0;
}
