/* SPDX-License-Identifier: Apache-2.0 */
/*
 * engine_internal.h - declarations shared between the engine's source files:
 * pipeline stages, run extraction, the candidate store, the decoder entry
 * points and the trace helpers. Not part of the public interface.
 */
#ifndef ENGINE_INTERNAL_H
#define ENGINE_INTERNAL_H

#include <math.h>

#include "barcode_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Pass axis values of tagKZ_BARCODE_STATE.pass_axis. */
#define KZ_PASS_HORIZONTAL 5
#define KZ_PASS_VERTICAL 10

/* The undecoded-character mark in decoded texts. */
#define KZ_WILDCARD '~'

/* Size of the text buffers of the decoders. */
#define KZ_TEXT_BUFFER 512

static inline tagKZ_BARCODE_STATE* kz_state(void* hBarcode) {
    return (tagKZ_BARCODE_STATE*)hBarcode;
}

/* ---- Trace log (trace.cpp) ---- */
/* Formatted line to the session's trace stream, when one is open. */
void _kz_trace(void* hBarcode, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* The open-stream test is made at the call site, so that a read without a
 * trace neither calls out nor evaluates the arguments of its trace lines
 * (they have no side effects). The parentheses in (_kz_trace) reach the
 * function itself. */
#define _kz_trace(hBarcode, ...) \
    (kz_state(hBarcode)->log_file != NULL ? (_kz_trace)((hBarcode), __VA_ARGS__) : (void)0)
/* Flushes the session's trace stream, when one is open. */
void _kz_trace_flush(void* hBarcode);

/* ---- Read pipeline (read_pipeline.cpp, scan_driver.cpp) ---- */
int _KZReadBarCodeFromBitmap(void* hBarcode, tagBITMAP* pBitmap, float resolution, uint16_t bOneIsBlack,
                             char*** bar_codes, char*** bar_codes_type);
int _KZScanForBarCode(void* hBarcode, tagBITMAP* pBitmap, float resolution, char*** bar_codes,
                      char*** bar_codes_type);
int _kz_strcasecmp(const char* s1, const char* s2);

/* ---- Run extraction (runs.cpp) ---- */
int _kz_make_runs(void* hBarcode, tagBITMAP* pBitmap, int line, uint16_t* out_ptr);
int _kz_make_runs_portrait(void* hBarcode, tagBITMAP* pBitmap, int line, uint16_t* out_ptr);
int _kz_create_runs(void* hBarcode, tagBITMAP* pBitmap, uint8_t* in_ptr, uint16_t* out_ptr, uint32_t line);
int _kz_create_oversampled_runs(void* hBarcode, tagBITMAP* pBitmap, uint8_t* in_ptr, uint16_t* out_ptr);
int _kz_make_runs_landscape(void* hBarcode, tagBITMAP* pBitmap, int line, uint16_t* out_ptr);

/* ---- Image preparation (image/) ---- */
tagBITMAP* _KZReduceColors(void* hBarcode, tagBITMAP* pBitmap, uint16_t bOneIsBlack);
void _KZFixPhotoMetric(void* hBarcode, tagBITMAP* pBitmap);
void _KZFreeBitmap(void* hBarcode, tagBITMAP* pBitmap);
void _KZNoiseReduction(void* hBarcode, tagBITMAP* pBitmap, uint16_t bCanFreeImage);
void _kz_noise_reduction(void* hBarcode, uint8_t* image_ptr, uint32_t imagewidth, uint32_t imagelength);
void _kz_remove_runs(void* hBarcode, uint8_t* in_ptr, uint32_t sz, uint16_t limit);
uint8_t* _kz_rotate_image(void* hBarcode, uint8_t* image_ptr, int image_width, int image_length, uint8_t clockwise);
void _kz_select_scan_rect(uint8_t* image_ptr, int image_width, int image_width_bytes, int image_length, int tlx,
                          int tly, int brx, int bry, int mapping_mode);

/* ---- Candidate store and results (results/) ---- */
void _kz_init_results(void* hBarcode);
int _kz_add_bar_code(void* hBarcode, char* barcode, const char* type, uint32_t nRow, uint32_t nStart, uint32_t nEnd);
int _kz_new_tmp_bar_code(void* hBarcode, char* barcode, const char* type, BARCODE_RECT rect, uint32_t nRow);
int _kz_add_tmp_bar_code(void* hBarcode, int index, char* barcode, const char* type, BARCODE_RECT rect, uint32_t nRow);
int IsPartofBarcode(void* hBarcode, BARCODE_RECT test_rect, BARCODE_RECT bc_rect);
int rectcmp_subset(BARCODE_RECT* pRect1, BARCODE_RECT* pRect2);
int _kz_strcmp_wild_card(char* str_a, char* str_b);
void _kz_strcpy_wild_card(void* hBarcode, uint16_t index, char* str_a, char* str_b);
int _kz_add_found_bar_code(void* hBarcode, int index);
int _kz_resolve_conflicts(void* hBarcode);
int _kz_compare_barcodes(void* hBarcode, int i, int j);
void _kz_best_bet(void* hBarcode);

/* ---- Decoders (symbologies/) ----
 * Each reads a symbol whose first bar is runs[index] (odd), beginning at
 * pixel iPos along line iRow; length is even. Returns 0 when nothing was
 * read, else a skip bound for the dispatcher (see scan_driver.cpp). */
int _code39_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                              uint32_t length, uint32_t quiet_size);
int _upc_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                           uint32_t length, uint32_t quiet_size, uint16_t nType);
int _code128_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                               uint32_t length, uint32_t quiet_size);
int _code25_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                              uint32_t length, uint32_t quiet_size, uint16_t interleaved);
int _patch_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                             uint32_t length, uint32_t quiet_size);
int _codabar_check_for_barcode(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                               uint32_t length, uint32_t quiet_size);

/* The start guard and left-half digits read once for the UPC/EAN readers
 * tried at one start position (symbologies/upc_ean.cpp). A record whose runs,
 * index and length differ from the call's is filled anew; runs null = empty. */
typedef struct UpcLeftHalf {
    const uint16_t* runs;
    uint32_t index;
    uint32_t length;
    float module;    /* 0: the runs at index are no start guard */
    uint32_t read;   /* digits matched, up to 6 */
    char info;       /* guard mark after the sixth digit, else 0 */
    char digits[6];
    char parity[6];
} UpcLeftHalf;
int _upc_check_for_barcode_shared(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                                  uint32_t length, uint32_t quiet_size, uint16_t nType, UpcLeftHalf* shared);

/* UPC/EAN check digits (symbologies/upc_ean_check.cpp): 0 on success after
 * rewriting barcode in place, -1 on failure. */
int ean13_zero_digit_and_parity(void* hBarcode, char* barcode, char* parity);
int _ean13_zero_digit_and_parity(void* hBarcode, char* barcode, char* parity);
int ean8_checksum(void* hBarcode, char* barcode, char* parity);
int _ean8_checksum(void* hBarcode, char* barcode, char* parity);
int upce_checksum(void* hBarcode, char* barcode, char* parity);
int _upce_checksum(void* hBarcode, char* barcode, char* parity);

/* Pixels covered by runs[from] to runs[to_inclusive]: where a symbol ends
 * along its line, or the width of a group of elements. Shared by the decoders. */
static inline uint32_t kz_sum_runs(const uint16_t* runs, uint32_t from, uint32_t to_inclusive) {
    uint32_t sum = 0;
    for (uint32_t i = from; i <= to_inclusive; i++) sum += runs[i];
    return sum;
}

/* Whether the elements that mask names (element i is bit 0x100 >> i) can be
 * the widest of the count runs from runs[0], as the Code 39 and Codabar masks
 * pick them: however ties are broken, a run picked is at least as wide as
 * every run left out. A cheap test that rules out most positions before a
 * mask is formed. */
static inline int kz_may_be_widest(const uint16_t* runs, uint32_t count, uint32_t mask) {
    uint16_t narrowest_in = 0xFFFF;
    uint16_t widest_out = 0;
    for (uint32_t i = 0; i < count; i++) {
        const uint16_t r = runs[i];
        if ((mask & (0x100u >> i)) != 0) {
            narrowest_in = r < narrowest_in ? r : narrowest_in;
        } else {
            widest_out = r > widest_out ? r : widest_out;
        }
    }
    return narrowest_in >= widest_out;
}

/* Single-precision tolerance test shared by the UPC/EAN and patch decoders,
 * inline as they make it on nearly every candidate position: 1 when a and b
 * differ by at most t. The difference is formed in single precision, as the
 * decoders' widths are; NaN never counts as close. */
static inline uint16_t IsClose(float a, float b, float t) {
    const float diff = a - b;
    return fabs((double)diff) <= (double)t ? 1 : 0;
}

#ifdef __cplusplus
}
#endif

#endif /* ENGINE_INTERNAL_H */
