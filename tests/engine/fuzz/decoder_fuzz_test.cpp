// SPDX-License-Identifier: Apache-2.0
// Deterministic fuzzing: random and mutated run arrays offered to every
// decoder entry point, random small bitmaps and noisy symbols read whole.
// A case fails only on a crash, a sanitizer report or a result that breaks
// what the engine promises; every failure names its seed and iteration.
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "fuzz_checks.h"
#include "fuzz_inputs.h"
#include "test_image.h"

using fuzzinputs::Choices;
using fuzzinputs::Decoder;
using fuzzinputs::ExactRuns;
using testsupport::OneBitImage;
using Runs = std::vector<uint16_t>;

namespace {

// Iteration counts: together under 20 seconds in a sanitizer Debug build.
const int kRandomArrays = 25000;
const int kMutationsPerSource = 150;
const int kRandomBitmaps = 1500;
const int kNoisySymbols = 80;

// A session tracing now and then into a temporary file, which is removed
// whenever tracing stops so that it never grows large.
class FuzzSession : public testsupport::Session {
public:
    FuzzSession() : path_(::testing::TempDir() + "decoder_fuzz_trace_" + std::to_string(counter_++)) {}
    ~FuzzSession() {
        Trace(false);
        std::remove(path_.c_str());
    }
    void Trace(bool on) {
        char empty[1] = {0};
        KZSetParameter(handle(), KZ_LOG_FILE, on ? const_cast<char*>(path_.c_str()) : empty);
        if (!on) std::remove(path_.c_str());
    }

private:
    static int counter_;
    std::string path_;
};
int FuzzSession::counter_ = 0;

std::string RunsText(const Runs& runs) {
    std::ostringstream out;
    out << "{";
    for (size_t i = 0; i < runs.size(); i++) out << (i ? ", " : "") << runs[i];
    out << "}";
    return out.str();
}

// Runs of real symbols: rendered by zint (a middle row cut into runs by the
// engine's own extraction) or built from widths where zint has no such symbol.
struct Source {
    std::string name;
    Runs runs;
    OneBitImage image;  // the symbol drawn, for whole reads
};

Runs RowRuns(const OneBitImage& image, int row) {
    testsupport::Session session;
    tagKZ_BARCODE_STATE* s = session.state();
    s->pass_axis = KZ_PASS_HORIZONTAL;
    s->skew_offset = 0;
    s->use_oversampling = 0;
    OneBitImage copy = image;
    tagBITMAP bmp = copy.Bitmap();
    Runs runs(static_cast<size_t>(image.width()) + 2);
    const int n = _kz_make_runs(session.handle(), &bmp, row, runs.data());
    runs.resize(static_cast<size_t>(n > 0 ? n : 0));
    return runs;
}

const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = [] {
        struct Symbol {
            const char* name;
            int symbology;
            const char* data;
        };
        const Symbol symbols[] = {
            {"code39", BARCODE_CODE39, "FUZZ-39 $/+%"},
            {"code128", BARCODE_CODE128, "Fuzz-128 x"},
            {"code128 set C", BARCODE_CODE128, "12345678901234"},
            {"ean13", BARCODE_EANX, "590123412345"},
            {"ean8", BARCODE_EANX, "9638507"},
            {"upca", BARCODE_UPCA, "01234567890"},
            {"upce", BARCODE_UPCE, "123456"},
            {"itf", BARCODE_C25INTER, "12345678"},
            {"2 of 5 plain", BARCODE_C25LOGIC, "4711"},
            {"codabar", BARCODE_CODABAR, "A40156B"},
        };
        std::vector<Source> out;
        for (const Symbol& symbol : symbols) {
            for (int module = 1; module <= 3; module++) {
                testsupport::ZintSymbol sym;
                sym.symbology = symbol.symbology;
                sym.data = symbol.data;
                sym.module_px = module;
                sym.height_px = 12;
                sym.quiet_px = 12 * module;
                std::string error;
                OneBitImage img = testsupport::RenderZint(sym, &error);
                if (img.width() == 0) {
                    ADD_FAILURE() << "zint cannot draw " << symbol.name << ": " << error;
                    continue;
                }
                out.push_back({std::string(symbol.name) + " module " + std::to_string(module),
                               RowRuns(img, img.height() / 2), img});
            }
        }
        // Patch codes: four bars, two of them 2.5 modules wide, at 4 pixels a module.
        const char* const kPatchBars[] = {"WWNN", "WNNW", "WNWN", "NWWN", "NNWW", "NWNW"};
        for (const char* bars : kPatchBars) {
            Runs runs = {40};
            for (int i = 0; i < 4; i++) {
                runs.push_back(bars[i] == 'W' ? 10 : 4);
                runs.push_back(i < 3 ? 4 : 40);
            }
            std::vector<int> widths(runs.begin() + 1, runs.end() - 1);
            out.push_back({std::string("patch ") + bars, runs, testsupport::DrawBars(widths, 12, 40)});
        }
        return out;
    }();
    return sources;
}

// One random edit of a run array: the faults a scan line really shows (a bar
// split by a speck, two elements merged, a pixel gained or lost) and a few it
// never shows (zero and maximal widths).
void Mutate(Choices& c, Runs* runs) {
    if (runs->empty()) return;
    const size_t i = c.Below(static_cast<uint32_t>(runs->size()));
    uint16_t& r = (*runs)[i];
    switch (c.Below(9)) {
        case 0:
        case 1: r = static_cast<uint16_t>(r + 1); break;
        case 2:
        case 3: r = static_cast<uint16_t>(r > 0 ? r - 1 : 0); break;
        case 4: {  // split: run, one-pixel run of the other colour, rest
            if (r < 3) break;
            const uint16_t a = static_cast<uint16_t>(c.Range(1, r - 2));
            const uint16_t rest = static_cast<uint16_t>(r - a - 1);
            r = a;
            runs->insert(runs->begin() + static_cast<long>(i) + 1, {1, rest});
            break;
        }
        case 5: {  // merge this run with the next two
            if (i + 2 >= runs->size()) break;
            const uint32_t sum = uint32_t{r} + (*runs)[i + 1] + (*runs)[i + 2];
            r = static_cast<uint16_t>(sum > 65535 ? 65535 : sum);
            runs->erase(runs->begin() + static_cast<long>(i) + 1, runs->begin() + static_cast<long>(i) + 3);
            break;
        }
        case 6: r = c.Pick<uint16_t>({0, 1, 65535}); break;
        case 7: {  // scale the whole array
            const int num = c.Range(1, 4), den = c.Range(1, 3);
            for (uint16_t& v : *runs) v = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{v} * num / den, 65535));
            break;
        }
        default: r = static_cast<uint16_t>(c.Range(0, 300)); break;
    }
}

struct Stats {
    std::map<std::string, int> finds;  // decoder calls that opened a candidate
    void Count(const Decoder& d, void* h, int before) {
        if (kz_state(h)->candidate_count > before) finds[d.name]++;
    }
    std::string Text() const {
        std::ostringstream out;
        for (const auto& f : finds) out << " " << f.first << "=" << f.second;
        return out.str();
    }
};

}  // namespace

// Arrays of random widths, and of random widths on a module grid, of every
// length from 0 up to a few hundred runs, at random odd start indices.
TEST(DecoderFuzz, RandomRunArrays) {
    const uint32_t seed = 0xC0DE39;
    Choices c(seed);
    FuzzSession session;
    void* h = session.handle();
    size_t n_decoders = 0;
    const Decoder* decoders = fuzzinputs::Decoders(&n_decoders);
    for (int it = 0; it < kRandomArrays; it++) {
        if (it % 16 == 0) {
            ASSERT_EQ("", fuzzchecks::FinishBatch(h)) << "seed " << seed << " before iteration " << it;
            fuzzinputs::RandomDecoderSession(c, h);
            session.Trace(it % 256 < 32);
        }
        const size_t n = c.Percent(10) ? c.Below(4) : c.Below(c.Percent(80) ? 120 : 400);
        Runs runs(n);
        if (c.Percent(40)) {
            runs = fuzzinputs::ModuleLikeRuns(c, n);
        } else {
            for (uint16_t& r : runs) r = fuzzinputs::RandomWidth(c);
        }
        ExactRuns exact(runs);
        const uint32_t quiet = c.Pick<uint32_t>({0, 1, 10, 30, 65535});
        for (int k = 0; k < 3; k++) {
            const uint32_t index = n <= 1 ? 1 : 1 + 2 * c.Below(static_cast<uint32_t>(n / 2));
            uint32_t pos = 0;
            for (uint32_t i = 0; i < index && i < n; i++) pos += runs[i];
            const uint32_t iPos = c.Percent(80) ? pos : c.Bits();
            const uint32_t row = c.Percent(80) ? c.Below(5000) : c.Bits();
            for (size_t d = 0; d < n_decoders; d++) {
                const std::string fault = fuzzchecks::Offer(decoders[d], h, exact, index, iPos, quiet, row);
                ASSERT_EQ("", fault) << "seed " << seed << " iteration " << it << " index " << index << " iPos " << iPos
                                     << " quiet " << quiet << " runs " << RunsText(runs);
            }
        }
    }
    EXPECT_EQ("", fuzzchecks::FinishBatch(h));
}

// Real symbols, whole, cut short at every run, reversed, and with random
// edits, offered where the dispatcher would offer them, so the decoders run
// deep into their character loops.
TEST(DecoderFuzz, NearValidRunArrays) {
    const uint32_t seed = 0x5EED128;
    Choices c(seed);
    FuzzSession session;
    void* h = session.handle();
    size_t n_decoders = 0;
    const Decoder* decoders = fuzzinputs::Decoders(&n_decoders);
    Stats stats;
    int batch = 0;

    auto offer_everywhere = [&](const Runs& runs, const std::string& what) -> std::string {
        ExactRuns exact(runs);
        const uint32_t quiet = c.Pick<uint32_t>({0, 5, 10, 30});
        std::vector<uint32_t> positions;
        const std::vector<uint32_t> starts = fuzzinputs::StartPositions(runs, quiet, &positions);
        for (size_t k = 0; k < starts.size(); k++) {
            for (size_t d = 0; d < n_decoders; d++) {
                const int before = kz_state(h)->candidate_count;
                const std::string fault =
                    fuzzchecks::Offer(decoders[d], h, exact, starts[k], positions[k], quiet, 100 + batch);
                if (!fault.empty())
                    return what + " index " + std::to_string(starts[k]) + " quiet " + std::to_string(quiet) + ": " +
                           fault + "\nruns " + RunsText(runs);
                stats.Count(decoders[d], h, before);
            }
        }
        return "";
    };
    auto next_batch = [&]() -> std::string {
        const std::string fault = fuzzchecks::FinishBatch(h);
        fuzzinputs::RandomDecoderSession(c, h);
        session.Trace(batch % 8 == 0);
        batch++;
        return fault;
    };

    for (const Source& src : Sources()) {
        SCOPED_TRACE(src.name);
        ASSERT_EQ("", next_batch());
        for (int reversed = 0; reversed < 2; reversed++) {
            Runs base = src.runs;
            if (reversed) std::reverse(base.begin(), base.end());
            // Whole, with the trailing white run and without it.
            ASSERT_EQ("", offer_everywhere(base, "whole"));
            if (base.size() % 2 == 1) {
                Runs even(base.begin(), base.end() - 1);
                ASSERT_EQ("", offer_everywhere(even, "trimmed"));
            }
            // Cut short at every position, the symbol start offered each time.
            for (size_t t = 0; t <= base.size(); t++) {
                ExactRuns cut(base.data(), t);
                for (size_t d = 0; d < n_decoders; d++) {
                    const std::string fault =
                        fuzzchecks::Offer(decoders[d], h, cut, 1, base.empty() ? 0 : base[0], 10, 50);
                    ASSERT_EQ("", fault) << "cut at " << t << "\nruns " << RunsText(base);
                }
            }
            for (int m = 0; m < kMutationsPerSource; m++) {
                if (m % 20 == 0) {
                    ASSERT_EQ("", next_batch());
                }
                Runs runs = base;
                const int edits = c.Range(1, 4);
                for (int e = 0; e < edits; e++) Mutate(c, &runs);
                ASSERT_EQ("", offer_everywhere(runs, "seed " + std::to_string(seed) + " mutation " + std::to_string(m) +
                                                         (reversed ? " reversed" : "")));
            }
        }
    }
    ASSERT_EQ("", fuzzchecks::FinishBatch(h));
    std::printf("near-valid finds:%s\n", stats.Text().c_str());
}

// Random small bitmaps of every depth, size and row distance, read whole
// with random options; every pixel buffer is exactly as large as the record says.
TEST(DecoderFuzz, RandomBitmaps) {
    const uint32_t seed = 0xB17AB;
    Choices c(seed);
    FuzzSession session;
    void* h = session.handle();
    for (int it = 0; it < kRandomBitmaps; it++) {
        fuzzinputs::RandomReadSession(c, h);
        session.Trace(it % 64 == 0);
        const int width = c.Percent(10) ? c.Range(0, 4) : c.Range(0, 70);
        const int height = c.Percent(10) ? c.Range(0, 4) : c.Range(0, 70);
        const int bpp = c.Percent(3) ? c.Pick<int>({0, 2, 7}) : c.Pick<int>({1, 1, 4, 8, 16, 24, 32});
        const int depth = (bpp == 0 || bpp == 2 || bpp == 7) ? 1 : bpp;
        const int32_t min_stride = static_cast<int32_t>((static_cast<int64_t>(width) * depth + 7) / 8);
        const int32_t stride = min_stride + (c.Percent(30) ? 0 : c.Range(0, 9));
        const std::vector<bool> mask = fuzzinputs::RandomMask(c, width, height);
        fuzzinputs::PixelImage img = fuzzinputs::MakePixels(c, mask, width, height, bpp, stride);
        const bool planes_error = c.Percent(3);
        img.bmp.bmPlanes = static_cast<uint16_t>(planes_error ? 2 : c.Below(2));
        const float dpi = fuzzinputs::RandomResolution(c);
        const int16_t photometric = static_cast<int16_t>(c.Percent(30) ? 1 : 0);

        char** texts = nullptr;
        char** types = nullptr;
        const int n = KZReadBarCodeFromBitmap(h, &img.bmp, dpi, &texts, &types, photometric);
        const std::string where = "seed " + std::to_string(seed) + " iteration " + std::to_string(it) + ": " +
                                  std::to_string(width) + "x" + std::to_string(height) + " bpp " + std::to_string(bpp) +
                                  " stride " + std::to_string(stride);
        ASSERT_EQ(img.bmp.bmBits, img.bytes.data()) << where;
        ASSERT_EQ(img.bmp.bmWidthBytes % 4, 0) << where;
        if (planes_error) {
            ASSERT_EQ(n, KZ_ERR_PLANES) << where;
            continue;
        }
        ASSERT_TRUE(n >= 0 && n <= KZ_MAX_BARCODES) << where << " returned " << n;
        if (n > 0) {
            ASSERT_EQ("", fuzzchecks::ResultFault(h, n, texts, types, width + height + 16)) << where;
        }
    }
}

// Real symbols drawn as bitmaps, speckled, at every depth, read whole with
// random options: reads that succeed reach the candidate store, promotion,
// conflict resolution and the position queries.
TEST(DecoderFuzz, NoisySymbolBitmaps) {
    const uint32_t seed = 0x5EEDB;
    Choices c(seed);
    FuzzSession session;
    void* h = session.handle();
    std::vector<const Source*> drawn;
    for (const Source& src : Sources())
        if (src.image.width() > 0) drawn.push_back(&src);
    int found = 0;
    for (int it = 0; it < kNoisySymbols; it++) {
        const Source& src = *drawn[c.Below(static_cast<uint32_t>(drawn.size()))];
        fuzzinputs::RandomReadSession(c, h);
        session.Trace(it % 16 == 0);
        const OneBitImage img = src.image.Rotated(c.Pick<int>({0, 0, 90, 180, 270}));
        const int width = img.width(), height = img.height();
        const int noise = c.Pick<int>({0, 0, 1, 3, 10});
        std::vector<bool> mask(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                mask[static_cast<size_t>(y) * width + x] = img.Get(x, y) != c.Percent(noise);
        const int bpp = c.Pick<int>({1, 1, 4, 8, 16, 24, 32});
        const int32_t stride = static_cast<int32_t>((static_cast<int64_t>(width) * bpp + 7) / 8) + c.Range(0, 5);
        fuzzinputs::PixelImage pixels = fuzzinputs::MakePixels(c, mask, width, height, bpp, stride);
        char** texts = nullptr;
        char** types = nullptr;
        const int n = KZReadBarCodeFromBitmap(h, &pixels.bmp, fuzzinputs::RandomResolution(c), &texts, &types, 0);
        const std::string where = "seed " + std::to_string(seed) + " iteration " + std::to_string(it) + ": " +
                                  src.name + " bpp " + std::to_string(bpp);
        ASSERT_TRUE(n >= 0 && n <= KZ_MAX_BARCODES) << where << " returned " << n;
        if (n > 0) {
            ASSERT_EQ("", fuzzchecks::ResultFault(h, n, texts, types, width + height + 16)) << where;
        }
        found += n > 0;
    }
    std::printf("noisy symbol reads with results: %d of %d\n", found, kNoisySymbols);
}

// Bitmap records that describe no readable image: the read must refuse them
// (0, or -2 for several planes) without touching memory the record does not
// describe. The pixel buffer holds what the record's row distance covers
// (rounded up to a multiple of 4), and none for a row distance below 1.
TEST(DecoderFuzz, RecordsThatDescribeNoImage) {
    struct Case {
        const char* name;
        int32_t width, height, stride;
        uint16_t planes, bpp;
        bool null_bits;
        int expected;
    };
    const Case cases[] = {
        {"null pixels", 40, 40, 8, 1, 1, true, 0},
        {"two planes", 40, 40, 8, 2, 1, false, KZ_ERR_PLANES},
        {"zero width", 0, 40, 8, 1, 1, false, 0},
        {"zero height", 40, 0, 8, 1, 1, false, 0},
        {"negative width", -40, 40, 8, 1, 8, false, 0},
        {"negative height", 40, -40, 8, 1, 24, false, 0},
        {"zero stride", 40, 40, 0, 1, 1, false, 0},
        {"stride -4", 20, 20, -4, 1, 1, false, 0},
        {"stride -3", 20, 20, -3, 1, 1, false, 0},
        {"stride -1 at 8 bits", 3, 20, -1, 1, 8, false, 0},
        {"stride too short for the width", 100, 20, 4, 1, 1, false, 0},
        {"stride near the 32-bit limit", 8, 2, INT32_MAX, 1, 1, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::Session session;
        const int64_t rounded = fuzzinputs::RoundedStride(k.stride);
        const size_t size = (rounded > 0 && k.height > 0 && !k.null_bits) ? static_cast<size_t>(rounded) * k.height : 0;
        fuzzinputs::ExactArray<uint8_t> bytes(size);
        std::memset(bytes.data(), 0xA5, size);
        tagBITMAP bmp;
        std::memset(&bmp, 0, sizeof bmp);
        bmp.bmWidth = k.width;
        bmp.bmHeight = k.height;
        bmp.bmWidthBytes = k.stride;
        bmp.bmPlanes = k.planes;
        bmp.bmBitsPixel = k.bpp;
        bmp.bmBits = k.null_bits ? nullptr : bytes.data();
        char** texts = nullptr;
        char** types = nullptr;
        // A sanitizer report ends the program before any trace is shown.
        std::fprintf(stderr, "reading record: %s\n", k.name);
        EXPECT_EQ(k.expected, KZReadBarCodeFromBitmap(session.handle(), &bmp, 300.0f, &texts, &types, 1));
    }
}

// Lines that hold far more characters than a decoder's 512-byte text buffer:
// every decoder must stop at the buffer's end, whatever the options.
TEST(DecoderFuzz, LinesLongerThanTheTextBuffer) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; i++) out += s;
        return out;
    };
    // Element widths in modules, bar first (wide = 3 modules).
    struct Line {
        const char* name;
        std::string widths;
    };
    const Line lines[] = {
        // '*', then 700 of '0', then '*', each after a narrow gap.
        {"code39", "131131311" + repeat("1111331311", 700) + "1131131311"},
        // 'a', 700 of '0' and 't', each after a narrow gap.
        {"codabar", "1133131" + repeat("11111133", 700) + "11133131"},
        // Start 1111, 400 pairs "00", stop 311.
        {"interleaved 2 of 5", "1111" + repeat("1111333311", 400) + "311"},
        // Start 1111, 700 digits '0' with their gaps, stop 311.
        {"2 of 5 plain", "1111" + repeat("113311", 700) + "311"},
        // Start C, 700 of value 0 ("00"), check value 2, stop.
        {"code128 set C", "211232" + repeat("212222", 700) + "222221" + "2331112"},
    };
    FuzzSession session;
    void* h = session.handle();
    size_t n_decoders = 0;
    const Decoder* decoders = fuzzinputs::Decoders(&n_decoders);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        Runs runs = testsupport::RunsFromModules(
            std::string(20, '0') + testsupport::ModulesFromWidths(line.widths) + std::string(20, '0'), 2);
        runs.pop_back();  // the dispatcher drops the trailing white run
        ExactRuns exact(runs);
        for (int need_start_stop = 0; need_start_stop < 2; need_start_stop++) {
            for (uint16_t max_length : {uint16_t{99}, uint16_t{65535}}) {
                fuzzinputs::Set16(h, KZ_CODE39_NEED_START_STOP, need_start_stop);
                fuzzinputs::Set16(h, KZ_MIN_LENGTH, 0);
                fuzzinputs::Set16(h, KZ_MAX_LENGTH, max_length);
                session.Trace(max_length == 99);
                for (size_t d = 0; d < n_decoders; d++)
                    ASSERT_EQ("", fuzzchecks::Offer(decoders[d], h, exact, 1, runs[0], 30, 10));
                ASSERT_EQ("", fuzzchecks::FinishBatch(h));
            }
        }
    }
}
