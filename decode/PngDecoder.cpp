// SPDX-License-Identifier: Apache-2.0
// PNG decoding through libpng with silent error and warning handlers.
// libpng reports errors by longjmp, so the decoding frame holds no object
// with a destructor: everything it owns lives in a heap context record that
// libpng also holds (as its input), so no store to it is kept back in a
// register when the jump comes.
#include <leptonica/allheaders.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "PixRows.h"
#include "SilentCodecs.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

struct PngContext {
    const uint8_t* data;
    size_t size;
    size_t position;
    png_structp png;
    png_infop info;
    Pix* pix;
    png_bytep pixels;
    png_bytepp rows;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngContext*>(png_get_io_ptr(png));
    if (count > input->size - input->position) png_error(png, "truncated");
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
}

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

void Release(PngContext* ctx) {
    png_destroy_read_struct(&ctx->png, &ctx->info, nullptr);
    std::free(ctx->rows);
    std::free(ctx->pixels);
    std::free(ctx);
}

// Copies the decoded rows into a new image of the decoded layout.
Pix* ToPix(png_uint_32 width, png_uint_32 height, int channels, bool oneBit, png_bytepp rows) {
    const l_int32 depth = oneBit ? 1 : channels == 1 ? 8 : 32;
    Pix* pix = pixCreate(static_cast<l_int32>(width), static_cast<l_int32>(height), depth);
    if (pix == nullptr) return nullptr;
    if (channels == 4) pixSetSpp(pix, 4);
    const l_int32 wpl = pixGetWpl(pix);
    l_uint32* data = pixGetData(pix);
    const png_uint_32 bytes = (width + 7) / 8;
    // Bits of the last byte of a bilevel row that lie inside the image.
    const uint8_t lastMask = static_cast<uint8_t>(0xFFu << ((8 - width % 8) % 8));
    for (png_uint_32 y = 0; y < height; ++y) {
        l_uint32* line = data + static_cast<size_t>(y) * wpl;
        const png_bytep in = rows[y];
        if (oneBit) {
            // Eight pixels a byte, in the same order in both layouts.
            for (png_uint_32 b = 0; b < bytes; ++b)
                SET_DATA_BYTE(line, b, b + 1 == bytes ? in[b] & lastMask : in[b]);
        } else if (channels == 1) {
            for (png_uint_32 x = 0; x < width; ++x) SET_DATA_BYTE(line, x, in[x]);
        } else {
            for (png_uint_32 x = 0; x < width; ++x) {
                const png_bytep p = in + static_cast<size_t>(x) * channels;
                line[x] = RgbaWord(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
            }
        }
    }
    return pix;
}

}  // namespace

Pix* DecodePngSilently(const uint8_t* data, size_t size) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    PngContext* const ctx = static_cast<PngContext*>(std::calloc(1, sizeof(PngContext)));
    if (ctx == nullptr) return nullptr;
    ctx->data = data;
    ctx->size = size;
    ctx->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (ctx->png != nullptr) ctx->info = png_create_info_struct(ctx->png);
    if (ctx->info == nullptr) {
        Release(ctx);
        return nullptr;
    }
    png_set_read_fn(ctx->png, ctx, ReadBytes);
    if (setjmp(png_jmpbuf(ctx->png))) {
        pixDestroy(&ctx->pix);
        Release(ctx);
        return nullptr;
    }
    png_read_info(ctx->png, ctx->info);
    const png_uint_32 width = png_get_image_width(ctx->png, ctx->info);
    const png_uint_32 height = png_get_image_height(ctx->png, ctx->info);
    const int colourType = png_get_color_type(ctx->png, ctx->info);
    const int bitDepth = png_get_bit_depth(ctx->png, ctx->info);
    const bool oneBit = bitDepth == 1 && (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_PALETTE) &&
                        !png_get_valid(ctx->png, ctx->info, PNG_INFO_tRNS);
    if (!oneBit) {
        png_set_expand(ctx->png);
        png_set_strip_16(ctx->png);
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA ||
            (colourType == PNG_COLOR_TYPE_GRAY && png_get_valid(ctx->png, ctx->info, PNG_INFO_tRNS)))
            png_set_gray_to_rgb(ctx->png);
    }
    png_set_interlace_handling(ctx->png);
    png_read_update_info(ctx->png, ctx->info);
    const int channels = png_get_channels(ctx->png, ctx->info);
    const size_t rowBytes = png_get_rowbytes(ctx->png, ctx->info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(std::numeric_limits<l_int32>::max()) ||
        height > static_cast<png_uint_32>(std::numeric_limits<l_int32>::max()) || rowBytes == 0 ||
        height > std::numeric_limits<size_t>::max() / rowBytes || (channels != 1 && channels != 3 && channels != 4))
        png_error(ctx->png, "unsupported size or layout");
    ctx->pixels = static_cast<png_bytep>(std::malloc(rowBytes * height));
    ctx->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
    if (ctx->pixels == nullptr || ctx->rows == nullptr) png_error(ctx->png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) ctx->rows[y] = ctx->pixels + rowBytes * y;
    png_read_image(ctx->png, ctx->rows);

    ctx->pix = ToPix(width, height, channels, oneBit, ctx->rows);
    if (ctx->pix == nullptr) png_error(ctx->png, "out of memory");
    if (oneBit) {
        // A bilevel image keeps its two colours as a colour map; grey 1-bit is black-first.
        PIXCMAP* cmap = pixcmapCreate(1);
        png_colorp palette = nullptr;
        int entries = 0;
        if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(ctx->png, ctx->info, &palette, &entries) != 0) {
            for (int i = 0; i < entries && i < 2; ++i) pixcmapAddColor(cmap, palette[i].red, palette[i].green, palette[i].blue);
        } else {
            pixcmapAddColor(cmap, 0, 0, 0);
            pixcmapAddColor(cmap, 255, 255, 255);
        }
        pixSetColormap(ctx->pix, cmap);
    }
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = 0;
    if (png_get_pHYs(ctx->png, ctx->info, &xPerUnit, &yPerUnit, &unit) != 0 && unit == PNG_RESOLUTION_METER)
        pixSetResolution(ctx->pix, static_cast<l_int32>(xPerUnit * 0.0254 + 0.5), static_cast<l_int32>(yPerUnit * 0.0254 + 0.5));
    Pix* pix = ctx->pix;
    ctx->pix = nullptr;
    Release(ctx);
    return pix;
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
