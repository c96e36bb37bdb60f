// SPDX-License-Identifier: Apache-2.0
// JPEG decoding through libjpeg with a silent error manager. Errors end the
// decoding by longjmp, so the decoding frame holds no object with a
// destructor; what it owns lives in a heap record the library also holds.
// Any warning (a truncated or corrupt stream) makes the file unreadable.
#include <leptonica/allheaders.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <jpeglib.h>

#include "LeptonicaSupport.h"
#include "PageLimit.h"
#include "PixRows.h"
#include "SilentCodecs.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

struct JpegContext {
    jpeg_error_mgr error;  // first, so the library's error pointer is the record
    std::jmp_buf jump;
    jpeg_decompress_struct info;
    bool created;
    Pix* pix;
    JSAMPLE* row;
};

void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegContext*>(info->err)->jump, 1); }
void Silent(j_common_ptr) {}
void CountWarning(j_common_ptr info, int level) {
    if (level < 0) info->err->num_warnings++;
}

// Rows for a grey copy, or null when memory runs out (the page then reads
// without one): no exception may leave the decoding frame.
uint8_t* ReserveOrNull(ByteBuffer& buffer, size_t size) noexcept {
    try {
        return buffer.Reserve(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Release(JpegContext* ctx) {
    if (ctx->created) jpeg_destroy_decompress(&ctx->info);
    std::free(ctx->row);
    std::free(ctx);
}

}  // namespace

Pix* DecodeJpegSilently(const uint8_t* data, size_t size, int64_t maxPixels, RefusedSize* refused,
                        GreyCopy* copy) {
    if (copy != nullptr) copy->Clear();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return nullptr;
    if (size > std::numeric_limits<unsigned long>::max()) return nullptr;
    JpegContext* const ctx = static_cast<JpegContext*>(std::calloc(1, sizeof(JpegContext)));
    if (ctx == nullptr) return nullptr;
    ctx->info.err = jpeg_std_error(&ctx->error);
    ctx->error.error_exit = Fail;
    ctx->error.output_message = Silent;
    ctx->error.emit_message = CountWarning;
    if (setjmp(ctx->jump)) {
        if (copy != nullptr) copy->Clear();
        pixDestroy(&ctx->pix);
        Release(ctx);
        return nullptr;
    }
    jpeg_create_decompress(&ctx->info);
    ctx->created = true;
    jpeg_mem_src(&ctx->info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&ctx->info, TRUE);
    if (OverPixelLimit(ctx->info.image_width, ctx->info.image_height, maxPixels)) {
        *refused = RefusedSize{true, ctx->info.image_width, ctx->info.image_height};
        std::longjmp(ctx->jump, 1);
    }
    const bool cmyk = ctx->info.jpeg_color_space == JCS_CMYK || ctx->info.jpeg_color_space == JCS_YCCK;
    const bool grey = ctx->info.jpeg_color_space == JCS_GRAYSCALE;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Alpha, blue, green, red bytes are a page word (red most significant,
    // alpha 255) on a little-endian machine: colour rows are decoded into
    // the page itself.
    static_assert(L_RED_SHIFT == 24 && L_GREEN_SHIFT == 16 && L_BLUE_SHIFT == 8, "Leptonica's colour layout");
    constexpr J_COLOR_SPACE kColourWords = JCS_EXT_ABGR;
    constexpr int kColourComponents = 4;
#else
    constexpr J_COLOR_SPACE kColourWords = JCS_RGB;
    constexpr int kColourComponents = 3;
#endif
    const bool words = !cmyk && !grey && kColourWords != JCS_RGB;
    ctx->info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : kColourWords;
    jpeg_start_decompress(&ctx->info);
    const JDIMENSION width = ctx->info.output_width;
    const JDIMENSION height = ctx->info.output_height;
    const int components = ctx->info.output_components;
    if (width == 0 || height == 0 || width > static_cast<JDIMENSION>(std::numeric_limits<l_int32>::max()) ||
        height > static_cast<JDIMENSION>(std::numeric_limits<l_int32>::max()) ||
        components != (cmyk ? 4 : grey ? 1 : kColourComponents))
        std::longjmp(ctx->jump, 1);
    ctx->row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(components)));
    // Every word of every row is written below.
    ctx->pix = NewPage(static_cast<int32_t>(width), static_cast<int32_t>(height), grey ? 8 : 32).release();
    if (ctx->row == nullptr || ctx->pix == nullptr) std::longjmp(ctx->jump, 1);
    const l_int32 wpl = pixGetWpl(ctx->pix);
    l_uint32* pixels = pixGetData(ctx->pix);
    // Grey rows are decoded into the copy, when there is one, and packed
    // into the page from there.
    const size_t copyStride = (size_t{width} + 3) / 4 * 4;
    const bool copying =
        grey && copy != nullptr && copyStride <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
    uint8_t* const copyRows = copying ? ReserveOrNull(copy->rows, copyStride * height) : nullptr;
    while (ctx->info.output_scanline < height) {
        const JDIMENSION y = ctx->info.output_scanline;
        l_uint32* line = pixels + static_cast<size_t>(y) * wpl;
        JSAMPROW rows[1] = {copyRows != nullptr ? copyRows + copyStride * y
                            : words             ? reinterpret_cast<JSAMPROW>(line)
                                                : ctx->row};
        if (jpeg_read_scanlines(&ctx->info, rows, 1) != 1) std::longjmp(ctx->jump, 1);
        if (words) continue;
        if (grey) {
            if (copyRows != nullptr) std::memset(rows[0] + width, 0, copyStride - width);
            PackRowBytes(rows[0], width, line, static_cast<size_t>(wpl), false);
        } else if (cmyk) {
            for (JDIMENSION x = 0; x < width; ++x) {
                const JSAMPLE* p = ctx->row + static_cast<size_t>(x) * 4;
                // Adobe writes CMYK inverted: each component already is "amount of white".
                composeRGBPixel(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, &line[x]);
            }
        } else {
            for (JDIMENSION x = 0; x < width; ++x) {
                const JSAMPLE* p = ctx->row + static_cast<size_t>(x) * 3;
                line[x] = (l_uint32{p[0]} << L_RED_SHIFT) | (l_uint32{p[1]} << L_GREEN_SHIFT) | (l_uint32{p[2]} << L_BLUE_SHIFT);
            }
        }
    }
    jpeg_finish_decompress(&ctx->info);
    if (ctx->error.num_warnings != 0) std::longjmp(ctx->jump, 1);
    l_int32 xDpi = 0, yDpi = 0;
    if (ctx->info.density_unit == 1) {
        xDpi = ctx->info.X_density;
        yDpi = ctx->info.Y_density;
    } else if (ctx->info.density_unit == 2) {
        xDpi = static_cast<l_int32>(ctx->info.X_density * 2.54 + 0.5);
        yDpi = static_cast<l_int32>(ctx->info.Y_density * 2.54 + 0.5);
    }
    pixSetResolution(ctx->pix, xDpi, yDpi);
    if (copyRows != nullptr) copy->stride = static_cast<int32_t>(copyStride);
    Pix* pix = ctx->pix;
    ctx->pix = nullptr;
    Release(ctx);
    return pix;
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
