/* SPDX-License-Identifier: Apache-2.0 */
/* A C99 program against the public header: creates a session, reads a blank
 * bitmap, converts a full-ASCII text and releases the session. */
#include <stdio.h>
#include <string.h>

#include "barcode_engine.h"

int main(void) {
    static unsigned char pixels[64 * 8];
    char** texts = NULL;
    char** types = NULL;
    char out[8];
    int32_t line_jump = 0;
    tagBITMAP bmp;
    void* session = KZCreateBarCodeSession();
    if (session == NULL) return 1;
    KZGetParameter(session, KZ_LINE_JUMP, &line_jump);
    if (line_jump != 9) return 4;
    memset(&bmp, 0, sizeof bmp);
    bmp.bmWidth = 64;
    bmp.bmHeight = 64;
    bmp.bmWidthBytes = 8;
    bmp.bmPlanes = 1;
    bmp.bmBitsPixel = 1;
    bmp.bmBits = pixels;
    if (KZReadBarCodeFromBitmap(session, &bmp, 300.0f, &texts, &types, 0) != 0) return 2;
    if (KZGetBarCodeDirection(session, 0) != -1) return 3;
    (void)KZConvertCode39Extended("AB", out, (int)sizeof out);
    KZFreeBarCodeSession(session);
    puts("c header ok");
    return 0;
}
