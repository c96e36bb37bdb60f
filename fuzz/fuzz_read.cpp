// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: one input is read twice, as read options plus a small
// bitmap of any depth through KZReadBarCodeFromBitmap, and as decoder options
// plus a run array offered to every decoder entry point. A broken promise of
// the engine (see fuzz_checks.h) aborts, like a sanitizer report does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "fuzz_checks.h"
#include "fuzz_inputs.h"

namespace {

void Require(const std::string& fault, const char* what) {
    if (fault.empty()) return;
    std::fprintf(stderr, "%s: %s\n", what, fault.c_str());
    std::abort();
}

// Options, then the record's shape, then the pixel bytes as they come.
void ReadBitmap(void* h, const uint8_t* data, size_t size) {
    fuzzinputs::Choices c(data, size);
    fuzzinputs::RandomReadSession(c, h);
    const int width = c.Range(0, 72);
    const int height = c.Range(0, 72);
    const int bpp = c.Pick<int>({1, 1, 4, 8, 16, 24, 32, 2});
    const int64_t min_stride = (static_cast<int64_t>(width) * (bpp == 2 ? 1 : bpp) + 7) / 8;
    const int32_t stride = static_cast<int32_t>(min_stride + c.Range(0, 7));
    const int16_t photometric = static_cast<int16_t>(c.Below(2));
    const float dpi = fuzzinputs::RandomResolution(c);

    const int64_t rounded = fuzzinputs::RoundedStride(stride);
    fuzzinputs::ExactArray<uint8_t> pixels(static_cast<size_t>(rounded * height));
    for (size_t i = 0; i < pixels.size(); i++) pixels.data()[i] = c.Byte();
    tagBITMAP bmp = {0, width, height, stride, 1, static_cast<uint16_t>(bpp), pixels.data()};

    char** texts = nullptr;
    char** types = nullptr;
    const int n = KZReadBarCodeFromBitmap(h, &bmp, dpi, &texts, &types, photometric);
    if (n < 0 || n > KZ_MAX_BARCODES) Require("read returned " + std::to_string(n), "bitmap");
    if (bmp.bmBits != pixels.data()) Require("pixel pointer not restored", "bitmap");
    if (n > 0) Require(fuzzchecks::ResultFault(h, n, texts, types, width + height + 16), "bitmap");
}

// Options, then runs: a byte is a width, except that 0xFF is the 16-bit
// maximum and 0xFE takes the next two bytes as the width.
void OfferRuns(void* h, const uint8_t* data, size_t size) {
    fuzzinputs::Choices c(data, size);
    fuzzinputs::RandomDecoderSession(c, h);
    const uint32_t quiet = c.Pick<uint32_t>({0, 1, 10, 30});
    std::vector<uint16_t> runs;
    while (!c.Exhausted() && runs.size() < 800) {
        const uint8_t b = c.Byte();
        if (b == 0xFF) {
            runs.push_back(65535);
        } else if (b == 0xFE) {
            const uint8_t high = c.Byte();
            runs.push_back(static_cast<uint16_t>((high << 8) | c.Byte()));
        } else {
            runs.push_back(b);
        }
    }
    size_t n_decoders = 0;
    const fuzzinputs::Decoder* decoders = fuzzinputs::Decoders(&n_decoders);
    // As the dispatcher sees a line (trimmed to end on a bar), and untrimmed.
    for (int trimmed = 0; trimmed < 2; trimmed++) {
        if (trimmed && runs.size() % 2 == 1) runs.pop_back();
        fuzzinputs::ExactRuns exact(runs);
        std::vector<uint32_t> positions;
        const std::vector<uint32_t> starts = fuzzinputs::StartPositions(runs, quiet, &positions);
        for (size_t k = 0; k < starts.size(); k++)
            for (size_t d = 0; d < n_decoders; d++)
                Require(fuzzchecks::Offer(decoders[d], h, exact, starts[k], positions[k], quiet, 20), "runs");
    }
    Require(fuzzchecks::FinishBatch(h), "runs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    void* h = KZCreateBarCodeSession();
    if (h == nullptr) return 0;
    ReadBitmap(h, data, size);
    OfferRuns(h, data, size);
    KZFreeBarCodeSession(h);
    return 0;
}
