// SPDX-License-Identifier: Apache-2.0
// Comparison of the engine with the peer decoders zxing-cpp and ZBar on the same
// in-memory A4 pages at 300 dpi: one symbol (rendered by zint) per page, a blank page
// and a text-like page. Prints the time per page per decoder, what each found, a summary.
#include <benchmark/benchmark.h>

// zbar.h first: ZXing's headers define macros (FormatError, ...) that clash with
// the class names of ZBar's C++ wrappers.
#include <zbar.h>
#include <zint.h>
// Has to be defined before the ZXing header is included: it makes Result::text() return a UTF-8
// std::string, which BM_Zxing stores directly in a Hit.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "barcode_engine.h"
#include "bench_pages.h"

using namespace zbar;  // ZBar's C interface lives in namespace zbar when compiled as C++

namespace {

using benchpages::kPageHeight;
using benchpages::kPageWidth;
using benchpages::Lcg;

const int kBarHeightPx = 150;  // about 13 mm

// ---- Pages -----------------------------------------------------------------

// A page held twice: one bit per pixel for the engine (set bit = black, leftmost
// pixel in the most significant bit, rows padded to 4 bytes) and 8-bit grey
// (0 = black, 255 = white, rows packed) for the peers.
struct Page {
    // Part of the key that joins results to pages, and also the file name used by --dump, so it
    // must be unique within the corpus.
    std::string name;
    std::string expected;       // our engine's text; empty: no barcode on the page
    std::string expected_type;  // our engine's type string
    std::string peer_expected;  // the text as the peers give it (start/stop removed for Codabar)
    bool codabar = false;
    // Declared before bits because the constructor sizes bits from it, and members are initialized
    // in the order of their declaration. For 2480 pixels it is 312 bytes.
    int stride = ((kPageWidth + 31) / 32) * 4;
    std::vector<uint8_t> bits;
    // Empty until MakeGrey runs.
    std::vector<uint8_t> grey;

    Page() : bits(static_cast<size_t>(stride) * kPageHeight, 0) {}

    // Pixels outside the page are dropped without a message, so a shape may overlap the edge.
    void Set(int x, int y) {
        if (x < 0 || y < 0 || x >= kPageWidth || y >= kPageHeight) return;
        bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    void FillRect(int x, int y, int w, int h) {
        for (int yy = y; yy < y + h; yy++)
            for (int xx = x; xx < x + w; xx++) Set(xx, yy);
    }
    // Derives the peers' copy from the engine's bits, so both show the same picture. It is a
    // snapshot: call it after the last drawing step, as later calls of Set do not reach grey.
    void MakeGrey() {
        grey.assign(static_cast<size_t>(kPageWidth) * kPageHeight, 255);
        for (int y = 0; y < kPageHeight; y++)
            for (int x = 0; x < kPageWidth; x++)
                if (bits[static_cast<size_t>(y) * stride + x / 8] & (0x80 >> (x % 8)))
                    grey[static_cast<size_t>(y) * kPageWidth + x] = 0;
    }
};

// A symbol drawn by zint: black/white pixels, row by row.
struct Symbol {
    // A width of 0 marks a symbol that could not be drawn; BuildCorpus tests for it.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> black;
};

// Draws bare bars with no text and no border. The white space a decoder needs around the symbol
// comes from the page it is placed on.
Symbol Render(int symbology, const std::string& data, int module_px) {
    Symbol out;
    zint_symbol* sym = ZBarcode_Create();
    if (sym == nullptr) return out;
    sym->symbology = symbology;
    // For 3 pixels per module the scale is 1.5. The height is given in modules, so 150 pixels
    // become 50 modules here, or 75 at 2 pixels per module.
    sym->scale = static_cast<float>(module_px) / 2.0f;  // scale 1 draws 2 pixels per module
    sym->height = static_cast<float>(kBarHeightPx) / static_cast<float>(module_px);
    sym->whitespace_width = 0;
    sym->whitespace_height = 0;
    sym->border_width = 0;
    sym->show_hrt = 0;
    const int rc = ZBarcode_Encode_and_Buffer(sym, reinterpret_cast<const unsigned char*>(data.data()),
                                              static_cast<int>(data.size()), 0);
    // Codes below ZINT_ERROR are warnings, after which the symbol has still been drawn. The error
    // text belongs to the symbol, so it is printed before the delete.
    if (rc >= ZINT_ERROR) {
        std::fprintf(stderr, "zint cannot draw %s: %s\n", data.c_str(), sym->errtxt);
        ZBarcode_Delete(sym);
        return out;
    }
    out.width = sym->bitmap_width;
    out.height = sym->bitmap_height;
    out.black.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.black.size(); i++) {
        // The bitmap holds three colour bytes per pixel. A pixel counts as black when their sum is
        // below 384, that is, when their mean is below 128.
        const unsigned char* px = sym->bitmap + i * 3;
        out.black[i] = px[0] + px[1] + px[2] < 3 * 128;
    }
    ZBarcode_Delete(sym);
    return out;
}

// Turned clockwise by 90 degrees.
Symbol Rotated90(const Symbol& in) {
    Symbol out;
    out.width = in.height;
    out.height = in.width;
    out.black.resize(in.black.size());
    // Pixel (x, y) moves to column height - 1 - y and row x. In a symbol 4 wide and 2 high, the
    // top left pixel goes to column 1 of row 0, the top right corner of the turned one.
    for (int y = 0; y < in.height; y++)
        for (int x = 0; x < in.width; x++)
            out.black[static_cast<size_t>(x) * out.width + (in.height - 1 - y)] =
                in.black[static_cast<size_t>(y) * in.width + x];
    return out;
}

// Check digit of a GTIN body (EAN-8, UPC-A, EAN-13 without their last digit).
char GtinCheck(const std::string& body) {
    // Weights run 3, 1, 3, ... from the right end, so one loop serves bodies of any length. For
    // 9638507 the sum is 21 + 0 + 15 + 8 + 9 + 6 + 27 = 86, which gives the digit 4.
    int sum = 0;
    for (size_t i = 0; i < body.size(); i++) {
        const int d = body[body.size() - 1 - i] - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of 10.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

struct SymbolCase {
    const char* label;
    int symbology;
    std::string data;      // what zint encodes
    std::string expected;  // what our engine returns
    const char* type;
    std::string peer_expected;
    bool codabar;
};

std::vector<SymbolCase> SymbolCases() {
    // zint is given the body alone and adds the check digit itself, while the expected texts
    // include it. BARCODE_EANX draws EAN-13 from 12 digits and EAN-8 from 7, so it serves both
    // cases.
    const std::string ean13 = std::string("400638133393") + GtinCheck("400638133393");
    const std::string upca = std::string("03600029145") + GtinCheck("03600029145");
    const std::string ean8 = std::string("9638507") + GtinCheck("9638507");
    return {
        {"code39", BARCODE_CODE39, "PEERS-39", "PEERS-39", "CODE39", "PEERS-39", false},
        {"code128", BARCODE_CODE128, "Peer-128 bench", "Peer-128 bench", "CODE128", "Peer-128 bench", false},
        {"ean13", BARCODE_EANX, "400638133393", ean13, "EAN13", ean13, false},
        {"upca", BARCODE_UPCA, "03600029145", upca, "UPCA", upca, false},
        {"ean8", BARCODE_EANX, "9638507", ean8, "EAN8", ean8, false},
        {"itf", BARCODE_C25INTER, "1234567890", "1234567890", "CODE25", "1234567890", false},
        // Our engine reads stop characters A to D as t, n, * and e.
        {"codabar", BARCODE_CODABAR, "A40156B", "a40156n", "CODABAR", "40156", true},
    };
}

// Builds one page per symbol, module width and orientation: 7 * 2 * 2 = 28 pages when all of them
// can be drawn, followed by the blank and the text-like page.
std::vector<Page> BuildCorpus() {
    std::vector<Page> pages;
    // The fixed seed puts the symbols in the same places on each run. The numbers are drawn in
    // page order, so inserting a case moves the symbols on the pages after it.
    Lcg place(2024);
    for (const SymbolCase& symbol : SymbolCases()) {
        for (int module_px : {2, 3}) {
            const Symbol upright = Render(symbol.symbology, symbol.data, module_px);
            // Skips both orientations of a symbol that zint could not draw; the reason has been
            // printed by Render.
            if (upright.width == 0) continue;
            for (int rotate : {0, 90}) {
                const Symbol sym = rotate ? Rotated90(upright) : upright;
                Page page;
                page.name = std::string(symbol.label) + "_m" + std::to_string(module_px) + (rotate ? "_r90" : "_r0");
                page.expected = symbol.expected;
                page.expected_type = symbol.type;
                page.peer_expected = symbol.peer_expected;
                page.codabar = symbol.codabar;
                const int margin = 150;
                // Keeps the whole symbol at least 150 pixels from the edges. Range needs its upper
                // bound not below the lower one, so a symbol may be at most 2480 - 300 = 2180
                // pixels wide, and 3208 high.
                const int x0 = place.Range(margin, kPageWidth - margin - sym.width);
                const int y0 = place.Range(margin, kPageHeight - margin - sym.height);
                for (int y = 0; y < sym.height; y++)
                    for (int x = 0; x < sym.width; x++)
                        if (sym.black[static_cast<size_t>(y) * sym.width + x]) page.Set(x0 + x, y0 + y);
                page.MakeGrey();
                pages.push_back(std::move(page));
            }
        }
    }
    // On this page and the next, expected stays empty, which is how Record knows that any hit is a
    // false one.
    Page blank;
    blank.name = "blank";
    blank.MakeGrey();
    pages.push_back(std::move(blank));
    Page text;
    text.name = "text-like";
    benchpages::DrawTextLike(text);
    text.MakeGrey();
    pages.push_back(std::move(text));
    return pages;
}

// ---- What each decoder found -----------------------------------------------

struct Hit {
    std::string type;
    std::string text;
};

// Codabar texts compared without their start/stop characters, as the peers differ there.
std::string StripCodabar(const std::string& text) {
    // Strips only when both ends are guard characters: A40156B becomes 40156, while a text that
    // comes without guards stays as it is. Both forms then compare equal to peer_expected.
    auto is_guard = [](char c) { return std::strchr("ABCDabcdTNEtne*", c) != nullptr; };
    std::string t = text;
    if (t.size() >= 2 && is_guard(t.front()) && is_guard(t.back())) t = t.substr(1, t.size() - 2);
    return t;
}

// The engine has to give the right type as well as the text; for the peers PeerMatch compares the
// text alone.
bool OursMatch(const Page& page, const Hit& hit) { return hit.text == page.expected && hit.type == page.expected_type; }

bool PeerMatch(const Page& page, const Hit& hit) {
    return (page.codabar ? StripCodabar(hit.text) : hit.text) == page.peer_expected;
}

// Filled from two sides that meet through the key: Record sets ran, correct and hits from inside a
// benchmark, and CollectingReporter adds the times once the library reports the run.
struct Outcome {
    bool ran = false;
    bool correct = false;  // expected text found; on pages without a barcode: nothing found
    std::vector<Hit> hits;
    double seconds = 0.0;  // real time per page
    double total_seconds = 0.0;
    double total_iterations = 0.0;
};

// The position in this list is the decoder number used by the Record calls, by the registration in
// main and by the tables, where 0 stands for our engine. Reordering it means changing all of
// these, and kDecoderCount must match its length.
const char* const kDecoders[] = {"ours", "zxing-fast", "zxing-harder", "zbar"};
const int kDecoderCount = 4;

// Filled once in main before the benchmarks are registered. They hold indexes into it, so it must
// not change afterwards.
std::vector<Page> g_pages;
std::map<std::string, Outcome> g_outcomes;  // key: decoder + "/" + page name

// The benchmark is registered under this same string, and the reporter looks its times up by run
// name. Options that extend the run name, such as a fixed iteration count or arguments, would send
// the times to a different entry than the hits.
std::string Key(int decoder, const Page& page) { return std::string(kDecoders[decoder]) + "/" + page.name; }

// The library may call a benchmark function several times while it looks for a suitable iteration
// count. Each call overwrites the earlier result, so the last one stands.
void Record(benchmark::State& state, int decoder, const Page& page, std::vector<Hit> hits, bool ours) {
    Outcome& out = g_outcomes[Key(decoder, page)];
    out.ran = true;
    if (page.expected.empty()) {
        out.correct = hits.empty();
    } else {
        // One matching hit is enough. Further hits do not undo it, but PrintTables lists pages
        // with more than one.
        out.correct = false;
        for (const Hit& h : hits)
            if (ours ? OursMatch(page, h) : PeerMatch(page, h)) out.correct = true;
    }
    out.hits = std::move(hits);
    state.SetLabel(out.correct ? "found" : "missed");
}

// ---- Decoders ----------------------------------------------------------------

void BM_Ours(benchmark::State& state, size_t index) {
    const Page& page = g_pages[index];
    void* session = KZCreateBarCodeSession();
    uint16_t on = 1;
    // The expected results depend on these two settings: the upca case wants the type UPCA, and
    // the EAN and UPC texts include their check digit.
    KZSetParameter(session, KZ_READ_UPCA, &on);
    KZSetParameter(session, KZ_SHOW_CHECK_DIGIT, &on);
    // Allocated once outside the loop, so that only the copying has to be hidden from the timer.
    std::vector<uint8_t> work(page.bits.size());
    int count = 0;
    char** texts = nullptr;
    char** types = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.data(), page.bits.data(), work.size());  // the read may change the pixels
        state.ResumeTiming();
        tagBITMAP bmp = {0, kPageWidth, kPageHeight, page.stride, 1, 1, work.data()};
        texts = nullptr;
        types = nullptr;
        count = KZReadBarCodeFromBitmap(session, &bmp, 300.0f, &texts, &types, 0);
        benchmark::DoNotOptimize(count);
    }
    // The hits are those of the last iteration. They are copied into strings before the session is
    // freed, and a count of zero or less leaves the list empty.
    std::vector<Hit> hits;
    for (int i = 0; i < count && texts != nullptr && types != nullptr; i++)
        hits.push_back({types[i] ? types[i] : "", texts[i] ? texts[i] : ""});
    Record(state, 0, page, std::move(hits), true);
    KZFreeBarCodeSession(session);
}

void BM_Zxing(benchmark::State& state, size_t index, bool try_harder) {
    const Page& page = g_pages[index];
    // The view refers to the page's grey pixels without copying them. The row stride equals the
    // width because grey is packed.
    const ZXing::ImageView view(page.grey.data(), kPageWidth, kPageHeight, ZXing::ImageFormat::Lum, kPageWidth);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    hints.setTryHarder(try_harder);
    // ReadBarcode, not ReadBarcodes: the packaged 1.4 library trips an assertion
    // (Result::operator==, lineCount() == 1) while merging the results of a page.
    ZXing::Result result;
    for (auto _ : state) {
        result = ZXing::ReadBarcode(view, hints);
        benchmark::DoNotOptimize(result.format());
    }
    std::vector<Hit> hits;
    // At most one hit can come from this decoder, so it never shows up as reporting several
    // results.
    if (result.isValid()) hits.push_back({ZXing::ToString(result.format()), result.text()});
    Record(state, try_harder ? 2 : 1, page, std::move(hits), false);
}

void BM_Zbar(benchmark::State& state, size_t index) {
    const Page& page = g_pages[index];
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies at once, so everything is switched off first and the
    // linear ones are then switched on one by one. In the reverse order nothing would be left
    // enabled.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (zbar_symbol_type_t t : {ZBAR_EAN8, ZBAR_UPCE, ZBAR_UPCA, ZBAR_EAN13, ZBAR_I25, ZBAR_DATABAR,
                                 ZBAR_DATABAR_EXP, ZBAR_CODABAR, ZBAR_CODE39, ZBAR_CODE93, ZBAR_CODE128})
        zbar_image_scanner_set_config(scanner, t, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, kPageWidth, kPageHeight);
    // No cleanup handler is passed, because the pixels stay the property of the page, which
    // outlives the image.
    zbar_image_set_data(image, page.grey.data(), page.grey.size(), nullptr);
    int count = 0;
    for (auto _ : state) {
        count = zbar_scan_image(scanner, image);
        benchmark::DoNotOptimize(count);
    }
    // The symbols belong to the image, so their names and texts are copied before it is destroyed.
    std::vector<Hit> hits;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s != nullptr; s = zbar_symbol_next(s))
        hits.push_back({zbar_get_symbol_name(zbar_symbol_get_type(s)), zbar_symbol_get_data(s)});
    Record(state, 3, page, std::move(hits), false);
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
}

// ---- Reporting -----------------------------------------------------------------

// Console output as usual, and the real time per iteration of every run kept aside.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The run name carries no aggregate suffix, so the mean of a benchmark finds the same
            // entry as its single runs.
            Outcome& out = g_outcomes[run.run_name.str()];
            if (run.run_type == Run::RT_Aggregate) {
                // Only aggregates come through with --benchmark_report_aggregates_only.
                if (run.aggregate_name == "mean" && out.total_iterations == 0)
                    out.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                continue;
            }
            // A run that ended without an iteration has no time per page and would add nothing to
            // the pool.
            if (run.iterations == 0) continue;
            // Repetitions of a run are pooled into one mean.
            out.total_seconds += run.real_accumulated_time;
            out.total_iterations += static_cast<double>(run.iterations);
            // Weights each repetition by its iterations: 10 in 0.2 s and 30 in 0.4 s give 0.6 / 40
            // = 15 ms, not the 16.7 ms of averaging the two means.
            out.seconds = out.total_seconds / out.total_iterations;
        }
    }
};

// The time takes 13 characters and the verdict 6, since "found " is padded to the length of
// MISSED, so the usual result fits the 20-character columns of the table.
std::string Describe(const Outcome& out, bool with_hits) {
    if (!out.ran) return "-";
    char time[32];
    std::snprintf(time, sizeof time, "%9.2f ms ", out.seconds * 1e3);
    std::string s = std::string(time) + (out.correct ? "found " : "MISSED");
    if (with_hits && (!out.correct || out.hits.size() > 1)) {
        for (const Hit& h : out.hits) s += " [" + h.type + " '" + h.text + "']";
    }
    return s;
}

// Must run after the benchmarks. Looking up a key that has no outcome creates an empty one with
// ran false, so benchmarks left out by a filter show as "-" and are skipped in the other sections.
void PrintTables() {
    std::printf("\nDecoders: ours = KZReadBarCodeFromBitmap, default options + UPC-A + check digits, one-bit copy;\n"
                "  zxing-fast / zxing-harder = ZXing::ReadBarcode, linear formats, tryHarder off / on (on is the default);\n"
                "  zbar = zbar_scan_image on Y800, linear symbologies. Same page, 2480 x 3508 at 300 dpi.\n");
    std::printf("\nPer page (real time per read; pages without a barcode are 'found' when nothing is reported)\n");
    std::printf("%-16s", "page");
    for (int d = 0; d < kDecoderCount; d++) std::printf(" | %-20s", kDecoders[d]);
    std::printf("\n");
    for (const Page& page : g_pages) {
        std::printf("%-16s", page.name.c_str());
        for (int d = 0; d < kDecoderCount; d++) std::printf(" | %-20s", Describe(g_outcomes[Key(d, page)], false).c_str());
        std::printf("\n");
    }

    std::printf("\nWhat was reported where a decoder missed or reported more than one result\n");
    for (const Page& page : g_pages)
        for (int d = 0; d < kDecoderCount; d++) {
            const Outcome& out = g_outcomes[Key(d, page)];
            // A false hit on a page without a barcode is listed too, since correct is then false.
            if (out.ran && (!out.correct || out.hits.size() > 1)) {
                std::printf("  %-16s %-13s", page.name.c_str(), kDecoders[d]);
                if (out.hits.empty()) std::printf(" nothing");
                for (const Hit& h : out.hits) std::printf(" [%s '%s']", h.type.c_str(), h.text.c_str());
                std::printf("\n");
            }
        }

    std::printf("\nSummary (pages that ran)\n");
    std::printf("%-13s | %10s | %12s | %14s | %10s\n", "decoder", "total ms", "mean ms/page", "symbols found",
                "clean ok");
    // Totals cover just the pages this decoder ran on, so under a filter the rows may rest on
    // different sets of pages.
    for (int d = 0; d < kDecoderCount; d++) {
        double total = 0.0;
        int ran = 0, symbols = 0, found = 0, clean_pages = 0, clean = 0;
        for (const Page& page : g_pages) {
            const Outcome& out = g_outcomes[Key(d, page)];
            if (!out.ran) continue;
            ran++;
            total += out.seconds;
            if (page.expected.empty()) {
                clean_pages++;
                clean += out.correct ? 1 : 0;
            } else {
                symbols++;
                found += out.correct ? 1 : 0;
            }
        }
        // A decoder that did not run gets no row, which also avoids dividing by zero in the mean.
        if (ran == 0) continue;
        std::printf("%-13s | %10.1f | %12.2f | %8d of %2d | %5d of %d\n", kDecoders[d], total * 1e3, total * 1e3 / ran,
                    found, symbols, clean, clean_pages);
    }

    std::printf("\nWhere ours trails a peer\n");
    bool any = false;
    for (const Page& page : g_pages) {
        const Outcome& ours = g_outcomes[Key(0, page)];
        if (!ours.ran) continue;
        for (int d = 1; d < kDecoderCount; d++) {
            const Outcome& peer = g_outcomes[Key(d, page)];
            if (!peer.ran) continue;
            if (peer.correct && !ours.correct) {
                std::printf("  %-16s ours misses what %s finds\n", page.name.c_str(), kDecoders[d]);
                any = true;
            }
            // Speed is compared whether or not either side found the symbol, so a page can give
            // two lines for the same peer. With 30 ms against 12 ms the factor printed is 2.5x.
            if (ours.seconds > peer.seconds) {
                std::printf("  %-16s ours %.2f ms, %s %.2f ms (%.1fx)\n", page.name.c_str(), ours.seconds * 1e3,
                            kDecoders[d], peer.seconds * 1e3, peer.seconds > 0 ? ours.seconds / peer.seconds : 0.0);
                any = true;
            }
        }
    }
    if (!any) std::printf("  nowhere\n");
}

// Writes every page as a PGM file into dir, to look at the corpus.
void DumpPages(const std::string& dir) {
    // The directory must already exist, as fopen does not create it. A file that cannot be opened
    // is reported and the remaining pages are still written.
    for (const Page& page : g_pages) {
        const std::string path = dir + "/" + page.name + ".pgm";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            continue;
        }
        // Binary PGM wants one byte per pixel, rows unpadded and 255 as white, which is exactly
        // how grey is laid out, so the buffer is written in one piece.
        std::fprintf(f, "P5\n%d %d\n255\n", kPageWidth, kPageHeight);
        std::fwrite(page.grey.data(), 1, page.grey.size(), f);
        std::fclose(f);
    }
}

}  // namespace

// Besides Google Benchmark's flags: --dump=DIR writes the pages as PGM files and exits.
int main(int argc, char** argv) {
    g_pages = BuildCorpus();
    // Looked for before the library sees the arguments, because it does not know --dump and the
    // check for unrecognized arguments would end the program.
    for (int i = 1; i < argc; i++)
        if (std::strncmp(argv[i], "--dump=", 7) == 0) {
            DumpPages(argv[i] + 7);
            return 0;
        }
    for (size_t i = 0; i < g_pages.size(); i++) {
        benchmark::RegisterBenchmark(Key(0, g_pages[i]).c_str(), BM_Ours, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Key(1, g_pages[i]).c_str(), BM_Zxing, i, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Key(2, g_pages[i]).c_str(), BM_Zxing, i, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(Key(3, g_pages[i]).c_str(), BM_Zbar, i)->Unit(benchmark::kMillisecond);
    }
    // Initialize removes the flags it knows from argv, so whatever is left over is a mistake and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    // The reporter fills in the times while the benchmarks run, so the tables can only be printed
    // after this call.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTables();
    return 0;
}
