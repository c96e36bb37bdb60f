/* SPDX-License-Identifier: Apache-2.0 */
/*
 * image_alloc.h - checked size arithmetic for the pixel buffers that image
 * preparation allocates (the one-bit reduction and the rotated images).
 */
#ifndef IMAGE_ALLOC_H
#define IMAGE_ALLOC_H

#include <stddef.h>
#include <stdint.h>

/* Largest pixel buffer the engine makes for one image: 2^34 one-bit pixels,
 * about eight times an A0 page at 1200 dpi. A record that asks for more is treated
 * as memory exhausted, so a bogus size fails before any pixel is read, and
 * never depends on how far the platform's allocator overcommits. */
#define KZ_MAX_IMAGE_BYTES (((uint64_t)1) << 31)

/* Writes rows x row_bytes to *bytes and returns 1, or returns 0 when the
 * product is above the limit (the multiplication cannot wrap: it is done only
 * when the result fits). */
static inline int kz_image_bytes(uint64_t rows, uint64_t row_bytes, size_t* bytes) {
    if (row_bytes != 0 && rows > KZ_MAX_IMAGE_BYTES / row_bytes) return 0;
    *bytes = (size_t)(rows * row_bytes);
    return 1;
}

#endif /* IMAGE_ALLOC_H */
