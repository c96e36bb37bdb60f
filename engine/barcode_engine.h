/* SPDX-License-Identifier: Apache-2.0 */
/*
 * barcode_engine.h - public C interface of the one-dimensional barcode engine.
 *
 * The engine reads Code 39, Code 128, EAN-13, EAN-8, UPC-A, UPC-E, Code 2 of 5,
 * Codabar and patch codes from one-bit (or deeper) bitmaps held in memory.
 * Everything it knows lives in one session record, reached through an opaque
 * handle; sessions are independent and may be used on different threads, each
 * by one thread at a time.  The header compiles as C99 and as C++.
 */
#ifndef BARCODE_ENGINE_H
#define BARCODE_ENGINE_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks the public functions: the shared library is built with every other
 * symbol hidden, so these alone are exported from it. */
#ifndef KZ_API
#if defined(__GNUC__) || defined(__clang__)
#define KZ_API __attribute__((visibility("default")))
#else
#define KZ_API
#endif
#endif

/* Capacity of the candidate and result tables of a session. */
#define KZ_MAX_BARCODES 1024
/* Size of the text fields of a session (log file name, parameter 14 text). */
#define KZ_MAX_PATH 260
/* Entries of BARCODE_RECT.slant_lines: slants -8 to +8, entry k is slant k - 8. */
#define KZ_SLANT_ENTRIES 17

/* Parameter numbers of KZSetParameter / KZGetParameter; value types in brackets. */
#define KZ_PARAM_1                  1  /* float: stored and returned only, default 4.0 */
#define KZ_PARAM_2                  2  /* float: stored and returned only, default 1.5 */
#define KZ_LINE_JUMP                3  /* int32: read every n-th line, default 9 */
#define KZ_MIN_OCCURRENCE           4  /* uint16: least reads for the fall-back result, default 2 */
#define KZ_PARAM_5                  5  /* uint16: stored and returned only */
#define KZ_MULTIPLE_READ            6  /* uint16: 0 = stop at the first result */
#define KZ_SCAN_DIRECTION_INDEX     7  /* uint16: 0..3 select direction 1, 2, 4 or 8 alone */
#define KZ_PREF_OCCURRENCE          8  /* uint16: reads that confirm a result, default 5 */
#define KZ_DESPECKLE                9  /* uint16: noise reduction also fills short white runs */
#define KZ_NOISE_REDUCTION         10  /* uint16: noise-reduction run limit, 0 = off */
#define KZ_QUIET_ZONE_SIZE         11  /* uint16: quiet zone in pixels, 0 = resolution / 10 */
#define KZ_LOG_FILE                12  /* set: char*, get: char**: trace log file, "" = off */
#define KZ_PARAM_13                13  /* uint16: stored and returned only */
#define KZ_PARAM_14                14  /* set: char*, get: char**: stored text */
#define KZ_READ_CODE39             16  /* uint16 on/off, default 1 */
#define KZ_READ_EAN13              17  /* uint16 on/off, default 1 */
#define KZ_READ_EAN8               18  /* uint16 on/off, default 1 */
#define KZ_READ_UPCA               19  /* uint16 on/off, default 0 */
#define KZ_READ_UPCE               20  /* uint16 on/off, default 1 */
#define KZ_SHOW_CHECK_DIGIT        21  /* uint16: keep UPC/EAN check digits, default 0 */
#define KZ_CODE39_NEED_START_STOP  22  /* uint16: Code 39 needs '*' at both ends, default 1 */
#define KZ_READ_CODE128            23  /* uint16 on/off, default 1 */
#define KZ_READ_CODE25             24  /* uint16: interleaved 2 of 5 on/off, default 1 */
#define KZ_COLOR_THRESHOLD         25  /* uint16: grey threshold of colour reduction, default 128 */
#define KZ_SCAN_RECT               26  /* BARCODE_RECT: area to read; top_left_x -1 = whole image */
#define KZ_READ_PATCH_CODES        27  /* uint16 on/off, default 0 */
#define KZ_SCAN_DIRECTION          28  /* uint16: direction bits 1, 2, 4, 8, default 15 */
#define KZ_USE_OVERSAMPLING        29  /* uint16: three-row sampling of rows, default 0 */
#define KZ_MIN_LENGTH              31  /* uint16: shortest accepted text, default 4 */
#define KZ_MAX_LENGTH              32  /* uint16: longest accepted text, default 99 */
#define KZ_PARAM_33                33  /* uint16: stored and returned only */
#define KZ_READ_CODABAR            34  /* uint16 on/off, default 1 */
#define KZ_CONVERT_UPCE_TO_EAN13   35  /* uint16: UPC-E text form, default 1 */
#define KZ_SKEW_TOLERANCE          36  /* uint16: slanted lines per line, 0 to 5, default 0 */
#define KZ_READ_CODE25_NI          37  /* uint16: non-interleaved 2 of 5 on/off, default 0 */
#define KZ_ALLOW_DUPLICATE_VALUES  38  /* uint16: equal texts at different places kept apart, default 1 */
#define KZ_SCAN_RECT_MAPPING       39  /* uint16: 1 = scan rectangle in percent */
#define KZ_MERGE_DISTANCE          40  /* uint16: merge distance in 1/300 inch, default 180 */

/* Direction bits of the engine: rows forward / reversed, columns forward / reversed. */
#define KZ_DIR_ROWS_FORWARD     1
#define KZ_DIR_COLUMNS_FORWARD  2
#define KZ_DIR_ROWS_REVERSED    4
#define KZ_DIR_COLUMNS_REVERSED 8

/* Negative statuses of the read functions. */
#define KZ_ERR_NO_FILE_READER  (-1)
#define KZ_ERR_PLANES          (-2)
#define KZ_ERR_NO_MEMORY       (-4)

/* Rectangle of a candidate, a result or the scan rectangle. x is the bitmap
 * column; y counts rows from the last row in memory towards the first. */
typedef struct BARCODE_RECT {
    int32_t top_left_x;
    int32_t top_left_y;
    int32_t bottom_right_x;
    int32_t bottom_right_y;
    uint16_t generation;
    uint16_t direction;
    /* Per slant: line number of the first and of the latest read; -1 = none. */
    int32_t slant_lines[KZ_SLANT_ENTRIES][2];
} BARCODE_RECT;

/* The engine's image record (the fields of the Windows BITMAP record). */
typedef struct tagBITMAP {
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void* bmBits;
} tagBITMAP;

/* The session record. Callers normally treat it as opaque (the handle is a
 * void*); it is public so that its layout is fixed and inspectable. */
typedef struct tagKZ_BARCODE_STATE {
    int32_t error_code;
    float param1_value;
    float param2_value;
    int32_t line_jump;
    uint16_t param5_value;
    uint16_t multiple_read;
    uint16_t direction_index;
    uint16_t pass_axis;
    uint16_t line_direction;
    uint16_t scan_direction_mask;
    uint16_t min_occurrence;
    uint16_t pref_occurrence;
    uint16_t despeckle;
    uint16_t noise_reduction;
    uint16_t quiet_zone_size;
    uint16_t param13_value;
    uint16_t param33_value;
    char log_file_name[KZ_MAX_PATH];
    char param14_text[KZ_MAX_PATH];
    uint16_t param14_length;
    FILE* log_file;
    uint16_t read_code39;
    uint16_t read_codabar;
    uint16_t read_code128;
    uint16_t read_ean13;
    uint16_t read_ean8;
    uint16_t read_patch_codes;
    uint16_t read_upca;
    uint16_t read_upce;
    uint16_t convert_upce_to_ean13;
    uint16_t read_code25;
    uint16_t read_code25ni;
    uint16_t show_check_digit;
    uint16_t code39_need_start_stop;
    uint16_t allow_duplicate_values;
    int32_t image_width;
    int32_t image_height;
    uint16_t resolution_dpi;
    uint16_t color_threshold;
    uint16_t line_mirror_width;
    uint16_t scan_forward;
    uint16_t scan_reverse;
    uint16_t use_oversampling;
    uint16_t min_length;
    uint16_t max_length;
    uint16_t scan_rect_mapping;
    uint16_t merge_distance;
    int32_t result_count;
    int32_t candidate_count;
    char* result_text[KZ_MAX_BARCODES];
    int32_t result_candidate[KZ_MAX_BARCODES];
    char* candidate_text[KZ_MAX_BARCODES];
    char* result_type[KZ_MAX_BARCODES];
    char* candidate_type[KZ_MAX_BARCODES];
    int32_t candidate_generation;
    BARCODE_RECT candidate_rect[KZ_MAX_BARCODES];
    BARCODE_RECT result_rect[KZ_MAX_BARCODES];
    BARCODE_RECT scan_rect;
    int32_t candidate_hits[KZ_MAX_BARCODES];
    int32_t skew_offset;
    int32_t skew_tolerance;
    uint8_t skew_step_mask[9];
} tagKZ_BARCODE_STATE;

/* ---- Session ---------------------------------------------------------- */

/* Creates a session with every option at its default.
 * Returns the handle, or NULL when memory is exhausted. */
KZ_API void* KZCreateBarCodeSession(void);

/* Releases the candidates and results of the last read and resets the scan
 * rectangle to the whole image; the options stay. hBarcode: a session.
 * Returns 0. */
KZ_API int KZInitBarCodeDLL(void* hBarcode);

/* Releases a session and every candidate it holds. The trace log is not
 * closed: set KZ_LOG_FILE to "" first when tracing. NULL is ignored. */
KZ_API void KZFreeBarCodeSession(void* hBarcode);

/* ---- Parameters ------------------------------------------------------- */

/* Sets parameter param (KZ_LINE_JUMP ... KZ_MERGE_DISTANCE) from *value, whose
 * type is given beside each number above; for KZ_LOG_FILE and KZ_PARAM_14
 * value is the NUL-terminated text itself. Values are stored unchecked;
 * unknown numbers are ignored. Texts longer than 259 bytes are refused
 * whole (nothing changes). */
KZ_API void KZSetParameter(void* hBarcode, uint16_t param, void* value);

/* Writes the current value of parameter param to *value, in the type given
 * above; for KZ_LOG_FILE and KZ_PARAM_14 it writes a char* to the text held
 * in the session. Unknown numbers leave *value unchanged. */
KZ_API void KZGetParameter(void* hBarcode, uint16_t param, void* value);

/* ---- Reading ---------------------------------------------------------- */

/* Reads every barcode of a bitmap.
 *   pBitmap: 1, 4, 8, 16, 24 or 32 bits per pixel, rows bmWidthBytes apart;
 *            bmWidthBytes is rounded up to a multiple of 4 in the record.
 *            A one-bit image is changed in place (inversion, scan rectangle,
 *            noise reduction): pass a copy to keep the pixels.
 *   resolution: dots per inch (sets the default quiet zone and merge margin).
 *   bar_codes, bar_codes_type: receive arrays of the result texts and type
 *            strings, owned by the session until its next read or release;
 *            written only when a scan pass ran to its end.
 *   photometric: 0 = in one-bit input a set bit is black; else a set bit is white.
 * Returns the number of results (0 to 1024), KZ_ERR_PLANES (-2) when
 * bmPlanes > 1, or KZ_ERR_NO_MEMORY (-4) when colour reduction ran out of memory.
 * A null session or record, null pixels, or sizes that describe no image
 * (width, height or row length below 1, a row too short for bmWidth pixels
 * of its depth) read nothing and return 0. */
KZ_API int KZReadBarCodeFromBitmap(void* hBarcode, tagBITMAP* pBitmap, float resolution,
                                   char*** bar_codes, char*** bar_codes_type, int16_t photometric);

/* File entry point: chooses a reader by type ("jpg", "png", "gif", else TIFF)
 * or, when type is NULL, by the file name's extension. The engine holds no
 * image-file decoder, so this returns KZ_ERR_NO_FILE_READER (-1) and reads
 * nothing; use the reader class for files. */
KZ_API int KZReadBarCode(void* hBarcode, char* file, char* type, char*** bar_codes, char*** bar_codes_type);
KZ_API int KZReadBarCodeFromTiff(void* hBarcode, char* file, char*** bar_codes, char*** bar_codes_type);
KZ_API int KZReadBarCodeFromJPEG(void* hBarcode, char* file, char*** bar_codes, char*** bar_codes_type);
KZ_API int KZReadBarCodeFromPNG(void* hBarcode, char* file, char*** bar_codes, char*** bar_codes_type);
KZ_API int KZReadBarCodeFromGIF(void* hBarcode, char* file, char*** bar_codes, char*** bar_codes_type);

/* ---- Results ---------------------------------------------------------- */

/* Rectangle of result nBarCode (0-based) of the last read, in the engine's
 * coordinates (x = column, y counted from the last row in memory); each pair
 * is ordered as unsigned values. NULL pointers: nothing is written.
 * Returns 1, or -1 when nBarCode is not a result index. */
KZ_API int KZGetBarCodePos(void* hBarcode, int nBarCode, uint32_t* TopLeftX, uint32_t* TopLeftY,
                           uint32_t* BotRightX, uint32_t* BotRightY);

/* Direction bit (1, 2, 4 or 8) of the line on which result nBarCode was
 * first read. Returns -1 when nBarCode is not a result index. */
KZ_API int KZGetBarCodeDirection(void* hBarcode, int nBarCode);

/* Number of reads merged into result nBarCode. Returns -1 when nBarCode is
 * not a result index. */
KZ_API int KZGetBarCodeConfidence(void* hBarcode, int nBarCode);

/* ---- Text utility ----------------------------------------------------- */

/* Converts a full-ASCII Code 39 text ($, %, / and + pairs) to plain ASCII.
 * %U gives DEL (127), like %T and %X to %Z, so that no pair yields a NUL
 * that would end the text early.
 *   input: NUL-terminated Code 39 text; output: buffer of len bytes.
 * Returns the number of characters written (terminator not counted), or 0
 * on an invalid character or pair, or when output is too small. */
KZ_API int KZConvertCode39Extended(const char* input, char* output, int len);

#ifdef __cplusplus
}
#endif

#endif /* BARCODE_ENGINE_H */
