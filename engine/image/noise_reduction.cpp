// SPDX-License-Identifier: Apache-2.0
// Noise reduction of a one-bit bitmap: short black runs (and, with despeckle,
// short white gaps) are removed along the bars' direction; columns are cleaned
// by turning the image a quarter turn, cleaning its rows and turning it back.
#include <cstdlib>

#include "engine_internal.h"
#include "image_alloc.h"

namespace {

void clear_bits(uint8_t* row, uint64_t from, uint64_t to) {
    for (uint64_t i = from; i < to; i++) row[i >> 3] &= static_cast<uint8_t>(~(0x80u >> (i & 7)));
}

void invert_bytes(uint8_t* row, uint32_t sz) {
    for (uint32_t i = 0; i < sz; i++) row[i] = static_cast<uint8_t>(~row[i]);
}

// Cleans rows of row_bytes bytes (8 x row_bytes pixels each) in place.
void clean_rows(void* hBarcode, uint8_t* image, uint32_t row_bytes, uint64_t rows) {
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    const uint16_t limit = s->noise_reduction;
    // No run is shorter than one pixel: limits 0 and 1 change nothing.
    if (image == nullptr || row_bytes == 0 || limit <= 1) return;
    for (uint64_t r = 0; r < rows; r++) {
        uint8_t* row = image + r * row_bytes;
        if (s->despeckle != 0) {
            // Filling white gaps is removing the black runs of the negative.
            invert_bytes(row, row_bytes);
            _kz_remove_runs(hBarcode, row, row_bytes, limit);
            invert_bytes(row, row_bytes);
        }
        _kz_remove_runs(hBarcode, row, row_bytes, limit);
    }
}

}  // namespace

extern "C" void _kz_remove_runs(void*, uint8_t* in_ptr, uint32_t sz, uint16_t limit) {
    if (in_ptr == nullptr || limit <= 1) return;
    const uint64_t pixels = static_cast<uint64_t>(sz) * 8;
    bool black = false;
    uint64_t start = 0;  // first pixel of the black run in progress
    uint64_t i = 0;
    while (i < pixels) {
        // Whole bytes that only continue the run in progress are skipped.
        if ((i & 7) == 0) {
            const uint8_t byte = in_ptr[i >> 3];
            if (byte == (black ? 0xFF : 0x00)) {
                i += 8;
                continue;
            }
        }
        const bool bit = ((in_ptr[i >> 3] >> (7 - (i & 7))) & 1) != 0;
        if (bit && !black) {
            black = true;
            start = i;
        } else if (!bit && black) {
            // A run ended by a white pixel; one that reaches the end of the
            // row is never judged.
            black = false;
            if (i - start < limit) clear_bits(in_ptr, start, i);
        }
        i++;
    }
}

extern "C" void _kz_noise_reduction(void* hBarcode, uint8_t* image_ptr, uint32_t imagewidth, uint32_t imagelength) {
    if (image_ptr == nullptr || imagewidth == 0) return;
    clean_rows(hBarcode, image_ptr, (imagewidth - 1) / 8 + 1, imagelength);
}

extern "C" uint8_t* _kz_rotate_image(void*, uint8_t* image_ptr, int image_width, int image_length,
                                     uint8_t clockwise) {
    if (image_ptr == nullptr || image_width <= 0 || image_length <= 0) return nullptr;
    const uint64_t width = static_cast<uint64_t>(image_width);
    const uint64_t height = static_cast<uint64_t>(image_length);
    const uint64_t src_row_bytes = (width - 1) / 8 + 1;
    const uint64_t dst_row_bytes = (height - 1) / 8 + 1;
    size_t bytes = 0;
    if (!kz_image_bytes(src_row_bytes * 8, dst_row_bytes, &bytes)) return nullptr;
    uint8_t* out = static_cast<uint8_t*>(calloc(bytes, 1));
    if (out == nullptr) return nullptr;

    for (uint64_t y = 0; y < height; y++) {
        const uint8_t* row = image_ptr + y * src_row_bytes;
        for (uint64_t xb = 0; xb < src_row_bytes; xb++) {
            const uint8_t byte = row[xb];
            if (byte == 0) continue;  // most of a page is white
            for (uint64_t bit = 0; bit < 8; bit++) {
                const uint64_t x = xb * 8 + bit;
                if (x >= width) break;  // padding bits are not carried over
                if ((byte & (0x80u >> bit)) == 0) continue;
                const uint64_t dst_row = clockwise != 0 ? x : width - 1 - x;
                const uint64_t dst_col = clockwise != 0 ? height - 1 - y : y;
                out[dst_row * dst_row_bytes + (dst_col >> 3)] |= static_cast<uint8_t>(0x80u >> (dst_col & 7));
            }
        }
    }
    return out;
}

extern "C" void _KZNoiseReduction(void* hBarcode, tagBITMAP* pBitmap, uint16_t bCanFreeImage) {
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (pBitmap == nullptr || pBitmap->bmBits == nullptr) return;
    if (pBitmap->bmWidthBytes <= 0 || pBitmap->bmHeight <= 0 || s->noise_reduction <= 1) return;
    uint8_t* const bits = static_cast<uint8_t*>(pBitmap->bmBits);
    const uint32_t row_bytes = static_cast<uint32_t>(pBitmap->bmWidthBytes);
    const int height = pBitmap->bmHeight;

    // A read of columns crosses bars that lie along the rows: clean the rows.
    if ((s->scan_direction_mask & (KZ_DIR_COLUMNS_FORWARD | KZ_DIR_COLUMNS_REVERSED)) != 0) {
        clean_rows(hBarcode, bits, row_bytes, static_cast<uint64_t>(height));
        return;
    }

    // A read of rows: clean the columns of a turned copy. A row too wide to
    // count its pixels in an int is left uncleaned, like a failed allocation.
    if (row_bytes > static_cast<uint32_t>(INT32_MAX / 8)) return;
    const int width = static_cast<int>(row_bytes * 8);
    uint8_t* turned = _kz_rotate_image(hBarcode, bits, width, height, 1);
    if (turned == nullptr) return;
    _kz_noise_reduction(hBarcode, turned, static_cast<uint32_t>(height), static_cast<uint32_t>(width));
    uint8_t* cleaned = _kz_rotate_image(hBarcode, turned, height, width, 0);
    free(turned);
    if (cleaned == nullptr) return;
    if (bCanFreeImage != 0) free(pBitmap->bmBits);
    pBitmap->bmBits = cleaned;
}
