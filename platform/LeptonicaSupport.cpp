// SPDX-License-Identifier: Apache-2.0
// Leptonica plumbing of the image layer: converting a page into the row
// layouts of a pixel lock. Leptonica keeps a
// set bit of a one-bit image as black and packs the leftmost pixel into the
// most significant bits of 32-bit words, so rows are taken apart word by word.
#include "LeptonicaSupport.h"

#include <leptonica/allheaders.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "Drawing.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {
// Below this a page is small enough for malloc to serve well.
constexpr size_t kPooledPage = size_t{1} << 20;
}  // namespace

void PixDeleter::operator()(Pix* pix) const {
    if (pix == nullptr) return;
    const size_t bytes = static_cast<size_t>(pixGetWpl(pix)) * 4 * static_cast<size_t>(pixGetHeight(pix));
    if (pixGetRefcount(pix) == 1 && pixGetData(pix) != nullptr && bytes >= kPooledPage)
        GiveBlock(reinterpret_cast<uint8_t*>(pixExtractData(pix)), bytes);
    pixDestroy(&pix);
}

PixPtr NewPage(int32_t width, int32_t height, int32_t depth) {
    PixPtr pix(pixCreateHeader(width, height, depth));
    if (!pix) return nullptr;
    const size_t bytes = static_cast<size_t>(pixGetWpl(pix.get())) * 4 * static_cast<size_t>(height);
    if (bytes < kPooledPage) return PixPtr(pixCreateNoInit(width, height, depth));
    size_t capacity = 0;
    uint8_t* block = TakeBlock(bytes, &capacity);
    if (block == nullptr) return nullptr;
    pixSetData(pix.get(), reinterpret_cast<l_uint32*>(block));
    return pix;
}

namespace {

void DropMessage(const char*) {}

// Leptonica's functions take non-const images even where they only read.
Pix* Mutable(const Pix* pix) { return const_cast<Pix*>(pix); }

// Sum of the three components of a colour-map entry; an entry that does not
// exist counts as white.
int32_t MapBrightness(PIXCMAP* cmap, int32_t index) {
    l_int32 r = 255, g = 255, b = 255;
    if (index >= pixcmapGetCount(cmap) || pixcmapGetColor(cmap, index, &r, &g, &b) != 0) return 765;
    return r + g + b;
}

// The region as its own image (shared with the page when it is all of it).
PixPtr Region(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (x == 0 && y == 0 && width == pixGetWidth(Mutable(pix)) && height == pixGetHeight(Mutable(pix)))
        return PixPtr(pixClone(Mutable(pix)));
    BOX* box = boxCreate(x, y, width, height);
    if (box == nullptr) return nullptr;
    PixPtr region(pixClipRectangle(Mutable(pix), box, nullptr));
    boxDestroy(&box);
    // Leptonica makes the clipped image without alpha; keep it, so that a
    // part of a page is laid over white as the whole page is.
    if (region && pixGetDepth(region.get()) == 32) pixSetSpp(region.get(), pixGetSpp(Mutable(pix)));
    return region;
}

// Leptonica lays a pixel with alpha over white (pixAlphaBlendUniform) channel
// by channel, each blended channel a function of that channel and alpha
// alone. The table holds that function for all 65536 pairs, taken once from
// Leptonica itself on an image of every pair, so it gives the blend exactly;
// looked up a pixel it replaces the blend's loop in floating point and the
// page-sized images it builds (together a fifth of decoding photographs
// with transparency). An image whose three channels give different
// functions (another blend than this one) leaves the table unset, and the
// pages go to Leptonica.
class OverWhite {
public:
    OverWhite() {
        PixPtr pairs(pixCreate(256, 256, 32));
        if (!pairs) return;
        pixSetSpp(pairs.get(), 4);
        // Row a, column v: alpha a over red v, green 255 - v and blue
        // 7v mod 256 (every value once in each channel).
        const auto green = [](uint32_t v) { return 255 - v; };
        const auto blue = [](uint32_t v) { return v * 7 % 256; };
        l_uint32* data = pixGetData(pairs.get());
        const l_int32 wpl = pixGetWpl(pairs.get());
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t v = 0; v < 256; ++v)
                data[a * wpl + v] = (v << L_RED_SHIFT) | (green(v) << L_GREEN_SHIFT) | (blue(v) << L_BLUE_SHIFT) |
                                    (a << L_ALPHA_SHIFT);
        PixPtr blended(pixAlphaBlendUniform(pairs.get(), 0xffffff00));
        if (!blended || pixGetDepth(blended.get()) != 32) return;
        const l_uint32* out = pixGetData(blended.get());
        const l_int32 outWpl = pixGetWpl(blended.get());
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t v = 0; v < 256; ++v) value_[a][v] = static_cast<uint8_t>(out[a * outWpl + v] >> L_RED_SHIFT);
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t v = 0; v < 256; ++v) {
                const l_uint32 px = out[a * outWpl + v];
                if (((px >> L_GREEN_SHIFT) & 0xff) != value_[a][green(v)] ||
                    ((px >> L_BLUE_SHIFT) & 0xff) != value_[a][blue(v)])
                    return;
            }
        ready_ = true;
    }
    bool ready() const { return ready_; }
    // The blended channel of value v under alpha a.
    const uint8_t* under(uint32_t a) const { return value_[a]; }

private:
    uint8_t value_[256][256] = {};
    bool ready_ = false;
};

// The table, built on first use (null when Leptonica's blend is not one).
const OverWhite* OverWhiteTable() {
    static const OverWhite table;
    return table.ready() ? &table : nullptr;
}

// Whether the rows of a region of a page with alpha are blended over white
// through the table (any region: the rows are read in place).
bool BlendedByTable(const Pix* pix) {
    return pixGetDepth(Mutable(pix)) == 32 && pixGetSpp(Mutable(pix)) == 4 && OverWhiteTable() != nullptr;
}

// Blue, green and red of each pixel of a row with alpha, laid over white.
void BlendedBgrRow(const l_uint32* src, int32_t width, uint8_t* dst) {
    const OverWhite& table = *OverWhiteTable();
    for (int32_t c = 0; c < width; ++c) {
        const l_uint32 px = src[c];
        const uint8_t* f = table.under((px >> L_ALPHA_SHIFT) & 0xff);
        dst[3 * c] = f[(px >> L_BLUE_SHIFT) & 0xff];
        dst[3 * c + 1] = f[(px >> L_GREEN_SHIFT) & 0xff];
        dst[3 * c + 2] = f[(px >> L_RED_SHIFT) & 0xff];
    }
}

// The mean of the three channels of each pixel of a row with alpha, laid
// over white: the mean of BlendedBgrRow's channels.
void BlendedGreyRow(const l_uint32* src, int32_t width, uint8_t* dst) {
    const OverWhite& table = *OverWhiteTable();
    for (int32_t c = 0; c < width; ++c) {
        const l_uint32 px = src[c];
        const uint8_t* f = table.under((px >> L_ALPHA_SHIFT) & 0xff);
        dst[c] = static_cast<uint8_t>(
            (f[(px >> L_BLUE_SHIFT) & 0xff] + f[(px >> L_GREEN_SHIFT) & 0xff] + f[(px >> L_RED_SHIFT) & 0xff]) / 3);
    }
}

// The page in 32-bit colour, transparent pixels laid over white.
PixPtr Rgb(Pix* region) {
    PixPtr rgb;
    if (pixGetDepth(region) == 32 && pixGetSpp(region) == 4)
        rgb.reset(pixAlphaBlendUniform(region, 0xffffff00));
    else if (pixGetDepth(region) == 32)
        rgb.reset(pixClone(region));  // pixConvertTo32 would copy the page
    else
        rgb.reset(pixConvertTo32(region));
    if (!rgb) throw std::bad_alloc();
    return rgb;
}

// Eight one-bit pixels (the leftmost the most significant bit, set black)
// as eight grey bytes, for every value of the byte.
struct OneBitExpansion {
    uint64_t bytes[256];
    OneBitExpansion() : bytes() {
        for (uint32_t v = 0; v < 256; ++v) {
            uint8_t grey[8];
            for (uint32_t k = 0; k < 8; ++k) grey[k] = (v >> (7 - k)) & 1u ? 0 : 255;
            std::memcpy(&bytes[v], grey, 8);
        }
    }
};

// One row of one-bit pixels from pixel x on as grey bytes, 0 black and 255 white.
void ExpandOneBitRow(const l_uint32* src, int32_t x, int32_t width, uint8_t* dst) {
    static const OneBitExpansion table;
    int32_t c = 0;
    if (x % 8 == 0) {
        const l_uint32* words = src + x / 32;
        const uint32_t skip = static_cast<uint32_t>(x % 32) / 8;  // bytes of the first word before x
        for (; c + 8 <= width; c += 8) {
            const uint32_t b = skip + static_cast<uint32_t>(c) / 8;
            const uint32_t byte = (words[b / 4] >> (24 - 8 * (b % 4))) & 0xFFu;
            std::memcpy(dst + c, &table.bytes[byte], 8);
        }
    }
    for (; c < width; ++c) dst[c] = GET_DATA_BIT(src, x + c) ? 0 : 255;
}

// The mean of the three channels of each pixel of a 32-bit row, eight a step
// where SSE2 is there. A sum of up to 765 divided by 3 is (sum x 43691) >> 17
// exactly.
void MeanOfChannels(const l_uint32* src, int32_t width, uint8_t* dst) {
    int32_t c = 0;
#if defined(__SSE2__)
    static_assert(L_BLUE_SHIFT == 8 && L_GREEN_SHIFT == 16 && L_RED_SHIFT == 24, "Leptonica's colour layout");
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i third = _mm_set1_epi16(static_cast<short>(43691));
    auto sums = [&](const l_uint32* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i red = _mm_srli_epi32(v, 24);
        const __m128i green = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 8), low);
        return _mm_add_epi32(_mm_add_epi32(red, green), blue);
    };
    for (; c + 8 <= width; c += 8) {
        const __m128i sum = _mm_packs_epi32(sums(src + c), sums(src + c + 4));  // eight sums, at most 765
        const __m128i mean = _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + c), _mm_packus_epi16(mean, mean));
    }
#endif
    for (; c < width; ++c) {
        const l_uint32 px = src[c];
        dst[c] = static_cast<uint8_t>((((px >> L_RED_SHIFT) & 0xff) + ((px >> L_GREEN_SHIFT) & 0xff) +
                                       ((px >> L_BLUE_SHIFT) & 0xff)) / 3);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The build targets plain SSE2; byte shuffles are taken where the processor
// has them.
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3") != 0;
    return has;
}

// Blue, green and red of each 32-bit pixel of a row, sixteen pixels a step
// through byte shuffles (the whole scan of a set of colour photographs
// takes 0.99 of the time of the scalar loop's): each group of four pixels
// gives twelve bytes, and four groups fill three stores. Returns the pixels
// written, a multiple of 16.
__attribute__((target("ssse3"))) int32_t BgrOfWordsSsse3(const l_uint32* src, int32_t width, uint8_t* dst) {
    static_assert(L_BLUE_SHIFT == 8 && L_GREEN_SHIFT == 16 && L_RED_SHIFT == 24, "Leptonica's colour layout");
    // Bytes 1, 2 and 3 of each little-endian word, the top four lanes empty.
    const __m128i pick = _mm_setr_epi8(1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, -1, -1, -1, -1);
    int32_t c = 0;
    for (; c + 16 <= width; c += 16) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src + c);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), pick);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pick);
        const __m128i e = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pick);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pick);
        uint8_t* out = dst + 3 * c;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(e, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_or_si128(_mm_srli_si128(e, 8), _mm_slli_si128(d, 4)));
    }
    return c;
}
#endif

// Checked row size and total size of a lock buffer.
size_t LockBufferSize(int64_t stride, int32_t height, int32_t* strideOut) {
    if (stride > std::numeric_limits<int32_t>::max())
        throw ArgumentException("image too wide for a pixel lock");
    const size_t rowBytes = static_cast<size_t>(stride);
    if (static_cast<size_t>(height) > std::numeric_limits<size_t>::max() / rowBytes) throw std::bad_alloc();
    *strideOut = static_cast<int32_t>(stride);
    return rowBytes * static_cast<size_t>(height);
}

}  // namespace

void QuietLeptonica() {
    static std::once_flag once;
    std::call_once(once, [] {
        setMsgSeverity(L_SEVERITY_NONE);
        leptSetStderrHandler(DropMessage);
    });
}

PixPtr WithoutOneBitMap(PixPtr page) {
    PIXCMAP* cmap = pixGetColormap(page.get());
    if (pixGetDepth(page.get()) != 1 || cmap == nullptr) return page;
    const bool zeroIsDark = MapBrightness(cmap, 0) < MapBrightness(cmap, 1);
    PixPtr plain(pixCopy(nullptr, page.get()));
    if (!plain) return nullptr;
    pixDestroyColormap(plain.get());
    if (zeroIsDark) pixInvert(plain.get(), plain.get());
    return plain;
}

PixPtr CopyPix(const Pix* pix) { return PixPtr(pixCopy(nullptr, Mutable(pix))); }

void OneBitRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height, ByteBuffer& out,
                int32_t* stride) {
    PixPtr region = Region(pix, x, y, width, height);
    if (!region) throw std::bad_alloc();
    PixPtr bits(pixGetDepth(region.get()) == 1 ? pixClone(region.get()) : pixConvertTo1(region.get(), 128));
    if (!bits) throw std::bad_alloc();
    const int64_t rowBytes = (static_cast<int64_t>(width) + 31) / 32 * 4;
    uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
    const l_int32 wpl = pixGetWpl(bits.get());
    const l_uint32* data = pixGetData(bits.get());
    const int32_t words = static_cast<int32_t>(rowBytes / 4);
    for (int32_t r = 0; r < height; ++r) {
        const l_uint32* src = data + static_cast<size_t>(r) * wpl;
        uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
        for (int32_t i = 0; i < words; ++i) {
            const l_uint32 word = ~src[i];  // set bit white, as in the black-first palette
            dst[4 * i] = static_cast<uint8_t>(word >> 24);
            dst[4 * i + 1] = static_cast<uint8_t>(word >> 16);
            dst[4 * i + 2] = static_cast<uint8_t>(word >> 8);
            dst[4 * i + 3] = static_cast<uint8_t>(word);
        }
        // Leptonica leaves the pad bits undefined; make them white.
        for (int64_t bit = width; bit < rowBytes * 8; ++bit) dst[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
    }
}

void BgrRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height, ByteBuffer& out,
             int32_t* stride) {
    if (BlendedByTable(pix)) {
        const int64_t rowBytes = (static_cast<int64_t>(width) * 3 + 3) / 4 * 4;
        uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
        const l_int32 wpl = pixGetWpl(Mutable(pix));
        const l_uint32* data = pixGetData(Mutable(pix));
        for (int32_t r = 0; r < height; ++r) {
            uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
            BlendedBgrRow(data + static_cast<size_t>(y + r) * wpl + x, width, dst);
            std::memset(dst + 3 * width, 0, static_cast<size_t>(rowBytes - 3 * width));
        }
        return;
    }
    PixPtr region = Region(pix, x, y, width, height);
    if (!region) throw std::bad_alloc();
    const int64_t rowBytes = (static_cast<int64_t>(width) * 3 + 3) / 4 * 4;
    if (pixGetDepth(region.get()) == 8 && pixGetColormap(region.get()) == nullptr) {
        // Grey pages, the common scanner output, go straight to three equal
        // channels without an RGB copy of the page in between.
        uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
        const l_int32 wpl = pixGetWpl(region.get());
        l_uint32* data = pixGetData(region.get());
        for (int32_t r = 0; r < height; ++r) {
            l_uint32* src = data + static_cast<size_t>(r) * wpl;
            uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
            int32_t c = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // A word of four pixels becomes three little-endian words of
            // twelve channel bytes.
            for (; c + 4 <= width; c += 4) {
                const l_uint32 word = src[c / 4];
                const uint32_t p0 = word >> 24, p1 = (word >> 16) & 0xFF, p2 = (word >> 8) & 0xFF, p3 = word & 0xFF;
                const uint64_t low = (p0 * 0x010101u | p1 << 24) | uint64_t{p1 * 0x0101u | p2 * 0x01010000u} << 32;
                const uint32_t high = p2 | p3 * 0x01010100u;
                std::memcpy(dst + 3 * c, &low, 8);
                std::memcpy(dst + 3 * c + 8, &high, 4);
            }
#endif
            for (; c < width; ++c) {
                const uint8_t grey = static_cast<uint8_t>(GET_DATA_BYTE(src, c));
                dst[3 * c] = dst[3 * c + 1] = dst[3 * c + 2] = grey;
            }
        }
        return;
    }
    PixPtr rgb = Rgb(region.get());
    uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
    const l_int32 wpl = pixGetWpl(rgb.get());
    const l_uint32* data = pixGetData(rgb.get());
    for (int32_t r = 0; r < height; ++r) {
        const l_uint32* src = data + static_cast<size_t>(r) * wpl;
        uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
        int32_t c = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#if defined(__x86_64__) || defined(__i386__)
        if (HasSsse3()) c = BgrOfWordsSsse3(src, width, dst);
#endif
        // A pixel shifted down by its blue shift holds blue, green and red in
        // its three low bytes: four pixels become twelve bytes in two stores.
        static_assert(L_BLUE_SHIFT == 8 && L_GREEN_SHIFT == 16 && L_RED_SHIFT == 24, "Leptonica's colour layout");
        for (; c + 4 <= width; c += 4) {
            const uint64_t p0 = src[c] >> 8, p1 = src[c + 1] >> 8, p2 = src[c + 2] >> 8, p3 = src[c + 3] >> 8;
            const uint64_t low = p0 | p1 << 24 | p2 << 48;
            const uint32_t high = static_cast<uint32_t>(p2 >> 16 | p3 << 8);
            std::memcpy(dst + 3 * c, &low, 8);
            std::memcpy(dst + 3 * c + 8, &high, 4);
        }
#endif
        for (; c < width; ++c) {
            const l_uint32 px = src[c];
            dst[3 * c] = static_cast<uint8_t>(px >> L_BLUE_SHIFT);
            dst[3 * c + 1] = static_cast<uint8_t>(px >> L_GREEN_SHIFT);
            dst[3 * c + 2] = static_cast<uint8_t>(px >> L_RED_SHIFT);
        }
    }
}

void ReverseWordBytes(const void* in, void* out, size_t words, uint32_t flip) {
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    size_t w = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Four words at a time: bytes swapped within each 16-bit half, then the
    // halves of each word.
    const __m128i flips = _mm_set1_epi32(static_cast<int>(flip));
    for (; w + 4 <= words; w += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * w));
        __m128i r = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(r, 0xB1), 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * w), _mm_xor_si128(r, flips));
    }
#endif
    for (; w < words; ++w) {
        uint32_t word;
        std::memcpy(&word, src + 4 * w, 4);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        word = __builtin_bswap32(word);
#endif
        word ^= flip;
        std::memcpy(dst + 4 * w, &word, 4);
    }
}

void GreyRows(const Pix* pix, int32_t x, int32_t y, int32_t width, int32_t height, ByteBuffer& out,
              int32_t* stride) {
    const int64_t rowBytes = (static_cast<int64_t>(width) + 3) / 4 * 4;
    Pix* page = Mutable(pix);
    const l_int32 depth = pixGetDepth(page);
    const bool mapped = pixGetColormap(page) != nullptr;
    const l_int32 wpl = pixGetWpl(page);
    const l_uint32* data = pixGetData(page);
    if (depth == 8 && !mapped) {
        // Leptonica keeps four pixels a word, the leftmost most significant:
        // a word-aligned row is a byte swap of each word.
        uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
        for (int32_t r = 0; r < height; ++r) {
            const l_uint32* src = data + static_cast<size_t>(y + r) * wpl;
            uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
            if (x % 4 == 0) {
                ReverseWordBytes(src + x / 4, dst, static_cast<size_t>(rowBytes / 4));
            } else {
                for (int32_t c = 0; c < width; ++c) dst[c] = static_cast<uint8_t>(GET_DATA_BYTE(src, x + c));
            }
            std::memset(dst + width, 0, static_cast<size_t>(rowBytes - width));
        }
        return;
    }
    if (depth == 1 && !mapped) {
        uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
        for (int32_t r = 0; r < height; ++r) {
            const l_uint32* src = data + static_cast<size_t>(y + r) * wpl;
            uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
            ExpandOneBitRow(src, x, width, dst);
            std::memset(dst + width, 0, static_cast<size_t>(rowBytes - width));
        }
        return;
    }
    if (depth == 32 && (pixGetSpp(page) != 4 || BlendedByTable(page))) {
        const bool blended = pixGetSpp(page) == 4;
        uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
        for (int32_t r = 0; r < height; ++r) {
            const l_uint32* src = data + static_cast<size_t>(y + r) * wpl + x;
            uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
            if (blended)
                BlendedGreyRow(src, width, dst);
            else
                MeanOfChannels(src, width, dst);
            std::memset(dst + width, 0, static_cast<size_t>(rowBytes - width));
        }
        return;
    }
    // Palettes, alpha, 2, 4 and 16 bits: the mean of the colour rows.
    ByteBuffer bgr;
    int32_t bgrStride = 0;
    BgrRows(pix, x, y, width, height, bgr, &bgrStride);
    uint8_t* rows = out.Reserve(LockBufferSize(rowBytes, height, stride));
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = bgr.data() + static_cast<size_t>(r) * bgrStride;
        uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
        for (int32_t c = 0; c < width; ++c)
            dst[c] = static_cast<uint8_t>((src[3 * c] + src[3 * c + 1] + src[3 * c + 2]) / 3);
        std::memset(dst + width, 0, static_cast<size_t>(rowBytes - width));
    }
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
