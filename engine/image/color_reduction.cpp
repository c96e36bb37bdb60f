// SPDX-License-Identifier: Apache-2.0
// Colour reduction of deeper bitmaps to one bit per pixel by a grey-level
// threshold, the photometric inversion of a one-bit image, and the release of
// the pixel buffers that a read makes.
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#endif

#include "engine_internal.h"
#include "image_alloc.h"

namespace {

// Scale M of the threshold (color_threshold x M) >> 7 for a depth: it brings
// the 0..255 threshold to the range of that depth's grey value. Depths with no
// conversion still get 2^(depth - 1), kept to 32 bits, for the trace line.
uint32_t threshold_scale(uint16_t depth) {
    switch (depth) {
        case 4:
        case 16: return 8;
        case 8: return 128;
        case 24:
        case 32: return 384;
        default: return depth >= 1 && depth <= 32 ? 1u << (depth - 1) : 0;
    }
}

// Bytes of one source step, and the pixels that step holds (0 = the depth is
// not converted).
uint32_t step_bytes(uint16_t depth) {
    switch (depth) {
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 1;
    }
}

uint32_t step_pixels(uint16_t depth) {
    switch (depth) {
        case 4: return 2;
        case 8:
        case 16:
        case 24:
        case 32: return 1;
        default: return 0;
    }
}

// The grey value of pixel i of a source row.
inline uint32_t grey_value(uint16_t depth, const uint8_t* src, size_t i) {
    switch (depth) {
        case 4: return (i & 1) != 0 ? src[i >> 1] & 0x0Fu : src[i >> 1] >> 4;
        case 8: return src[i];
        case 16: {
            const uint32_t b0 = src[2 * i];
            const uint32_t b1 = src[2 * i + 1];
            return (((b1 & 0x78u) >> 3) + (b1 & 3u) * 8 + (b0 & 31u) + (b0 >> 5)) / 3;
        }
        case 24: return static_cast<uint32_t>(src[3 * i]) + src[3 * i + 1] + src[3 * i + 2];
        default: return static_cast<uint32_t>(src[4 * i]) + src[4 * i + 1] + src[4 * i + 2];
    }
}

// Whether the convention sets the bit of a pixel of grey value v: light
// pixels (v > T) when a set bit is to be white, dark ones (v < T) otherwise.
template <bool kOneIsBlack>
inline uint32_t set_bit(uint32_t v, uint32_t threshold) {
    return kOneIsBlack ? (v > threshold) : (v < threshold);
}

// Converts one row into a zeroed destination row, eight pixels to a byte;
// the padding bits of the last byte stay 0. Depth and convention are
// template arguments so that the per-pixel work carries no dispatch.
template <uint16_t kDepth, bool kOneIsBlack>
void convert_row(const uint8_t* src, uint8_t* dst, size_t pixels, uint32_t threshold) {
    const size_t whole = pixels / 8;
    for (size_t k = 0; k < whole; k++) {
        uint32_t byte = 0;
        for (size_t b = 0; b < 8; b++)
            byte = (byte << 1) | set_bit<kOneIsBlack>(grey_value(kDepth, src, 8 * k + b), threshold);
        dst[k] = static_cast<uint8_t>(byte);
    }
    uint32_t mask = 0x80;
    for (size_t i = 8 * whole; i < pixels; i++, mask >>= 1)
        if (set_bit<kOneIsBlack>(grey_value(kDepth, src, i), threshold) != 0) dst[whole] |= static_cast<uint8_t>(mask);
}

#if defined(__SSE2__)
// Bits of a byte in reverse order: the movemask of sixteen pixels has the
// first one in bit 0, the one-bit row wants it in bit 7.
struct ReversedBits {
    uint8_t of[256];
    constexpr ReversedBits() : of() {
        for (int v = 0; v < 256; v++) {
            int r = 0;
            for (int b = 0; b < 8; b++)
                if ((v & (1 << b)) != 0) r |= 0x80 >> b;
            of[v] = static_cast<uint8_t>(r);
        }
    }
};
constexpr ReversedBits kReversedBits;

// The 8-bit row sixteen pixels at a time, the same comparisons as the pixel
// loop: v > T is a non-zero v - T in saturating arithmetic, v < T a non-zero
// T - v. The pixels after the last whole sixteen go through the pixel loop.
template <bool kOneIsBlack>
void convert_row_8bit(const uint8_t* src, uint8_t* dst, size_t pixels, uint32_t threshold) {
    if (threshold > 255) {  // no 8-bit value compares with it bytewise
        convert_row<8, kOneIsBlack>(src, dst, pixels, threshold);
        return;
    }
    const __m128i t = _mm_set1_epi8(static_cast<char>(threshold));
    const __m128i zero = _mm_setzero_si128();
    const size_t blocks = pixels / 16;
    for (size_t k = 0; k < blocks; k++) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * k));
        const __m128i beyond = kOneIsBlack ? _mm_subs_epu8(v, t) : _mm_subs_epu8(t, v);
        const unsigned set = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, zero))) & 0xFFFFu;
        dst[2 * k] = kReversedBits.of[set & 0xFFu];
        dst[2 * k + 1] = kReversedBits.of[set >> 8];
    }
    convert_row<8, kOneIsBlack>(src + 16 * blocks, dst + 2 * blocks, pixels - 16 * blocks, threshold);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KZ_SSSE3_ROWS 1
// The 24-bit row sixteen pixels at a time where the processor has SSSE3
// (chosen at run time; the build targets plain SSE2): byte shuffles gather
// each channel of sixteen pixels, their sums (at most 765) are compared in
// 16-bit lanes exactly as the pixel loop compares them. The pixels after the
// last whole sixteen go through the pixel loop.
template <bool kOneIsBlack>
__attribute__((target("ssse3"))) void convert_row_24bit_ssse3(const uint8_t* src, uint8_t* dst, size_t pixels,
                                                                uint32_t threshold) {
    // For each 16-byte third of 48 bytes, where channel c of pixels 0..15
    // lies (-1: in another third).
    alignas(16) static const int8_t kGather[3][3][16] = {
        {{0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         {-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13}},
        {{1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         {-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14}},
        {{2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         {-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15}},
    };
    const __m128i t = _mm_set1_epi16(static_cast<short>(threshold));
    const __m128i zero = _mm_setzero_si128();
    const size_t blocks = pixels / 16;
    for (size_t k = 0; k < blocks; k++) {
        const uint8_t* p = src + 48 * k;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        __m128i lo = zero, hi = zero;  // sums of pixels 0..7 and 8..15
        for (int ch = 0; ch < 3; ch++) {
            const __m128i v =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(kGather[ch][0]))),
                                          _mm_shuffle_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(kGather[ch][1])))),
                             _mm_shuffle_epi8(c, _mm_load_si128(reinterpret_cast<const __m128i*>(kGather[ch][2]))));
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
        }
        const __m128i set_lo = kOneIsBlack ? _mm_cmpgt_epi16(lo, t) : _mm_cmpgt_epi16(t, lo);
        const __m128i set_hi = kOneIsBlack ? _mm_cmpgt_epi16(hi, t) : _mm_cmpgt_epi16(t, hi);
        const unsigned set = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(set_lo, set_hi))) & 0xFFFFu;
        dst[2 * k] = kReversedBits.of[set & 0xFFu];
        dst[2 * k + 1] = kReversedBits.of[set >> 8];
    }
    convert_row<24, kOneIsBlack>(src + 48 * blocks, dst + 2 * blocks, pixels - 16 * blocks, threshold);
}

bool has_ssse3() {
    static const bool has = __builtin_cpu_supports("ssse3") != 0;
    return has;
}
#endif
#endif

template <bool kOneIsBlack>
void convert_row(uint16_t depth, const uint8_t* src, uint8_t* dst, size_t pixels, uint32_t threshold) {
    switch (depth) {
        case 4: convert_row<4, kOneIsBlack>(src, dst, pixels, threshold); break;
#if defined(__SSE2__)
        case 8: convert_row_8bit<kOneIsBlack>(src, dst, pixels, threshold); break;
#else
        case 8: convert_row<8, kOneIsBlack>(src, dst, pixels, threshold); break;
#endif
        case 16: convert_row<16, kOneIsBlack>(src, dst, pixels, threshold); break;
        case 24:
#if defined(KZ_SSSE3_ROWS)
            // (Sums are compared in 16-bit lanes: thresholds from 0 to 765.)
            if (threshold <= 765 && has_ssse3()) {
                convert_row_24bit_ssse3<kOneIsBlack>(src, dst, pixels, threshold);
                break;
            }
#endif
            convert_row<24, kOneIsBlack>(src, dst, pixels, threshold);
            break;
        default: convert_row<32, kOneIsBlack>(src, dst, pixels, threshold); break;
    }
}

void convert_row(uint16_t depth, const uint8_t* src, uint8_t* dst, size_t pixels, uint32_t threshold,
                 bool bOneIsBlack) {
    if (bOneIsBlack)
        convert_row<true>(depth, src, dst, pixels, threshold);
    else
        convert_row<false>(depth, src, dst, pixels, threshold);
}

}  // namespace

extern "C" tagBITMAP* _KZReduceColors(void* hBarcode, tagBITMAP* pBitmap, uint16_t bOneIsBlack) {
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (pBitmap == nullptr) return nullptr;

    // Geometry of the result: rows of bmWidth bits, bmHeight of them. A record
    // with no pixels gives an empty (but releasable) buffer.
    const uint64_t width = pBitmap->bmWidth > 0 ? static_cast<uint64_t>(pBitmap->bmWidth) : 0;
    const uint64_t rows = pBitmap->bmHeight > 0 ? static_cast<uint64_t>(pBitmap->bmHeight) : 0;
    const uint64_t out_row_bytes = width > 0 ? (width - 1) / 8 + 1 : 0;
    size_t out_bytes = 0;
    if (!kz_image_bytes(rows, out_row_bytes, &out_bytes)) {
        s->error_code = KZ_ERR_NO_MEMORY;
        return nullptr;
    }

    tagBITMAP* out = static_cast<tagBITMAP*>(malloc(sizeof(tagBITMAP)));
    if (out == nullptr) {
        s->error_code = KZ_ERR_NO_MEMORY;
        return nullptr;
    }
    *out = *pBitmap;
    out->bmWidthBytes = static_cast<int32_t>(out_row_bytes);
    out->bmBitsPixel = 1;
    out->bmBits = calloc(out_bytes > 0 ? out_bytes : 1, 1);
    if (out->bmBits == nullptr) {
        free(out);
        s->error_code = KZ_ERR_NO_MEMORY;
        return nullptr;
    }

    const uint16_t depth = pBitmap->bmBitsPixel;
    const uint32_t threshold = (static_cast<uint32_t>(s->color_threshold) * threshold_scale(depth)) >> 7;
    _kz_trace(hBarcode, "Threshold = %d\n", static_cast<int>(threshold));

    // Only the pixels that are both in the image and in the source row are
    // read: a row never reads past bmWidthBytes, and the padding bits of the
    // result stay 0.
    const uint64_t in_row_bytes = pBitmap->bmWidthBytes > 0 ? static_cast<uint64_t>(pBitmap->bmWidthBytes) : 0;
    const uint64_t held = in_row_bytes / step_bytes(depth) * step_pixels(depth);
    const size_t pixels = static_cast<size_t>(held < width ? held : width);
    const uint8_t* src = static_cast<const uint8_t*>(pBitmap->bmBits);
    if (pixels == 0 || src == nullptr) return out;

    uint8_t* dst = static_cast<uint8_t*>(out->bmBits);
    for (uint64_t r = 0; r < rows; r++) {
        convert_row(depth, src + r * in_row_bytes, dst + r * out_row_bytes, pixels, threshold, bOneIsBlack != 0);
    }
    return out;
}

extern "C" void _KZFixPhotoMetric(void*, tagBITMAP* pBitmap) {
    if (pBitmap == nullptr || pBitmap->bmBits == nullptr) return;
    if (pBitmap->bmWidthBytes <= 0 || pBitmap->bmHeight <= 0) return;
    uint8_t* p = static_cast<uint8_t*>(pBitmap->bmBits);
    const uint64_t n = static_cast<uint64_t>(pBitmap->bmWidthBytes) * static_cast<uint64_t>(pBitmap->bmHeight);
    // Eight bytes a step: the byte loop is not vectorised at -O2.
    uint64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        memcpy(&word, p + i, 8);
        word = ~word;
        memcpy(p + i, &word, 8);
    }
    for (; i < n; i++) p[i] = static_cast<uint8_t>(~p[i]);
}

extern "C" void _KZFreeBitmap(void*, tagBITMAP* pBitmap) {
    if (pBitmap != nullptr) free(pBitmap->bmBits);
}
