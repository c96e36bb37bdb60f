// SPDX-License-Identifier: Apache-2.0
// The scan driver: which lines of a pass are read (line jump, hit streak,
// slants), the runs of each line forward and reversed, and the dispatch of
// every candidate start position to the enabled decoders.
#include <cstdlib>

#include "engine_internal.h"

namespace {

// Uniform decoder call. The UPC/EAN readers also get the left half that the
// readers tried at the same position share; the others ignore it.
typedef int (*DecoderCall)(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                           uint32_t length, uint32_t quiet_size, UpcLeftHalf* shared);
typedef int (*PlainDecoder)(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                            uint32_t length, uint32_t quiet_size);

template <PlainDecoder kDecoder>
int plain(void* h, uint32_t r, uint32_t p, uint16_t* runs, uint32_t i, uint32_t n, uint32_t q, UpcLeftHalf*) {
    return kDecoder(h, r, p, runs, i, n, q);
}
template <uint16_t kType>
int upc(void* h, uint32_t r, uint32_t p, uint16_t* runs, uint32_t i, uint32_t n, uint32_t q, UpcLeftHalf* shared) {
    return _upc_check_for_barcode_shared(h, r, p, runs, i, n, q, kType, shared);
}
template <uint16_t kInterleaved>
int code25(void* h, uint32_t r, uint32_t p, uint16_t* runs, uint32_t i, uint32_t n, uint32_t q, UpcLeftHalf*) {
    return _code25_check_for_barcode(h, r, p, runs, i, n, q, kInterleaved);
}

struct DecoderRow {
    bool (*enabled)(const tagKZ_BARCODE_STATE* s);
    DecoderCall decode;
    int code;             // symbology code of a find, the result of ProcessRuns
    bool skip_after_find;  // false: a find skips nothing (bar end 1)
};

// Tried in this order at every candidate position; the first find wins.
// UPC-A shares the EAN-13 reader and runs only while EAN-13 reading is off.
const DecoderRow kDispatch[] = {
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_code39 != 0; }, plain<_code39_check_for_barcode>, 1, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_ean13 != 0; }, upc<2>, 2, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_ean8 != 0; }, upc<3>, 3, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_ean13 == 0 && s->read_upca != 0; }, upc<2>, 4, false},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_upce != 0; }, upc<5>, 5, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_code128 != 0; }, plain<_code128_check_for_barcode>, 6, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_code25 != 0; }, code25<1>, 7, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_code25ni != 0; }, code25<0>, 7, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_patch_codes != 0; }, plain<_patch_check_for_barcode>, 8, true},
    {[](const tagKZ_BARCODE_STATE* s) { return s->read_codabar != 0; }, plain<_codabar_check_for_barcode>, 9, true},
};

// Slanted lines read beside each straight one, by skew tolerance 0 to 5.
const int kSlantCount[] = {0, 2, 6, 8, 10, 16};
const int kMaxSkewTolerance = static_cast<int>(sizeof kSlantCount / sizeof kSlantCount[0]) - 1;

// A find makes the driver read this many following lines, whatever the line jump.
const int16_t kStreakLines = 10;

// Least quiet zone in pixels: the option, else a tenth of an inch.
uint32_t quiet_size_of(const tagKZ_BARCODE_STATE* s, float resolution) {
    if (s->quiet_zone_size != 0) return s->quiet_zone_size;
    const double q = static_cast<double>(resolution) * 0.1;
    if (!(q >= 0.0) || q >= 4294967296.0) return 0;
    return static_cast<uint32_t>(q);
}

}  // namespace

// Offers every candidate start position of one run array to the decoders.
// Returns the symbology code of the last find on the line, or 0.
static int ProcessRuns(void* hBarcode, uint32_t iRow, uint16_t* runs, uint32_t length, uint32_t quiet_size) {
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (length % 2 != 0) length--;  // a trailing white run starts nothing
    if (length == 0) return 0;

    // The options cannot change during a line: pick the enabled rows once.
    const DecoderRow* enabled[sizeof kDispatch / sizeof kDispatch[0]];
    size_t n_enabled = 0;
    for (const DecoderRow& row : kDispatch)
        if (row.enabled(s)) enabled[n_enabled++] = &row;

    // Left-half reads of the UPC/EAN readers, shared within this run array
    // (the array is reversed in place between calls, so never beyond it).
    UpcLeftHalf shared;
    shared.runs = nullptr;

    // Only the first run and the white runs (even, length is even) can be
    // tried, so the walk takes two runs a step; position is the end of run e.
    uint32_t position = runs[0];
    int64_t bar_end = 0;
    int code = 0;
    for (uint32_t e = 0; e < length; e += 2) {
        if (e > 0) position += runs[e - 1] + runs[e];
        const bool tried = e == 0 || (runs[e] >= quiet_size && static_cast<int64_t>(e) >= bar_end);
        if (!tried) continue;

        bar_end = 0;
        for (size_t i = 0; i < n_enabled; i++) {
            const int result = enabled[i]->decode(hBarcode, iRow, position, runs, e + 1, length, quiet_size, &shared);
            if (result != 0) {
                code = enabled[i]->code;
                bar_end = enabled[i]->skip_after_find ? result : 1;
                break;
            }
        }
        if (code != 0)
            _kz_trace(hBarcode, "KQX40: Row = %d, Retval = %d, BarEnd = %d\n", iRow, code, static_cast<int>(bar_end));
        if (s->multiple_read == 0 && s->result_count > 0) return code;
    }
    return code;
}

// Reads one line of the pass, forward and reversed as the pass asks.
// Returns the reversed read's code when it found something, else the
// forward one's; -1 when the run buffer cannot be allocated.
static int ProcessScanLine(void* hBarcode, tagBITMAP* pBitmap, uint32_t nRow, uint32_t width, uint32_t height,
                           uint32_t quiet_size, const uint16_t* scan_direction) {
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    // One entry per pixel plus the last run, and one more for the padding
    // run that makes the count odd before a reversed read.
    uint16_t* runs = static_cast<uint16_t*>(malloc((static_cast<size_t>(width) + 2) * sizeof(uint16_t)));
    if (runs == nullptr) return -1;

    uint32_t count = static_cast<uint32_t>(_kz_make_runs(hBarcode, pBitmap, static_cast<int>(height - nRow), runs));
    if (s->log_file != nullptr) {
        _kz_trace(hBarcode, "\n\nRuns for row %d = ", nRow);
        for (uint32_t i = 0; i < count; i++) _kz_trace(hBarcode, "%d ", runs[i]);
        _kz_trace(hBarcode, "\n");
    }

    int forward = 0;
    int reversed = 0;
    if (s->scan_forward != 0) {
        s->line_mirror_width = 0;
        s->line_direction = scan_direction[0];
        forward = ProcessRuns(hBarcode, nRow, runs, count, quiet_size);
    }
    if (s->scan_reverse != 0 && count != 0) {
        if (count % 2 == 0) runs[count++] = 0;
        for (uint32_t i = 0, j = count - 1; i < j; i++, j--) {
            const uint16_t t = runs[i];
            runs[i] = runs[j];
            runs[j] = t;
        }
        s->line_mirror_width = static_cast<uint16_t>(width);
        s->line_direction = scan_direction[1];
        reversed = ProcessRuns(hBarcode, nRow, runs, count, quiet_size);
    }
    free(runs);
    return reversed != 0 ? reversed : forward;
}

extern "C" int _KZScanForBarCode(void* hBarcode, tagBITMAP* pBitmap, float resolution, char*** bar_codes,
                                 char*** bar_codes_type) {
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    const uint32_t quiet_size = quiet_size_of(s, resolution);
    const bool horizontal = s->pass_axis == KZ_PASS_HORIZONTAL;

    // Tolerances above the table read as many slants as the largest one.
    int tolerance = s->skew_tolerance;
    if (tolerance < 0) tolerance = 0;
    if (tolerance > kMaxSkewTolerance) tolerance = kMaxSkewTolerance;
    const int slants = kSlantCount[tolerance] - (horizontal ? 0 : 2);

    static const uint16_t kRowDirections[2] = {KZ_DIR_ROWS_FORWARD, KZ_DIR_ROWS_REVERSED};
    static const uint16_t kColumnDirections[2] = {KZ_DIR_COLUMNS_FORWARD, KZ_DIR_COLUMNS_REVERSED};
    const int64_t lines = horizontal ? pBitmap->bmHeight : pBitmap->bmWidth;
    const uint32_t line_length = static_cast<uint32_t>(horizontal ? pBitmap->bmWidth : pBitmap->bmHeight);
    const uint16_t* directions = horizontal ? kRowDirections : kColumnDirections;
    if (lines < 4) return 0;

    // A line jump below 1 would never advance: read every line instead.
    const uint32_t line_jump = s->line_jump >= 1 ? static_cast<uint32_t>(s->line_jump) : 1;
    const uint32_t L = static_cast<uint32_t>(lines);
    int16_t streak = 0;
    for (uint32_t k = 3; static_cast<int64_t>(k) < lines - 4; k++) {
        if (k % line_jump == 0 || streak != 0) {
            const uint32_t nRow = L - 1 - k;
            s->skew_offset = 0;
            if (ProcessScanLine(hBarcode, pBitmap, nRow, line_length, L, quiet_size, directions) != 0)
                streak = kStreakLines;
            for (int i = 0; i < slants; i++) {
                // +1, -1, +2, -2, ...
                s->skew_offset = (i % 2 == 0) ? i / 2 + 1 : -(i / 2 + 1);
                if (ProcessScanLine(hBarcode, pBitmap, nRow, line_length, L, quiet_size, directions) != 0)
                    streak = kStreakLines;
            }
        }
        if (s->multiple_read == 0 && s->result_count > 0) break;
        if (streak > 0) streak--;
    }

    _kz_resolve_conflicts(hBarcode);
    if (s->result_count == 0) _kz_best_bet(hBarcode);
    if (bar_codes != nullptr) *bar_codes = s->result_text;
    if (bar_codes_type != nullptr) *bar_codes_type = s->result_type;
    return s->result_count;
}
