// SPDX-License-Identifier: Apache-2.0
// The read entry points: bitmap preparation and the two scan passes, plus the
// file entry points, which have no image decoder in the engine.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_internal.h"
#include "image/image_alloc.h"

namespace {

void trace_step(void* hBarcode, const char* line) {
    _kz_trace(hBarcode, "%s", line);
    _kz_trace_flush(hBarcode);
}

// Whether the direction mask holds any of the given bits.
bool mask_has(uint16_t mask, uint16_t bits) { return (mask & bits) != 0; }

// Resolution in dots per inch as the session keeps it: truncated to an
// unsigned 32-bit integer, low 16 bits. Out-of-range values give 0 rather
// than an undefined conversion.
uint16_t dpi_of(float resolution) {
    if (!(resolution >= 0.0f) || resolution >= 4294967296.0f) return 0;
    return static_cast<uint16_t>(static_cast<uint32_t>(resolution));
}

}  // namespace

extern "C" int KZReadBarCodeFromBitmap(void* hBarcode, tagBITMAP* pBitmap, float resolution, char*** bar_codes,
                                       char*** bar_codes_type, int16_t photometric) {
    if (hBarcode == nullptr || pBitmap == nullptr) return 0;  // nothing to read with or from
    _kz_init_results(hBarcode);
    return _KZReadBarCodeFromBitmap(hBarcode, pBitmap, resolution, static_cast<uint16_t>(photometric), bar_codes,
                                    bar_codes_type);
}

extern "C" int _KZReadBarCodeFromBitmap(void* hBarcode, tagBITMAP* pBitmap, float resolution, uint16_t bOneIsBlack,
                                        char*** bar_codes, char*** bar_codes_type) {
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    s->resolution_dpi = dpi_of(resolution);

    if (s->log_file != nullptr) {
        _kz_trace(hBarcode, "_KZReadBarCodeFromBitmap: Start\n");
        _kz_trace(hBarcode, "\tWidth = %d\n", pBitmap->bmWidth);
        _kz_trace(hBarcode, "\tHeight = %d\n", pBitmap->bmHeight);
        _kz_trace(hBarcode, "\tWidth Bytes= %d\n", pBitmap->bmWidthBytes);
        _kz_trace(hBarcode, "\tPlanes = %d\n", pBitmap->bmPlanes);
        _kz_trace(hBarcode, "\tBitsPixel = %d\n", pBitmap->bmBitsPixel);
        _kz_trace(hBarcode, "\tResolution = %f\n", static_cast<double>(resolution));
        _kz_trace(hBarcode, "\tPhotometric = %d\n", bOneIsBlack);
        _kz_trace_flush(hBarcode);
    }

    s->image_width = pBitmap->bmWidth;
    s->image_height = pBitmap->bmHeight;
    void* const caller_bits = pBitmap->bmBits;

    if (pBitmap->bmWidthBytes % 4 != 0) {
        // The next multiple of 4 upwards, also for a negative length (-3 gives 0).
        const int64_t remainder = pBitmap->bmWidthBytes % 4;
        const int64_t rounded = static_cast<int64_t>(pBitmap->bmWidthBytes) - remainder + (remainder > 0 ? 4 : 0);
        // A row length that cannot be rounded within 32 bits describes no image.
        if (rounded > INT32_MAX) return 0;
        pBitmap->bmWidthBytes = static_cast<int32_t>(rounded);
    }
    if (pBitmap->bmPlanes > 1) return KZ_ERR_PLANES;
    if (caller_bits == nullptr) return 0;
    // Sizes that cannot describe an image read nothing rather than walk
    // memory that is not the image.
    if (pBitmap->bmWidth <= 0 || pBitmap->bmHeight <= 0 || pBitmap->bmWidthBytes <= 0) return 0;

    // A row must hold bmWidth pixels of the record's depth; a shorter one
    // would let every line walk bmWidth pixels of which the row holds few
    // (one bit: read into the next row and past the last one).
    const int64_t depth = pBitmap->bmBitsPixel > 1 ? pBitmap->bmBitsPixel : 1;
    const bool short_rows =
        static_cast<int64_t>(pBitmap->bmWidth) * depth > static_cast<int64_t>(pBitmap->bmWidthBytes) * 8;

    tagBITMAP* work = pBitmap;
    if (pBitmap->bmBitsPixel > 1) {
        // A one-bit image too large to make stays memory exhausted, as the
        // reduction reports it; short rows are refused before it otherwise.
        size_t reduced_bytes = 0;
        const uint64_t reduced_row = (static_cast<uint64_t>(pBitmap->bmWidth) - 1) / 8 + 1;
        if (short_rows && kz_image_bytes(static_cast<uint64_t>(pBitmap->bmHeight), reduced_row, &reduced_bytes))
            return 0;
        trace_step(hBarcode, "_KZReadBarCodeFromBitmap: call _KZReduceColors\n");
        work = _KZReduceColors(hBarcode, pBitmap, bOneIsBlack);
        if (work == nullptr) return s->error_code;
    } else if (short_rows) {
        return 0;
    }

    if (bOneIsBlack != 0) {
        trace_step(hBarcode, "_KZReadBarCodeFromBitmap: call _KZFixPhotoMetric\n");
        _KZFixPhotoMetric(hBarcode, work);
    }

    if (s->scan_rect.top_left_x != -1) {
        _kz_select_scan_rect(static_cast<uint8_t*>(work->bmBits), work->bmWidth, work->bmWidthBytes, work->bmHeight,
                             s->scan_rect.top_left_x, s->scan_rect.top_left_y, s->scan_rect.bottom_right_x,
                             s->scan_rect.bottom_right_y, s->scan_rect_mapping);
    }

    const uint16_t mask = s->scan_direction_mask;
    const bool both_passes = mask_has(mask, 1 | 4) && mask_has(mask, 2 | 8);
    if (s->noise_reduction != 0 && !both_passes) {
        trace_step(hBarcode, "_KZReadBarCodeFromBitmap: call _KZNoiseReduction\n");
        _KZNoiseReduction(hBarcode, work, work->bmBits != caller_bits ? 1 : 0);
    }

    int count = 0;
    if (work->bmBits != nullptr) {
        if (mask_has(mask, 1 | 4)) {
            s->scan_forward = mask_has(mask, 1) ? 1 : 0;
            s->scan_reverse = mask_has(mask, 4) ? 1 : 0;
            s->pass_axis = KZ_PASS_HORIZONTAL;
            count = _KZScanForBarCode(hBarcode, work, resolution, bar_codes, bar_codes_type);
        }
        if ((s->multiple_read != 0 || count == 0) && mask_has(mask, 2 | 8)) {
            s->scan_reverse = mask_has(mask, 8) ? 1 : 0;
            s->scan_forward = mask_has(mask, 2) ? 1 : 0;
            s->pass_axis = KZ_PASS_VERTICAL;
            count = _KZScanForBarCode(hBarcode, work, resolution, bar_codes, bar_codes_type);
        }
    }

    if (work->bmBits != caller_bits) {
        trace_step(hBarcode, "_KZReadBarCodeFromBitmap: call _KZFreeBitmap\n");
        _KZFreeBitmap(hBarcode, work);
    }
    if (work != pBitmap) {
        trace_step(hBarcode, "_KZReadBarCodeFromBitmap: call free\n");
        free(work);
    }
    pBitmap->bmBits = caller_bits;
    trace_step(hBarcode, "_KZReadBarCodeFromBitmap: End\n");
    return count;
}

// ---- File entry points -----------------------------------------------

namespace {

// Case folding of _kz_strcasecmp: 'A'..'Z' onto 'a'..'z', every other byte onto itself.
struct CharMap {
    unsigned char map[256];
    constexpr CharMap() : map() {
        for (int i = 0; i < 256; i++) map[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    }
};
constexpr CharMap charmap;

}  // namespace

extern "C" int _kz_strcasecmp(const char* s1, const char* s2) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(s1);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s2);
    while (charmap.map[*a] == charmap.map[*b]) {
        if (*a == '\0') return 0;
        a++;
        b++;
    }
    return charmap.map[*a] - charmap.map[*b];
}

extern "C" int KZReadBarCodeFromTiff(void*, char*, char***, char***) { return KZ_ERR_NO_FILE_READER; }
extern "C" int KZReadBarCodeFromJPEG(void*, char*, char***, char***) { return KZ_ERR_NO_FILE_READER; }
extern "C" int KZReadBarCodeFromPNG(void*, char*, char***, char***) { return KZ_ERR_NO_FILE_READER; }
extern "C" int KZReadBarCodeFromGIF(void*, char*, char***, char***) { return KZ_ERR_NO_FILE_READER; }

extern "C" int KZReadBarCode(void* hBarcode, char* file, char* type, char*** bar_codes, char*** bar_codes_type) {
    char chosen[4] = "tif";
    if (type == nullptr && file != nullptr) {
        const size_t n = strlen(file);
        const char* t = n < 5 ? file : file + n - 5;  // the last five characters
        const char* t1 = *t != '\0' ? t + 1 : t;      // the same without its first
        if (_kz_strcasecmp(t1, ".jpg") == 0) std::memcpy(chosen, "jpg", 4);
        else if (_kz_strcasecmp(t1, ".tif") == 0) std::memcpy(chosen, "tif", 4);
        else if (_kz_strcasecmp(t, ".jpeg") == 0) std::memcpy(chosen, "jpg", 4);
        else if (_kz_strcasecmp(t1, ".png") == 0) std::memcpy(chosen, "png", 4);
        else if (_kz_strcasecmp(t1, ".gif") == 0) std::memcpy(chosen, "gif", 4);
        type = chosen;
    }
    if (type == nullptr) type = chosen;
    if (_kz_strcasecmp(type, "jpg") == 0) return KZReadBarCodeFromJPEG(hBarcode, file, bar_codes, bar_codes_type);
    if (_kz_strcasecmp(type, "png") == 0) return KZReadBarCodeFromPNG(hBarcode, file, bar_codes, bar_codes_type);
    if (_kz_strcasecmp(type, "gif") == 0) return KZReadBarCodeFromGIF(hBarcode, file, bar_codes, bar_codes_type);
    return KZReadBarCodeFromTiff(hBarcode, file, bar_codes, bar_codes_type);
}
