/* SPDX-License-Identifier: Apache-2.0 */
/* An outside C program on the engine's pkg-config module: libpng decodes a PNG
 * file to grey levels, which become the engine's one-bit bitmap; prints each
 * barcode as TYPE:TEXT and exits 1 when there is none. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <barcode/barcode_engine.h>
#include <barcode/barcode_version.h>

int main(int argc, char** argv) {
    png_image image;
    png_bytep grey = NULL;
    unsigned char* bits = NULL;
    size_t stride, x, y;
    tagBITMAP bmp;
    char** texts = NULL;
    char** types = NULL;
    void* session;
    int count, i;

    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    fprintf(stderr, "barcode engine %s\n", BARCODE_VERSION_STRING);
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_GRAY;
    grey = malloc(PNG_IMAGE_SIZE(image));
    if (grey == NULL || !png_image_finish_read(&image, NULL, grey, 0, NULL)) {
        fprintf(stderr, "%s: %s\n", argv[1], grey == NULL ? "out of memory" : image.message);
        png_image_free(&image);
        free(grey);
        return 1;
    }

    /* One bit per pixel, a set bit black, rows padded to 4 bytes. */
    stride = (image.width + 31) / 32 * 4;
    bits = calloc(stride, image.height);
    if (bits == NULL) {
        free(grey);
        return 1;
    }
    for (y = 0; y < image.height; y++)
        for (x = 0; x < image.width; x++)
            if (grey[y * image.width + x] < 128) bits[y * stride + x / 8] |= (unsigned char)(0x80u >> (x % 8));
    free(grey);

    memset(&bmp, 0, sizeof bmp);
    bmp.bmWidth = (int32_t)image.width;
    bmp.bmHeight = (int32_t)image.height;
    bmp.bmWidthBytes = (int32_t)stride;
    bmp.bmPlanes = 1;
    bmp.bmBitsPixel = 1;
    bmp.bmBits = bits;

    session = KZCreateBarCodeSession();
    if (session == NULL) {
        free(bits);
        return 1;
    }
    count = KZReadBarCodeFromBitmap(session, &bmp, 300.0f, &texts, &types, 0);
    for (i = 0; i < count; i++) printf("%s:%s\n", types[i], texts[i]);
    KZFreeBarCodeSession(session);
    free(bits);
    return count > 0 ? 0 : 1;
}
