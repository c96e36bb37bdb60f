// SPDX-License-Identifier: Apache-2.0
// The common PNGs decoded without libpng: chunks parsed here (lengths and
// CRCs and the image data's Adler-32 checked by libdeflate), the image data
// inflated by zlib a few rows at a time straight from its chunks, rows
// unfiltered in place and written straight into a Leptonica page of the
// depth libpng's path gives (a tRNS chunk: 32 bits with alpha, as libpng
// expands it). Anything unusual (interlace, 16 bits, a tRNS chunk out of
// place or out of range, an unknown critical chunk, a bad CRC, short,
// surplus or malformed data) is left to libpng, which then decides.
#include <leptonica/allheaders.h>
#include <libdeflate.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "BufferPool.h"
#include "LeptonicaSupport.h"
#include "PixRows.h"
#include "SilentCodecs.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's default limits on either side; larger images it refuses.
constexpr uint32_t kLargestSide = 1000000;
// Inflated rows are taken this many bytes at a time: small enough to stay
// in the cache while they are unfiltered and written into the page, large
// enough that zlib's copy of its last 32 KB after each call costs little.
constexpr size_t kChunkBytes = size_t{256} << 10;
// 8-bit grey images of more inflated data than this get no grey copy.
constexpr size_t kLargestCopy = size_t{256} << 20;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool IsType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Span {
    const uint8_t* data;
    size_t size;
};

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colour = 0;
};

// Colour types and depths this decoder writes (no 16 bits, no interlace).
bool Handled(const Header& h, int compression, int filter, int interlace) {
    if (compression != 0 || filter != 0 || interlace != 0) return false;
    if (h.width == 0 || h.height == 0 || h.width > kLargestSide || h.height > kLargestSide) return false;
    switch (h.colour) {
    case 0: return h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8;
    case 3: return h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8;
    case 2:
    case 4:
    case 6: return h.depth == 8;
    default: return false;
    }
}

int Channels(int colour) {
    switch (colour) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// The image data inflated a few rows at a time, its chunks read in turn:
// neither the joined chunks nor the whole inflated image is held (a grey A4
// page peaks at 18 MB instead of 25; the time is the same). zlib keeps the
// last 32 KB it inflated, the farthest a distance reaches, so a stream is
// refused here exactly where inflating it in one piece refuses it. zlib
// reads the Adler-32 but leaves its check to libdeflate, whose sum is
// several times as fast (zlib's was a twentieth of reading a noisy A4
// page). zlib, not libdeflate, although libdeflate inflates about twice as
// fast: libdeflate decodes streams that zlib, and with it libpng, refuses
// (the reserved length and distance symbols of the fixed code, more than
// 286 length or 30 distance codes in a block header, the unused codeword of
// a one-codeword code, a distance from an empty distance code), each of
// which only a whole decoding of the stream would find, and this path must
// read what libpng reads.
class Inflater {
public:
    explicit Inflater(const std::vector<Span>& chunks) : chunks_(chunks) {
        ready_ = inflateInit(&z_) == Z_OK;
        if (ready_) inflateValidate(&z_, 0);
    }
    ~Inflater() {
        if (ready_) inflateEnd(&z_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the next size bytes (at most 4 GB) into out: false when the
    // stream is damaged or ends before them.
    bool Next(uint8_t* out, size_t size) {
        if (!ready_ || ended_) return false;
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(size);
        if (!Run()) return false;
        if (z_.avail_out != 0) return false;
        adler_ = libdeflate_adler32(adler_, out, size);
        return true;
    }

    // After the last byte of the image: true when the stream ends there,
    // with the last byte of the image data, and its Adler-32 is right.
    bool Finish() {
        if (!ready_) return false;
        uint8_t surplus = 0;
        z_.next_out = &surplus;
        z_.avail_out = 1;
        if (!ended_ && (!Run() || !ended_)) return false;
        while (next_ < chunks_.size() && chunks_[next_].size == 0) ++next_;  // empty chunks after the end
        if (z_.avail_out != 1 || z_.avail_in != 0 || next_ != chunks_.size()) return false;
        // The stream's last four bytes, which may lie in more than one chunk.
        uint32_t stored = 0;
        int found = 0;
        for (size_t c = chunks_.size(); c-- > 0 && found < 4;)
            for (size_t i = chunks_[c].size; i-- > 0 && found < 4; ++found)
                stored |= uint32_t{chunks_[c].data[i]} << (8 * found);
        return found == 4 && stored == adler_;
    }

private:
    // Inflates until the output is full, the stream ends or is refused.
    bool Run() {
        while (z_.avail_out != 0) {
            // The next chunk once this one is read (chunks are under 2 GB).
            while (z_.avail_in == 0 && next_ < chunks_.size()) {
                z_.next_in = const_cast<Bytef*>(chunks_[next_].data);
                z_.avail_in = static_cast<uInt>(chunks_[next_].size);
                ++next_;
            }
            const int status = inflate(&z_, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                ended_ = true;
                return true;
            }
            if (status != Z_OK) return false;  // damaged, or the data ends early
        }
        return true;
    }

    const std::vector<Span>& chunks_;
    z_stream z_{};
    size_t next_ = 0;
    uint32_t adler_ = 1;
    bool ready_ = false;
    bool ended_ = false;
};

// The predictor of the Paeth filter, without branches: its choice follows
// the picture, and on text or photographs a branch on it is mispredicted
// about every other byte. pa, pb and pc are |b - c|, |a - c| and
// |a + b - 2c|.
inline int Paeth(int a, int b, int c) {
    const int bc = b - c, ac = a - c;
    const int pa = std::abs(bc), pb = std::abs(ac), pc = std::abs(ac + bc);
    const int bOrC = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bOrC;
}

// row[i] += row[i - 1] over a row, the Sub filter of one byte a pixel: a
// running sum, sixteen bytes at a time where SSE2 is there.
void PrefixSum(uint8_t* row, size_t bytes) {
    size_t i = 0;
#if defined(__SSE2__)
    __m128i carry = _mm_setzero_si128();  // the last byte so far, in every lane
    for (; i + 16 <= bytes; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi8(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), x);
        const __m128i last = _mm_srli_si128(x, 15);
        const __m128i pair = _mm_unpacklo_epi8(last, last);
        carry = _mm_shuffle_epi32(_mm_shufflelo_epi16(pair, 0), 0);
    }
#endif
    for (; i < bytes; ++i)
        if (i > 0) row[i] = static_cast<uint8_t>(row[i] + row[i - 1]);
}

// out[i] = a[i] + b[i], sixteen bytes at a time where SSE2 is there (out
// may be a, not b): most rows of scanned pages are filtered against the row
// above.
void AddBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, y));
    }
#endif
    for (; i < bytes; ++i) out[i] = static_cast<uint8_t>(a[i] + b[i]);
}

// Undoes the filter of one row in place; prev is the row above, unfiltered
// (null for the first row). False for a filter type that does not exist.
bool Unfilter(int type, uint8_t* row, const uint8_t* prev, size_t bytes, size_t bpp) {
    switch (type) {
    case 0: return true;
    case 1:
        if (bpp == 1) {
            PrefixSum(row, bytes);
            return true;
        }
        for (size_t i = bpp; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prev != nullptr) AddBytes(row, row, prev, bytes);
        return true;
    case 3:
        // The first pixel has no left neighbour, the first row no row above.
        for (size_t i = 0; i < std::min(bpp, bytes); ++i)
            row[i] = static_cast<uint8_t>(row[i] + (prev != nullptr ? prev[i] >> 1 : 0));
        if (prev == nullptr) {
            for (size_t i = bpp; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + (row[i - bpp] >> 1));
        } else if (bpp == 1) {
            uint8_t left = bytes > 0 ? row[0] : 0;
            for (size_t i = 1; i < bytes; ++i) {
                left = static_cast<uint8_t>(row[i] + ((int{left} + prev[i]) >> 1));
                row[i] = left;
            }
        } else {
            for (size_t i = bpp; i < bytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + ((int{row[i - bpp]} + prev[i]) >> 1));
        }
        return true;
    case 4:
        // Without a row above the predictor is the left neighbour (as Sub);
        // for the first pixel it is the byte above.
        if (prev == nullptr) return Unfilter(1, row, prev, bytes, bpp);
        for (size_t i = 0; i < std::min(bpp, bytes); ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
        if (bpp == 1) {
            // Each byte waits for the one before: kept in a register, not
            // read back from the row.
            uint8_t left = bytes > 0 ? row[0] : 0;
            for (size_t i = 1; i < bytes; ++i) {
                left = static_cast<uint8_t>(row[i] + Paeth(left, prev[i], prev[i - 1]));
                row[i] = left;
            }
            return true;
        }
        for (size_t i = bpp; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - bpp], prev[i], prev[i - bpp]));
        return true;
    default: return false;
    }
}

// Undoes the filter of one row into out (in is left as it is): the row
// above is already there in prev, so the common filter against it costs no
// more than in place.
bool UnfilterInto(int type, const uint8_t* in, uint8_t* out, const uint8_t* prev, size_t bytes, size_t bpp) {
    if (type == 2 && prev != nullptr) {
        AddBytes(out, in, prev, bytes);
        return true;
    }
    std::memcpy(out, in, bytes);
    return Unfilter(type, out, prev, bytes, bpp);
}

// Whether a tRNS chunk is one libpng takes as it is: after the palette and
// no longer than it, or one grey level or colour inside the bit depth.
// Others (which libpng ignores or warns about) are left to libpng.
bool TransparencyHandled(const Header& h, const Span& palette, const uint8_t* body, uint32_t length) {
    switch (h.colour) {
    case 0: return length == 2 && (uint32_t{body[0]} << 8 | body[1]) < (1u << h.depth);
    case 2: return length == 6 && body[0] == 0 && body[2] == 0 && body[4] == 0;
    case 3: return palette.data != nullptr && length >= 1 && length <= palette.size / 3;
    default: return false;
    }
}

// Sum of the three components of a palette entry, white where there is none.
int Brightness(const Span& palette, uint32_t index) {
    if (index >= palette.size / 3) return 765;
    const uint8_t* e = palette.data + 3 * index;
    return e[0] + e[1] + e[2];
}

}  // namespace

bool PngHeaderSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || Be32(data + 8) != 13 || !IsType(data + 12, "IHDR"))
        return false;
    *width = Be32(data + 16);
    *height = Be32(data + 20);
    return true;
}

Pix* DecodePngFast(const uint8_t* data, size_t size, GreyCopy* copy) {
    if (copy != nullptr) copy->Clear();
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return nullptr;
    Header h;
    bool header = false;
    Span palette{nullptr, 0};
    Span trns{nullptr, 0};
    bool phys = false;
    l_int32 xDpi = 0, yDpi = 0;
    std::vector<Span> idat;
    size_t pos = 8;
    for (;;) {
        if (size - pos < 12) {
            if (idat.empty()) return nullptr;
            break;  // the file ends after its image data; nothing more is read
        }
        const uint32_t length = Be32(data + pos);
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = type + 4;
        if (length > 0x7FFFFFFFu || length > size - pos - 12) return nullptr;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3])) return nullptr;
        const bool isIdat = IsType(type, "IDAT");
        if (!idat.empty() && !isIdat) break;  // later chunks are not read, as libpng's path reads none
        if (libdeflate_crc32(0, type, size_t{length} + 4) != Be32(body + length)) return nullptr;
        if (!header) {
            if (!IsType(type, "IHDR") || length != 13) return nullptr;
            h.width = Be32(body);
            h.height = Be32(body + 4);
            h.depth = body[8];
            h.colour = body[9];
            if (!Handled(h, body[10], body[11], body[12])) return nullptr;
            header = true;
        } else if (isIdat) {
            idat.push_back({body, length});
        } else if (IsType(type, "PLTE")) {
            const uint32_t entries = length / 3;
            if (palette.data != nullptr || trns.data != nullptr || h.colour == 0 || h.colour == 4 ||
                length % 3 != 0 || entries == 0 || entries > 256 || (h.colour == 3 && entries > (1u << h.depth)))
                return nullptr;
            palette = {body, length};
        } else if (IsType(type, "tRNS")) {
            if (trns.data != nullptr || !TransparencyHandled(h, palette, body, length)) return nullptr;
            trns = {body, length};
        } else if (IsType(type, "pHYs")) {
            if (length == 9 && !phys && body[8] == 1) {
                xDpi = static_cast<l_int32>(Be32(body) * 0.0254 + 0.5);
                yDpi = static_cast<l_int32>(Be32(body + 4) * 0.0254 + 0.5);
            }
            phys = phys || length == 9;
        } else if (IsType(type, "IHDR") || IsType(type, "IEND") || (type[0] & 0x20) == 0) {
            return nullptr;  // out of place, or a critical chunk not known here
        }
        pos += size_t{length} + 12;
    }
    if (h.colour == 3 && palette.data == nullptr) return nullptr;

    // Rows of bytes, each after its filter type; bpp: bytes a pixel (1 below 8 bits).
    const int channels = Channels(h.colour);
    const size_t rowBytes = (size_t{h.width} * static_cast<size_t>(channels * h.depth) + 7) / 8;
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(channels * h.depth) / 8);
    Inflater stream(idat);

    // With a tRNS chunk libpng's path expands every colour type to 32 bits
    // with alpha; grey levels then go through a table of words as palette
    // indices do, their key transparent.
    const bool keyed = trns.data != nullptr;
    const bool oneBit = h.depth == 1 && (h.colour == 0 || h.colour == 3) && !keyed;
    const bool lookedUp = h.colour == 3 || (h.colour == 0 && keyed);
    const l_int32 depth = oneBit ? 1 : h.colour == 0 && !keyed ? 8 : 32;
    PixPtr pix = NewPage(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height), depth);
    if (!pix) return nullptr;
    if (h.colour == 4 || h.colour == 6 || keyed) pixSetSpp(pix.get(), 4);
    const l_int32 wpl = pixGetWpl(pix.get());
    l_uint32* lines = pixGetData(pix.get());
    // A one-bit page comes out plain, a set bit black: grey PNGs store black
    // as 0, palettes as the darker of their two entries.
    const bool invert = h.colour == 0 || Brightness(palette, 0) < Brightness(palette, 1);
    // The page's word of each palette entry (alpha from tRNS, opaque past
    // its end), or of each grey level scaled to 8 bits as libpng's
    // expansion does, looked up a pixel.
    uint32_t paletteWords[256] = {};
    uint32_t paletteEntries = 0;
    if (h.colour == 3) {
        paletteEntries = static_cast<uint32_t>(palette.size / 3);
        for (uint32_t i = 0; i < paletteEntries; ++i) {
            const uint8_t* e = palette.data + 3 * i;
            paletteWords[i] = RgbaWord(e[0], e[1], e[2], i < trns.size ? trns.data[i] : 255);
        }
    } else if (lookedUp) {
        paletteEntries = 1u << h.depth;
        const uint32_t key = uint32_t{trns.data[0]} << 8 | trns.data[1];
        for (uint32_t i = 0; i < paletteEntries; ++i) {
            const uint8_t level = static_cast<uint8_t>(i * 255 / (paletteEntries - 1));
            paletteWords[i] = RgbaWord(level, level, level, i == key ? 0 : 255);
        }
    }
    // The colour of an RGB image's tRNS chunk, as a word without its alpha.
    const uint32_t alphaMask = RgbaWord(0, 0, 0, 255);
    const uint32_t keyColour = keyed && h.colour == 2 ? RgbaWord(trns.data[1], trns.data[3], trns.data[5], 0) : ~0u;
    // The rows are inflated into a buffer of a few of them (kChunkBytes or
    // one row), with room before them for the last row of the chunk before,
    // unfiltered, which the first row of the next is filtered against.
    const size_t stride = rowBytes + 1;
    const size_t chunkRows = std::max<size_t>(1, std::min<size_t>(kChunkBytes / stride, h.height));
    ByteBuffer buffer;
    uint8_t* const above = buffer.Reserve(stride * (chunkRows + 1)) + 1;
    uint8_t* const chunk = buffer.data() + stride;
    const uint8_t* prev = nullptr;
    // 8-bit grey rows are unfiltered into the copy, when there is one, and
    // packed into the page from there (not for pages too large to be held
    // twice).
    const size_t copyStride = (rowBytes + 3) / 4 * 4;
    const bool copying = copy != nullptr && depth == 8 && h.depth == 8 && stride * h.height <= kLargestCopy &&
                         copyStride <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (copying) copy->rows.Reserve(copyStride * h.height);
    for (uint32_t y = 0; y < h.height; ++y) {
        uint8_t* row = chunk + stride * (y % chunkRows);
        if (y % chunkRows == 0) {
            if (y > 0 && !copying) {
                std::memcpy(above, prev, rowBytes);  // the row above, before the chunk is overwritten
                prev = above;
            }
            if (!stream.Next(chunk, stride * std::min<size_t>(chunkRows, h.height - y))) {
                if (copying) copy->Clear();
                return nullptr;
            }
        }
        const uint8_t* in = row + 1;
        if (copying) {
            uint8_t* out = copy->rows.data() + copyStride * y;
            if (!UnfilterInto(row[0], in, out, prev, rowBytes, bpp)) {
                copy->Clear();
                return nullptr;
            }
            std::memset(out + rowBytes, 0, copyStride - rowBytes);
            in = out;
        } else if (!Unfilter(row[0], row + 1, prev, rowBytes, bpp)) {
            return nullptr;
        }
        prev = in;
        l_uint32* line = lines + static_cast<size_t>(y) * wpl;
        if (oneBit) {
            // Bits outside the image in the last byte are cleared, as libpng's path does.
            const uint8_t lastMask = static_cast<uint8_t>(0xFFu << ((8 - h.width % 8) % 8));
            PackRowBytes(in, rowBytes, line, static_cast<size_t>(wpl), invert, lastMask);
        } else if (depth == 8 && h.depth == 8) {
            PackRowBytes(in, rowBytes, line, static_cast<size_t>(wpl), false);
        } else if (depth == 8) {
            // 2 and 4 bits scaled to 8, as libpng's expansion does.
            const int perByte = 8 / h.depth;
            const uint32_t scale = h.depth == 2 ? 0x55 : 0x11;
            const uint32_t mask = (1u << h.depth) - 1;
            std::memset(line, 0, static_cast<size_t>(wpl) * 4);
            for (uint32_t x = 0; x < h.width; ++x) {
                const uint32_t v = (in[x / perByte] >> (8 - h.depth * (x % perByte + 1))) & mask;
                SET_DATA_BYTE(line, x, v * scale);
            }
        } else if (lookedUp && h.depth == 8) {
            for (uint32_t x = 0; x < h.width; ++x) {
                if (in[x] >= paletteEntries) return nullptr;  // as below
                line[x] = paletteWords[in[x]];
            }
        } else if (lookedUp) {
            const int perByte = 8 / h.depth;
            const uint32_t mask = (1u << h.depth) - 1;
            for (uint32_t x = 0; x < h.width; ++x) {
                const uint32_t index = (in[x / perByte] >> (8 - h.depth * (x % perByte + 1))) & mask;
                if (index >= paletteEntries) return nullptr;  // libpng decides on indices beyond the palette
                line[x] = paletteWords[index];
            }
        } else {
            for (uint32_t x = 0; x < h.width; ++x) {
                const uint8_t* p = in + static_cast<size_t>(x) * channels;
                if (h.colour == 2) {
                    const uint32_t word = RgbaWord(p[0], p[1], p[2], 0);
                    line[x] = word == keyColour ? word : word | alphaMask;
                } else if (h.colour == 6) {
                    line[x] = RgbaWord(p[0], p[1], p[2], p[3]);
                } else {
                    line[x] = RgbaWord(p[0], p[0], p[0], p[1]);
                }
            }
        }
    }
    if (!stream.Finish()) {
        if (copying) copy->Clear();
        return nullptr;
    }
    pixSetResolution(pix.get(), xDpi, yDpi);
    if (copying) copy->stride = static_cast<int32_t>(copyStride);
    return pix.release();
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
