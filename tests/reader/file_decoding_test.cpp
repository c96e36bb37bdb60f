// SPDX-License-Identifier: Apache-2.0
// File decoding under the bitmap objects: the fast PNG path against libpng
// on PNGs of every kind (transparency included), damaged files and streams
// refused, alpha laid over white as Leptonica lays it, pixel limits from the
// headers of each format, multi-page and truncated TIFFs, and the 8-bit grey
// pixel lock.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <png.h>
#include <sys/resource.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Drawing.h"
#include "LeptonicaSupport.h"
#include "PdfPages.h"
#include "SilentCodecs.h"
#include "reader_fixtures.h"

using namespace VandrelBarcodeLib::Drawing;
namespace detail = VandrelBarcodeLib::Drawing::detail;
using readertest::Encode;
using readertest::Encoding;
using readertest::OneBitImage;

namespace {

// ---------------------------------------------------------------- PNG files

struct PngKind {
    const char* name;
    int colour;
    int depth;
    bool interlace;
    bool transparency;
    int paletteEntries;  // 0: none
    bool darkFirst;      // a two-entry palette with the dark entry first
    bool fast;           // read by the fast path (else left to libpng)
};

// Write callback of libpng. The io pointer is the vector given to png_set_write_fn, which must
// therefore outlive the write struct.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// There is nothing to flush in memory, but the function is still needed: given a null one, libpng
// falls back on its own, which takes the io pointer for a FILE*.
void NoFlush(png_structp) {}

// A PNG of kind written by libpng: pseudo-random samples (palette indices
// inside the palette), rows filtered with the given filters, image data
// split into many chunks, 300 dpi.
std::vector<uint8_t> WritePng(const PngKind& kind, uint32_t width, uint32_t height, int filters = PNG_ALL_FILTERS) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng cannot write " << kind.name;
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_filter(png, 0, filters);
    png_set_compression_buffer_size(png, 512);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colour,
                 kind.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (int i = 0; i < kind.paletteEntries; ++i)
        palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)});
    if (kind.paletteEntries == 2) {
        palette[kind.darkFirst ? 0 : 1] = {10, 20, 30};
        palette[kind.darkFirst ? 1 : 0] = {250, 240, 230};
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    const int channels = kind.colour == PNG_COLOR_TYPE_RGB ? 3 : kind.colour == PNG_COLOR_TYPE_RGBA ? 4
                         : kind.colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * kind.depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    // Rows of noise, of gradients (where the Paeth predictor often ties)
    // and of near copies of the row above.
    const size_t bpp = std::max<size_t>(1, channels * kind.depth / 8);
    uint32_t seed = 12345;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rowBytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t noise = seed >> 16;
            const size_t style = r / 4 % 3;
            uint32_t v = noise;
            if (style == 1) v = static_cast<uint32_t>(i + 100000 - r * bpp) + (noise % 5 == 0);
            if (style == 2 && r > 0) v = rows[r - 1][i] + (noise & 1);
            if (kind.colour == PNG_COLOR_TYPE_PALETTE && kind.depth == 8) v %= static_cast<uint32_t>(kind.paletteEntries);
            rows[r][i] = static_cast<png_byte>(v);
        }
    if (kind.transparency) {
        // Two palette entries (of more) transparent, or one grey level or
        // colour: level 3 (1 at one bit), the colour of the first pixel.
        png_byte alpha[2] = {0, 128};
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(kind.depth == 1 ? 1 : 3);
        if (kind.colour == PNG_COLOR_TYPE_RGB) key = {0, rows[0][0], rows[0][1], rows[0][2], 0};
        png_set_tRNS(png, info, alpha, kind.colour == PNG_COLOR_TYPE_PALETTE ? 2 : 0, &key);
    }
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);  // 300 dpi
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

const PngKind kPngKinds[] = {
    {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, false, 0, false, true},
    {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false, 0, false, true},
    {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4, false, false, 0, false, true},
    {"grey 8 bits", PNG_COLOR_TYPE_GRAY, 8, false, false, 0, false, true},
    {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0, false, true},
    {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false, true},
    {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false, 0, false, true},
    {"palette 1 bit, light first", PNG_COLOR_TYPE_PALETTE, 1, false, false, 2, false, true},
    {"palette 1 bit, dark first", PNG_COLOR_TYPE_PALETTE, 1, false, false, 2, true, true},
    {"palette 2 bits", PNG_COLOR_TYPE_PALETTE, 2, false, false, 4, false, true},
    {"palette 4 bits", PNG_COLOR_TYPE_PALETTE, 4, false, false, 16, false, true},
    {"palette 8 bits, 200 entries", PNG_COLOR_TYPE_PALETTE, 8, false, false, 200, false, true},
    // Transparency: 32 bits with alpha, as libpng expands it.
    {"grey with transparency", PNG_COLOR_TYPE_GRAY, 8, false, true, 0, false, true},
    {"grey 1 bit with transparency", PNG_COLOR_TYPE_GRAY, 1, false, true, 0, false, true},
    {"grey 4 bits with transparency", PNG_COLOR_TYPE_GRAY, 4, false, true, 0, false, true},
    {"RGB with transparency", PNG_COLOR_TYPE_RGB, 8, false, true, 0, false, true},
    {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, true, 200, false, true},
    {"palette 1 bit with transparency", PNG_COLOR_TYPE_PALETTE, 1, false, true, 2, false, true},
    {"palette 2 bits with transparency", PNG_COLOR_TYPE_PALETTE, 2, false, true, 4, false, true},
    // Left to libpng:
    {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, false, 0, false, false},
    {"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16, false, false, 0, false, false},
    {"interlaced grey", PNG_COLOR_TYPE_GRAY, 8, true, false, 0, false, false},
    {"interlaced palette 1 bit", PNG_COLOR_TYPE_PALETTE, 1, true, false, 2, false, false},
    {"grey 16 bits with transparency", PNG_COLOR_TYPE_GRAY, 16, false, true, 0, false, false},
};

// Whether a decoder's grey copy holds the page as the grey lock of the
// whole page gives it: the same stride and rows, padding included.
void ExpectCopyOfPage(const detail::GreyCopy& copy, Pix* pix, const std::string& what) {
    detail::ByteBuffer rows;
    int32_t stride = 0;
    detail::GreyRows(pix, 0, 0, pixGetWidth(pix), pixGetHeight(pix), rows, &stride);
    // Asserted before the rows are compared, because the length of the comparison is worked out
    // from this stride. A failure here returns from this helper, while the calling test goes on.
    ASSERT_EQ(stride, copy.stride) << what;
    EXPECT_EQ(0, std::memcmp(rows.data(), copy.rows.data(), static_cast<size_t>(stride) * pixGetHeight(pix))) << what;
}

// The reference for the fast path: libpng's reading after WithoutOneBitMap, not the raw result of
// the decoder. The fast page is held to this one in pixels, depth and samples per pixel.
detail::PixPtr ThroughLibpng(const std::vector<uint8_t>& png) {
    return detail::WithoutOneBitMap(detail::PixPtr(detail::DecodePngSilently(png.data(), png.size())));
}

TEST(FileDecoding, PngPathsGiveTheSamePixels) {
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {37, 19}, {64, 5}, {333, 41}};
    const int filters[] = {PNG_ALL_FILTERS, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    for (const PngKind& kind : kPngKinds) {
        for (const auto& size : sizes) for (int filter : filters) {
            const std::string what = std::string(kind.name) + " " + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + " filters " + std::to_string(filter);
            const std::vector<uint8_t> png = WritePng(kind, size.width, size.height, filter);
            ASSERT_FALSE(png.empty()) << what;
            detail::PixPtr slow = ThroughLibpng(png);
            ASSERT_TRUE(slow) << what;
            detail::GreyCopy copy;
            detail::PixPtr fast(detail::DecodePngFast(png.data(), png.size(), &copy));
            if (!kind.fast) {
                EXPECT_FALSE(fast) << what << " should be left to libpng";
                EXPECT_TRUE(copy.empty()) << what;
                continue;
            }
            ASSERT_TRUE(fast) << what;
            // Only 8-bit grey pages come with their rows.
            if (kind.colour == PNG_COLOR_TYPE_GRAY && kind.depth == 8 && !kind.transparency)
                ExpectCopyOfPage(copy, fast.get(), what);
            else
                EXPECT_TRUE(copy.empty()) << what;
            l_int32 same = 0;
            pixEqual(fast.get(), slow.get(), &same);
            EXPECT_TRUE(same) << what;
            EXPECT_EQ(pixGetDepth(slow.get()), pixGetDepth(fast.get())) << what;
            // pixEqual leaves alpha out; the words of 32-bit pages are compared whole.
            if (pixGetDepth(slow.get()) == 32 && pixGetDepth(fast.get()) == 32) {
                EXPECT_EQ(0, std::memcmp(pixGetData(slow.get()), pixGetData(fast.get()),
                                         size_t{4} * pixGetWpl(slow.get()) * pixGetHeight(slow.get())))
                    << what;
            }
            EXPECT_EQ(pixGetSpp(slow.get()), pixGetSpp(fast.get())) << what;
            EXPECT_EQ(nullptr, pixGetColormap(fast.get())) << what;
            EXPECT_EQ(300, pixGetXRes(fast.get())) << what;
            EXPECT_EQ(300, pixGetYRes(fast.get())) << what;
        }
    }
}

// Each picture is encoded once by Leptonica, then decoded by DecodeJpegSilently and by
// pixReadMemJpeg, and the two readings must agree pixel for pixel. Comparing with the source
// picture would not do, since JPEG is lossy.
TEST(FileDecoding, JpegPagesMatchLeptonicasOwnReading) {
    // Grey and colour, of a width that is no multiple of 4.
    Pix* colour = pixCreate(203, 61, 32);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 203; ++x) pixSetRGBPixel(colour, x, y, (x * 5) & 255, (y * 9) & 255, (x * y) & 255);
    // Gives an 8-bit page, so the depth alone tells the two pictures apart in the loop below. A
    // grey row of 203 bytes is padded to 204, which lets ExpectCopyOfPage check a padding byte as
    // well.
    Pix* grey = pixConvertRGBToLuminance(colour);
    for (Pix* pix : {colour, grey}) {
        l_uint8* data = nullptr;
        size_t size = 0;
        ASSERT_EQ(0, pixWriteMemJpeg(&data, &size, pix, 90, 0));
        detail::RefusedSize refused;
        detail::GreyCopy copy;
        detail::PixPtr ours(detail::DecodeJpegSilently(data, size, 0, &refused, &copy));
        detail::PixPtr theirs(pixReadMemJpeg(data, size, 0, 1, nullptr, 0));
        ASSERT_TRUE(ours);
        ASSERT_TRUE(theirs);
        if (pixGetDepth(pix) == 8)
            ExpectCopyOfPage(copy, ours.get(), "grey JPEG");
        else
            EXPECT_TRUE(copy.empty());
        l_int32 same = 0;
        pixEqual(ours.get(), theirs.get(), &same);
        EXPECT_TRUE(same) << pixGetDepth(pix) << " bits";
        // The buffer was allocated by Leptonica inside pixWriteMemJpeg, so it goes back through
        // Leptonica's own free function.
        lept_free(data);
    }
    pixDestroy(&grey);
    pixDestroy(&colour);
}

// PNG stores its integers with the high byte first. The first byte is widened to unsigned before
// the shift, since a value of 128 or more moved up by 24 bits does not fit an int.
uint32_t Be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
// The inverse of Be32, writing in place: 2000000 becomes the bytes 00 1E 84 80. The caller makes
// sure that four bytes are there.
void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Offset of the first chunk of a type (at its length field).
size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
    // Starts behind the 8-byte signature. A chunk is a length, a type, the data and a CRC, so the
    // next one lies 12 bytes plus the data further on: IHDR at 8 with 13 bytes of data puts the
    // next chunk at 33.
    for (size_t pos = 8; pos + 12 <= png.size(); pos += Be32(&png[pos]) + 12)
        if (std::memcmp(&png[pos + 4], type, 4) == 0) return pos;
    // No chunk can start at 0, where the signature lies, so 0 is free to mean that the type was
    // not found.
    return 0;
}

// The CRC covers the type and the data but not the length, hence length + 4 bytes from chunk + 4.
// The length field must already be right, as it also gives the place of the CRC.
void FixCrc(std::vector<uint8_t>& png, size_t chunk) {
    const uint32_t length = Be32(&png[chunk]);
    PutBe32(&png[chunk + 8 + length], static_cast<uint32_t>(crc32(0, &png[chunk + 4], length + 4)));
}

TEST(FileDecoding, DamagedPngsAreRefusedAsLibpngRefusesThem) {
    const std::vector<uint8_t> good = WritePng(kPngKinds[3], 200, 100);
    const size_t idat = FindChunk(good, "IDAT");
    const size_t phys = FindChunk(good, "pHYs");
    ASSERT_NE(0u, idat);
    ASSERT_NE(0u, phys);
    std::vector<uint8_t> badCrc = good;
    // Flips one bit in the fourth data byte of the first IDAT. FixCrc is left out on purpose, so
    // that the stored CRC no longer fits.
    badCrc[idat + 8 + 3] ^= 0x40;
    // Ends the file halfway through the data of the first IDAT, whose length field now promises
    // more bytes than there are.
    const std::vector<uint8_t> cutIdat(good.begin(), good.begin() + static_cast<long>(idat + 8 + Be32(&good[idat]) / 2));
    std::vector<uint8_t> huge = good;  // 2,000,000 x 2,000,000, well formed apart from its data
    // IHDR starts at 8 and its data at 16, so the width lies at 16 and the height at 20. The CRC
    // is made right again afterwards, so the refusal must come from the size and not from a
    // damaged header.
    PutBe32(&huge[16], 2000000);
    PutBe32(&huge[20], 2000000);
    FixCrc(huge, 8);
    std::vector<uint8_t> tooWide = good;  // within the pixel limit, beyond libpng's width limit
    // 1500000 x 2 is 3 million pixels, well under the limit of 300 million, but the width alone is
    // over the 1000000 that libpng accepts by default.
    PutBe32(&tooWide[16], 1500000);
    PutBe32(&tooWide[20], 2);
    FixCrc(tooWide, 8);
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } refused[] = {{"bad IDAT CRC", badCrc}, {"cut IDAT", cutIdat}, {"huge", huge}, {"too wide", tooWide}};
    // Null from the fast path does not settle the matter, as it also stands for files left to
    // libpng. The second check makes sure that the whole reading ends in an exception too.
    for (const auto& c : refused) {
        EXPECT_EQ(nullptr, detail::DecodePngFast(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_THROW(Bitmap::FromMemory(c.bytes.data(), c.bytes.size()), ArgumentException) << c.name;
    }
    // A damaged ancillary chunk is dropped by libpng, and the image reads.
    std::vector<uint8_t> badPhys = good;
    // Changes the stored horizontal resolution and leaves the CRC as it was, which makes libpng
    // discard the chunk.
    badPhys[phys + 8] ^= 1;
    Bitmap bmp = Bitmap::FromMemory(badPhys.data(), badPhys.size());
    EXPECT_EQ(200, bmp.Width());
    // The 300 dpi of the file went with the dropped chunk, so the bitmap reports 96, its value for
    // a file that gives no resolution.
    EXPECT_EQ(96.0f, bmp.HorizontalResolution());
}

// An 8-bit grey PNG of width x height pixels around the zlib stream given
// as its image data, in IDAT chunks of the given bodies.
std::vector<uint8_t> GreyPng(uint32_t width, uint32_t height, const std::vector<std::vector<uint8_t>>& idats) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const std::vector<uint8_t>& body) {
        const size_t at = png.size();
        png.resize(at + 12 + body.size());
        PutBe32(&png[at], static_cast<uint32_t>(body.size()));
        std::memcpy(&png[at + 4], type, 4);
        if (!body.empty()) std::memcpy(&png[at + 8], body.data(), body.size());
        FixCrc(png, at);
    };
    std::vector<uint8_t> ihdr(13, 0);
    PutBe32(&ihdr[0], width);
    PutBe32(&ihdr[4], height);
    ihdr[8] = 8;  // grey, 8 bits
    chunk("IHDR", ihdr);
    for (const std::vector<uint8_t>& body : idats) chunk("IDAT", body);
    chunk("IEND", {});
    return png;
}

// Deflate data written bit by bit: fields from their low bit, Huffman codes
// from their high bit.
class DeflateBits {
public:
    void Field(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
    }
    void Code(uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    // A symbol of the fixed literal/length code (0 to 287; 286 and 287 are
    // reserved, but the fixed code gives them codes).
    void FixedSymbol(uint32_t symbol) {
        if (symbol < 144) Code(0x30 + symbol, 8);
        else if (symbol < 256) Code(0x190 + symbol - 144, 9);
        else if (symbol < 280) Code(symbol - 256, 7);
        else Code(0xC0 + symbol - 280, 8);
    }
    // The zlib stream of the data written, whose Adler-32 is that of raw.
    std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
        std::vector<uint8_t> out = {0x78, 0x01};
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        if (used_ > 0) out.push_back(partial_);
        const uLong adler = adler32(adler32(0, nullptr, 0), raw.data(), static_cast<uInt>(raw.size()));
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
        return out;
    }

private:
    void Bit(uint32_t bit) {
        partial_ = static_cast<uint8_t>(partial_ | (bit << used_));
        if (++used_ == 8) {
            bytes_.push_back(partial_);
            partial_ = 0;
            used_ = 0;
        }
    }
    std::vector<uint8_t> bytes_;
    uint8_t partial_ = 0;
    int used_ = 0;
};

// libdeflate decodes streams that zlib refuses (a reserved length symbol
// copies 258 bytes); libpng inflates with zlib, so the fast path must refuse
// them too. One row of 259 white pixels, in one fixed-code block: the filter
// byte and one pixel as literals, then 258 pixels as one copy.
TEST(FileDecoding, StreamsZlibRefusesAreRefusedByBothPngPaths) {
    const std::vector<uint8_t> raw = [] {
        std::vector<uint8_t> row(260, 0xFF);
        row[0] = 0;  // filter: none
        return row;
    }();
    auto stream = [&raw](uint32_t lengthSymbol, uint32_t distanceCode, bool wrongAdler = false) {
        DeflateBits bits;
        bits.Field(1, 1);  // the last block
        bits.Field(1, 2);  // fixed codes
        bits.FixedSymbol(0);
        bits.FixedSymbol(0xFF);
        bits.FixedSymbol(lengthSymbol);
        bits.Code(distanceCode, 5);
        bits.FixedSymbol(256);  // end of block
        std::vector<uint8_t> zlibData = bits.Zlib(raw);
        if (wrongAdler) zlibData.back() ^= 1;
        return GreyPng(259, 1, {zlibData});
    };
    const std::vector<uint8_t> valid = stream(285, 0);  // length 258, distance 1
    detail::PixPtr fast(detail::DecodePngFast(valid.data(), valid.size()));
    ASSERT_TRUE(fast) << "the well-formed stream is taken by the fast path";
    l_int32 same = 0;
    pixEqual(fast.get(), ThroughLibpng(valid).get(), &same);
    EXPECT_TRUE(same);

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"reserved length symbol 286", stream(286, 0)},
        {"reserved distance code 30", stream(285, 30)},
        {"a wrong Adler-32", stream(285, 0, true)},
        {"reserved length symbol in a file of the field",
         readertest::ReadFile(BARCODE_TEST_DATA "/png-invalid-deflate-code.png")},
    };
    for (const auto& c : refused) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_EQ(nullptr, ThroughLibpng(c.bytes)) << c.name << ": libpng reads it";
        EXPECT_EQ(nullptr, detail::DecodePngFast(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_THROW(Bitmap::FromMemory(c.bytes.data(), c.bytes.size()), ArgumentException) << c.name;
    }
}

// Image data of many rows, inflated by the fast path a few rows at a time,
// in chunks of every size: the stream must end with the last row and with
// the last chunk (an empty chunk after it aside), as when it is inflated in
// one piece.
TEST(FileDecoding, ImageDataInManyChunksEndsWithTheLastRow) {
    const uint32_t width = 997, height = 613;  // rows of several inflate steps
    std::vector<uint8_t> raw(static_cast<size_t>(width + 1) * height);
    uint32_t seed = 99;
    for (size_t i = 0; i < raw.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        raw[i] = i % (width + 1) == 0 ? static_cast<uint8_t>(i / (width + 1) % 5)  // every filter type
                                      : static_cast<uint8_t>(seed >> 28);
    }
    auto compress = [](const std::vector<uint8_t>& data) {
        uLongf size = compressBound(data.size());
        std::vector<uint8_t> out(size);
        compress2(out.data(), &size, data.data(), data.size(), 6);
        out.resize(size);
        return out;
    };
    const std::vector<uint8_t> stream = compress(raw);
    // The stream cut into chunks of 1 byte, of 7 and of the rest.
    auto split = [&stream](size_t from, size_t to) {
        std::vector<std::vector<uint8_t>> chunks = {{stream.begin(), stream.begin() + 1},
                                                    {stream.begin() + 1, stream.begin() + 8}};
        chunks.push_back({stream.begin() + 8, stream.begin() + static_cast<long>(from)});
        chunks.push_back({stream.begin() + static_cast<long>(from), stream.begin() + static_cast<long>(to)});
        return chunks;
    };
    const size_t n = stream.size();
    auto with = [](std::vector<std::vector<uint8_t>> chunks, const std::vector<uint8_t>& extra) {
        chunks.push_back(extra);
        return chunks;
    };
    std::vector<uint8_t> shortRaw(raw.begin(), raw.end() - (width + 1));  // one row fewer
    std::vector<uint8_t> flipped = stream;
    flipped[n / 2] ^= 0x10;
    const struct {
        const char* name;
        std::vector<uint8_t> png;
        bool fast;  // taken by the fast path; otherwise libpng decides
    } cases[] = {
        {"in one chunk", GreyPng(width, height, {stream}), true},
        {"in four chunks", GreyPng(width, height, split(n / 3, n)), true},
        {"an empty chunk after the end", GreyPng(width, height, with(split(n / 2, n), {})), true},
        {"a chunk of surplus data", GreyPng(width, height, with(split(n / 2, n), {0x03, 0x00})), false},
        {"the stream cut short", GreyPng(width, height, split(n / 2, n - 9)), false},
        {"a row too few", GreyPng(width, height, {compress(shortRaw)}), false},
        {"a damaged byte", GreyPng(width, height, {flipped}), false},
    };
    for (const auto& c : cases) {
        detail::PixPtr fast(detail::DecodePngFast(c.png.data(), c.png.size()));
        detail::PixPtr slow = ThroughLibpng(c.png);
        EXPECT_EQ(c.fast, fast != nullptr) << c.name;
        if (fast && slow) {
            l_int32 same = 0;
            pixEqual(fast.get(), slow.get(), &same);
            EXPECT_TRUE(same) << c.name;
        }
        if (!slow) {
            EXPECT_THROW(Bitmap::FromMemory(c.png.data(), c.png.size()), ArgumentException) << c.name;
        }
    }
}

// A valid 8-bit grey PNG of width x height white pixels, made without
// compressing all of it: the same full-flushed deflate piece of 100 rows
// repeats, as it may, since a full flush ends each piece on a byte boundary
// with no reference into the piece before.
std::vector<uint8_t> WhitePng(uint32_t width, uint32_t height) {
    const uint32_t rowsPerPiece = 100;
    std::vector<uint8_t> rows(static_cast<size_t>(width + 1) * rowsPerPiece, 0xFF);
    for (uint32_t r = 0; r < rowsPerPiece; ++r) rows[static_cast<size_t>(r) * (width + 1)] = 0;  // filter: none
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> piece(deflateBound(&z, rows.size()) + 64);
    z.next_in = rows.data();
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = piece.data();
    z.avail_out = static_cast<uInt>(piece.size());
    deflate(&z, Z_FULL_FLUSH);
    piece.resize(piece.size() - z.avail_out);
    deflateEnd(&z);
    const uLong pieceAdler = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
    std::vector<uint8_t> zlibData = {0x78, 0xDA};
    uLong adler = adler32(0, nullptr, 0);
    for (uint32_t done = 0; done < height; done += rowsPerPiece) {
        zlibData.insert(zlibData.end(), piece.begin(), piece.end());
        adler = adler32_combine(adler, pieceAdler, static_cast<z_off_t>(rows.size()));
    }
    zlibData.push_back(0x03);  // an empty final block
    zlibData.push_back(0x00);
    for (int shift = 24; shift >= 0; shift -= 8) zlibData.push_back(static_cast<uint8_t>(adler >> shift));

    return GreyPng(width, height, {zlibData});
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is the peak of the whole process so
// far and does not go down again, so tests run earlier in the same process count as well.
long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

TEST(FileDecoding, HugePngIsRefusedFromItsHeader) {
    const std::vector<uint8_t> small = WhitePng(300, 200);
    Bitmap white = Bitmap::FromMemory(small.data(), small.size());  // the construction itself is sound
    EXPECT_EQ(Color::White(), white.GetPixel(299, 199));
    EXPECT_EQ(PixelFormat::Format8bppIndexed, white.PixelFormat());

    const std::vector<uint8_t> png = WhitePng(40000, 40000);
    EXPECT_LT(png.size(), size_t{3} << 20);
    const auto start = std::chrono::steady_clock::now();
    // No options are passed, so the default limit of 300 million pixels applies; 40000 x 40000 is
    // 1.6 billion.
    try {
        Bitmap::FromMemory(png.data(), png.size());
        ADD_FAILURE() << "a page of 1.6 gigapixels was decoded";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ("page of 40000 x 40000 pixels is over the limit of 300000000 pixels", e.what());
    }
    // The time and memory bounds show that the refusal came before decoding: the page at one byte
    // a pixel would take about 1.6 GB, eight times what is allowed here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_LT(PeakMegabytes(), 200);
}

// ------------------------------------------------------------ pixel limits

TEST(FileDecoding, EveryFormatIsRefusedOverThePixelLimit) {
    // 30 x 20 is 600 pixels, which the limits below are built around: 599 must refuse the page and
    // 600 must let it pass, so the limit itself is still allowed.
    OneBitImage picture(30, 20);
    picture.FillRect(2, 2, 5, 5, true);
    const Encoding kinds[] = {Encoding::Png1,  Encoding::PngGrey8, Encoding::PngPalette, Encoding::Jpeg,
                              Encoding::TiffG4, Encoding::TiffLzw, Encoding::Bmp1,      Encoding::Pnm,
                              Encoding::Gif,    Encoding::WebP};
    for (Encoding kind : kinds) {
        const std::string name = readertest::EncodingName(kind);
        const std::vector<uint8_t> bytes = Encode(picture, kind);
        if (bytes.empty()) continue;  // a format this Leptonica does not write
        DecodeOptions tight;
        tight.MaxPixels = 599;
        try {
            Bitmap::FromMemory(bytes.data(), bytes.size(), tight);
            ADD_FAILURE() << name << " read over the limit";
        } catch (const ArgumentException& e) {
            EXPECT_STREQ("page of 30 x 20 pixels is over the limit of 599 pixels", e.what()) << name;
        }
        // 0 switches the limit off, so it must read the page just as the exact limit of 600 does.
        for (int64_t limit : {int64_t{600}, int64_t{0}}) {
            DecodeOptions options;
            options.MaxPixels = limit;
            EXPECT_EQ(30, Bitmap::FromMemory(bytes.data(), bytes.size(), options).Width()) << name << " " << limit;
        }
    }
}

// --------------------------------------------------------------- TIFF pages

// An uncompressed TIFF written by hand with its directory before its strip
// (little-endian; one strip; grey or RGB, 8 bits a sample).
std::vector<uint8_t> HandTiff(uint16_t width, uint16_t height, uint16_t samples, const std::vector<uint8_t>& pixels) {
    // Little-endian mark, the number 42 and the offset of the directory, which follows at once at
    // byte 8.
    std::vector<uint8_t> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&t](uint16_t v) {
        t.push_back(static_cast<uint8_t>(v));
        t.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&t](uint32_t v) {
        for (int s = 0; s < 32; s += 8) t.push_back(static_cast<uint8_t>(v >> s));
    };
    const uint16_t entries = 10;
    // Header 8, entry count 2, ten entries of 12 bytes and the next-directory offset of 4 put the
    // bits per sample at 134 and the strip at 142. Both offsets depend on entries being the number
    // actually written below.
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    const uint32_t stripAt = bitsAt + 8;
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        // Type 3 is a 16-bit value; a single one sits in the first two bytes of the 4-byte field.
        // Three of them, as for the bits of RGB, do not fit, so the field then holds the offset of
        // the values.
        if (type == 3 && count == 1) {
            put16(static_cast<uint16_t>(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    // Entries go out in ascending order of their tags, as TIFF requires, so a new one has to be
    // put in its place in that order and counted in entries.
    put16(entries);
    entry(256, 3, 1, width);
    entry(257, 3, 1, height);
    entry(258, 3, samples, samples == 1 ? 8 : bitsAt);
    entry(259, 3, 1, 1);                   // no compression
    entry(262, 3, 1, samples == 1 ? 1 : 2);  // min-is-black grey, or RGB
    entry(273, 4, 1, stripAt);
    entry(277, 3, 1, samples);
    entry(278, 3, 1, height);
    entry(279, 4, 1, static_cast<uint32_t>(pixels.size()));
    entry(284, 3, 1, 1);  // contiguous samples
    put32(0);             // no next directory
    // Written for grey too, where no entry points at it, so that the strip starts at stripAt in
    // both cases.
    for (int i = 0; i < 4; ++i) put16(8);  // bits per sample of RGB (3 used), padded
    t.insert(t.end(), pixels.begin(), pixels.end());
    return t;
}

TEST(FileDecoding, TruncatedTiffStripsAreAPageError) {
    // The directory comes before the strip, so a file cut in half still has it whole: for grey 671
    // of 1342 bytes remain and the strip starts at 142. What is missing is pixel data alone.
    const uint16_t w = 40, h = 30;
    for (uint16_t samples : {uint16_t{1}, uint16_t{3}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * samples);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
        const std::vector<uint8_t> whole = HandTiff(w, h, samples, pixels);
        Bitmap bmp = Bitmap::FromMemory(whole.data(), whole.size());
        const Color c = bmp.GetPixel(5, 2);
        // Row 2, pixel 5 is sample 85 in grey and starts at byte 255 in RGB. For grey the two
        // checks below look at the same byte, for RGB at the first and the third channel.
        const size_t at = (2u * w + 5u) * samples;
        EXPECT_EQ(pixels[at], c.R) << samples;
        EXPECT_EQ(pixels[at + samples - 1], c.B) << samples;

        const std::vector<uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
        try {
            Bitmap::FromMemory(half.data(), half.size());
            ADD_FAILURE() << "a TIFF cut in half read as valid, samples " << samples;
        } catch (const ArgumentException& e) {
            EXPECT_STREQ("page 1 cannot be decoded: the strips reach beyond the file", e.what()) << samples;
        }
    }
}

// Writes pages of 8 x 8 pixels with libtiff, page n showing n in binary
// along its top rows.
std::vector<uint8_t> NumberedPagesTiff(const std::string& path, int pages) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(nullptr, tiff);
    for (int n = 0; n < pages; ++n) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 8);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        // Makes a set bit black, which PageNumber relies on when it counts black pixels as ones.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // All 8 rows go into one strip, so the directory holds the strip offset itself rather than
        // a pointer to a list; SpoilStrip overwrites it there.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, n, pages);
        // The high byte is row 0 and the low byte row 1: page 4999 is 0x1387 and gives the rows
        // 0x13 and 0x87.
        uint8_t rows[8] = {static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 0, 0, 0, 0, 0, 0};
        for (uint32_t r = 0; r < 8; ++r) TIFFWriteScanline(tiff, &rows[r], r, 0);
        // Closes this page and begins a new directory, which is why all the fields are set again
        // for each page.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return readertest::ReadFile(path);
}

int PageNumber(const Bitmap& bmp) {
    // Reads 16 pixels, leftmost and topmost first, each doubling the number so far. For page 17
    // row 0 is white and row 1 reads 00010001, which gives 17.
    int n = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) n = n * 2 + (bmp.GetPixel(x, y) == Color::Black() ? 1 : 0);
    return n;
}

TEST(FileDecoding, ManyTiffPagesComeOutInOrder) {
    readertest::TempDir dir;
    const int pages = 5000;
    const std::vector<uint8_t> tiff = NumberedPagesTiff(dir.Path("pages.tif"), pages);
    const auto start = std::chrono::steady_clock::now();
    Bitmap bmp = Bitmap::FromMemory(tiff.data(), tiff.size());
    ASSERT_EQ(pages, bmp.GetFrameCount(FrameDimension::Page));
    for (int n = 0; n < pages; ++n) {
        bmp.SelectActiveFrame(FrameDimension::Page, n);
        ASSERT_EQ(n, PageNumber(bmp)) << "page " << n + 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Put into the test report and not checked. The time covers the opening as well as the move to
    // each page with its 16 pixel reads.
    RecordProperty("seconds_for_5000_pages", std::to_string(seconds));
    // Back to an earlier page, from its own directory.
    bmp.SelectActiveFrame(FrameDimension::Page, 17);
    EXPECT_EQ(17, PageNumber(bmp));
}

// Places the strip of page index of the numbered pages written to path
// (tiff holds its bytes) beyond the end of the file: its directory found with
// libtiff, its strip offset changed by hand.
void SpoilStrip(const std::string& path, std::vector<uint8_t>& tiff, int index) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(nullptr, t);
    // libtiff counts directories from 0, like the page index of the bitmap; the error messages
    // count pages from 1.
    ASSERT_TRUE(TIFFSetDirectory(t, static_cast<tdir_t>(index)));
    const uint64_t dirOffset = TIFFCurrentDirOffset(t);
    TIFFClose(t);
    uint16_t entries = 0;
    // A directory is a 2-byte count and then entries of 12 bytes: tag, type, count and, at offset
    // 8, the value. The plain copies read them in the machine's byte order, the one libtiff wrote
    // the file in by default.
    std::memcpy(&entries, &tiff[dirOffset], 2);
    for (uint16_t e = 0; e < entries; ++e) {
        uint8_t* p = &tiff[dirOffset + 2 + 12u * e];
        uint16_t tag = 0, type = 0;
        std::memcpy(&tag, p, 2);
        std::memcpy(&type, p + 2, 2);
        if (tag == TIFFTAG_STRIPOFFSETS) {
            // The new offset is written as 4 bytes, which suits this type alone. The change is
            // made in the bytes held in memory; the file at path stays as it was.
            ASSERT_EQ(TIFF_LONG, type);
            const uint32_t beyond = static_cast<uint32_t>(tiff.size()) + 100;
            std::memcpy(p + 8, &beyond, 4);
        }
    }
}

TEST(FileDecoding, APageThatCannotBeDecodedLeavesTheCurrentPage) {
    readertest::TempDir dir;
    std::vector<uint8_t> tiff = NumberedPagesTiff(dir.Path("pages.tif"), 3);
    SpoilStrip(dir.Path("pages.tif"), tiff, 2);
    Bitmap bmp = Bitmap::FromMemory(tiff.data(), tiff.size());
    bmp.SelectActiveFrame(FrameDimension::Page, 1);
    try {
        bmp.SelectActiveFrame(FrameDimension::Page, 2);
        ADD_FAILURE() << "page 3 read with its strip beyond the file";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ("page 3 cannot be decoded: the strips reach beyond the file", e.what());
    }
    // The failed move must have no effect: page index 1 is still current, with its own pixels and
    // width.
    EXPECT_EQ(1, PageNumber(bmp));
    EXPECT_EQ(8, bmp.Width());
}

// The reason call throws with; "no error" when it throws none.
template <class Call>
std::string Reason(Call call) {
    // Other exception types pass through and fail the test. The text is returned as a string of
    // its own, since what() points into the exception, which is gone after the handler.
    try {
        call();
    } catch (const ArgumentException& e) {
        return e.what();
    }
    return "no error";
}

// The first page of several that is over the pixel limit or damaged is an
// error of that page, given whenever it is asked for: the file still opens
// and its other pages decode. (A single page is the whole file, and is
// refused when the file is opened.)
TEST(FileDecoding, AFirstPageThatCannotBeDecodedLeavesTheOtherPages) {
    readertest::TempDir dir;
    const OneBitImage big = readertest::Canvas(600, 200, {{readertest::Code39("BIG1"), 10, 10}});
    const OneBitImage small = readertest::Code39("SMALL2");
    // The limit used below is 119999, one pixel under the 600 x 200 of the first page. The second
    // page has to fit it, or neither page would decode.
    ASSERT_LT(int64_t{small.width()} * small.height(), 600 * 200);
    readertest::WriteMultiPageTiff(dir.Path("big-first.tif"), {big, small});
    std::vector<uint8_t> spoilt = NumberedPagesTiff(dir.Path("numbered.tif"), 2);
    SpoilStrip(dir.Path("numbered.tif"), spoilt, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // 0 means no limit, so that the damaged page fails by its strip alone.
        int64_t maxPixels;
        std::string reason;
        int32_t secondWidth;
    };
    std::vector<Case> cases = {
        {"TIFF, page 1 over the limit", readertest::ReadFile(dir.Path("big-first.tif")), 600 * 200 - 1,
         "page of 600 x 200 pixels is over the limit of 119999 pixels", small.width()},
        {"TIFF, page 1 damaged", spoilt, 0, "page 1 cannot be decoded: the strips reach beyond the file", 8},
    };
    // At 72 dpi a PDF point is one pixel, so the sizes expected here are those of the pictures
    // themselves. The message names the resolution as well, unlike the one for TIFF.
    if (detail::PdfSupported()) {
        cases.push_back({"PDF at 72 dpi, page 1 over the limit", readertest::MakePdf({{big, ""}, {small, ""}}),
                         600 * 200 - 1, "page of 600 x 200 pixels at 72 dpi is over the limit of 119999 pixels",
                         small.width()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.MaxPixels = c.maxPixels;
        options.PdfDpi = 72;
        // Must not throw although page 1 is bad. The error is kept for the calls that need that
        // page, and each of the three below has to give the same reason.
        Bitmap bmp = Bitmap::FromMemory(c.bytes.data(), c.bytes.size(), options);
        ASSERT_EQ(2, bmp.GetFrameCount(FrameDimension::Page));
        EXPECT_EQ(c.reason, Reason([&] { bmp.Width(); }));
        EXPECT_EQ(c.reason, Reason([&] { bmp.Clone(); }));
        EXPECT_EQ(c.reason, Reason([&] { bmp.SelectActiveFrame(FrameDimension::Page, 0); }));
        bmp.SelectActiveFrame(FrameDimension::Page, 1);
        EXPECT_EQ(c.secondWidth, bmp.Width());
        // Asked for again, page 1 gives its reason and page 2 stays current.
        EXPECT_EQ(c.reason, Reason([&] { bmp.SelectActiveFrame(FrameDimension::Page, 0); }));
        EXPECT_EQ(c.secondWidth, bmp.Width());
    }
}

// ------------------------------------------------------ other file errors

TEST(FileDecoding, FileErrorsNameTheFileOnce) {
    readertest::TempDir dir;
    const std::string empty = dir.Path("empty.png");
    readertest::WriteFile(empty, {});
    try {
        Bitmap bmp(empty);
        ADD_FAILURE() << "an empty file read";
    } catch (const ArgumentException& e) {
        // The whole text is compared, so a path put in front a second time would fail.
        EXPECT_EQ(empty + ": the file is empty", std::string(e.what()));
    }
    // A PDF without any pages is enough here, since a build without PDF support must refuse it by
    // its kind. A build with support skips this part.
    const std::string pdf = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
    if (!detail::PdfSupported()) {
        try {
            Bitmap::FromMemory(pdf.data(), pdf.size());
            ADD_FAILURE() << "a PDF read by a build without PDF support";
        } catch (const ArgumentException& e) {
            EXPECT_STREQ("PDF files are not supported by this build", e.what());
        }
    }
}

// --------------------------------------------------------- 8-bit grey locks

// The grey lock of a region against the page's own colours: grey levels as
// they are, colours as the mean of the three channels of the 24-bit lock
// (alpha laid over white), one bit as 0 and 255.
void ExpectGreyLock(Bitmap& bmp, const Rectangle& rect, const std::string& what) {
    BitmapData bgr = bmp.LockBits(rect, ImageLockMode::ReadOnly, PixelFormat::Format24bppRgb);
    std::vector<uint8_t> expected;
    for (int y = 0; y < rect.Height; ++y)
        for (int x = 0; x < rect.Width; ++x) {
            // Scan0 points at the first pixel of the locked region, so x and y count from its
            // corner, while GetPixel further down takes page coordinates.
            const uint8_t* p = static_cast<const uint8_t*>(bgr.Scan0) + static_cast<size_t>(y) * bgr.Stride + 3 * x;
            // The division cuts off the fraction: channels 10, 20 and 31 sum to 61 and give 20.
            // Three equal channels give their own level exactly.
            expected.push_back(static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3));
        }
    bmp.UnlockBits(bgr);
    BitmapData grey = bmp.LockBits(rect, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
    // Rows are as wide as the region, not the page, rounded up to 4 bytes: 45 pixels give 48, and
    // a single one gives 4.
    EXPECT_EQ((rect.Width + 3) / 4 * 4, grey.Stride) << what;
    EXPECT_EQ(PixelFormat::Format8bppGray, grey.PixelFormat) << what;
    // Differences are counted and reported once, so that a wrong page does not flood the log with
    // a message per pixel.
    int wrong = 0;
    for (int y = 0; y < rect.Height; ++y)
        for (int x = 0; x < rect.Width; ++x) {
            const uint8_t v = static_cast<const uint8_t*>(grey.Scan0)[static_cast<size_t>(y) * grey.Stride + x];
            if (v != expected[static_cast<size_t>(y) * rect.Width + x]) ++wrong;
            const Color c = bmp.GetPixel(rect.X + x, rect.Y + y);
            // A second check that does not depend on the 24-bit lock: a grey pixel must keep its
            // level. 32-bit pages are left out, as their alpha is laid over white in the lock and
            // the result may differ from the pixel's own channels.
            if (c.R == c.G && c.G == c.B && bmp.PixelFormat() != PixelFormat::Format32bppArgb && v != c.R) ++wrong;
        }
    bmp.UnlockBits(grey);
    EXPECT_EQ(0, wrong) << what;
}

TEST(FileDecoding, GreyLocksGiveTheLevelsOfEveryKindOfPage) {
    // 45 one-bit pixels are one 32-bit word and 13 bits more. The shapes include a line one pixel
    // wide at 20 and a bar from 33, just inside the second word, so a shift by one pixel shows.
    OneBitImage picture(45, 17);
    picture.FillRect(3, 2, 9, 11, true);
    picture.FillRect(20, 0, 1, 17, true);
    picture.FillRect(33, 4, 3, 9, true);
    const Encoding kinds[] = {Encoding::Png1, Encoding::PngGrey8, Encoding::PngPalette, Encoding::PngRgba32,
                              Encoding::Jpeg, Encoding::TiffLzw, Encoding::Gif};
    // Whole bytes and words of one-bit rows and parts of them.
    const Rectangle rects[] = {{0, 0, 45, 17}, {4, 1, 30, 9}, {3, 5, 1, 1}, {1, 0, 44, 17},
                               {8, 2, 37, 13}, {24, 0, 21, 17}, {32, 3, 6, 8}};
    for (Encoding kind : kinds) {
        const std::vector<uint8_t> bytes = Encode(picture, kind);
        if (bytes.empty()) continue;
        Bitmap bmp = Bitmap::FromMemory(bytes.data(), bytes.size());
        for (const Rectangle& r : rects)
            ExpectGreyLock(bmp, r, readertest::EncodingName(kind) + " at " + std::to_string(r.X) + "," + std::to_string(r.Y));
    }
    // Grey pages of every level made pixel by pixel, and colours of every
    // transparency.
    Bitmap levels(256, 3, PixelFormat::Format8bppIndexed);
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<uint8_t>(x);
        // Row 1 alone carries the 256 levels, each at the column of its own number.
        levels.SetPixel(x, 1, Color::FromRgb(v, v, v));
    }
    ExpectGreyLock(levels, {0, 0, 256, 3}, "grey levels");
    ExpectGreyLock(levels, {5, 1, 200, 1}, "grey levels, unaligned");
    // Colour pages of widths that end inside the steps of four and eight
    // pixels: the 24-bit lock gives each pixel's channels, the grey lock their mean.
    for (int width : {37, 64, 3}) {
        // 37 pixels leave a rest after steps of four and of eight, 64 leave none, and 3 are fewer
        // than a single step.
        Bitmap colours(width, 5, PixelFormat::Format24bppRgb);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x)
                colours.SetPixel(x, y, Color::FromRgb(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(255 - x * 11),
                                                      static_cast<uint8_t>(x * y * 29)));
        BitmapData bgr = colours.LockBits({0, 0, width, 5}, ImageLockMode::ReadOnly, PixelFormat::Format24bppRgb);
        int wrong = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(bgr.Scan0) + static_cast<size_t>(y) * bgr.Stride + 3 * x;
                const Color c = colours.GetPixel(x, y);
                // The 24-bit lock stores blue first, then green and red.
                if (p[0] != c.B || p[1] != c.G || p[2] != c.R) ++wrong;
            }
        colours.UnlockBits(bgr);
        EXPECT_EQ(0, wrong) << "colours " << width << " wide";
        ExpectGreyLock(colours, {0, 0, width, 5}, "colours " + std::to_string(width) + " wide");
        // Starts one pixel in from the left and top and ends one short of the right edge. The
        // condition keeps the region at least one pixel wide; for a page 3 wide it is exactly one.
        if (width > 2) ExpectGreyLock(colours, {1, 1, width - 2, 3}, "colours, unaligned");
    }
    const std::vector<uint8_t> rgba = WritePng(kPngKinds[6], 70, 9);
    Bitmap alpha = Bitmap::FromMemory(rgba.data(), rgba.size());
    ExpectGreyLock(alpha, {0, 0, 70, 9}, "colour with alpha");
    ExpectGreyLock(alpha, {3, 2, 50, 7}, "colour with alpha, unaligned");
    // One bit as 0 and 255 exactly.
    Bitmap bits = readertest::ToBitmap(picture, PixelFormat::Format1bppIndexed);
    BitmapData data = bits.LockBits({0, 0, 45, 17}, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
    const auto* p = static_cast<const uint8_t*>(data.Scan0);
    // Pixel (3, 2) is the top left corner of the first rectangle, (2, 2) the white one beside it,
    // and (20, 16) the foot of the thin line in the last row.
    EXPECT_EQ(0, p[2 * data.Stride + 3]);
    EXPECT_EQ(255, p[2 * data.Stride + 2]);
    EXPECT_EQ(0, p[16 * data.Stride + 20]);
    bits.UnlockBits(data);
}

// The 24-bit lock of a page with alpha, whole or a part of it, is
// Leptonica's own blend of libpng's page over white, and the grey lock the
// mean of its channels.
TEST(FileDecoding, ColourLocksLayAlphaOverWhiteAsLeptonicaDoes) {
    for (const char* name : {"RGBA", "grey and alpha", "palette with transparency", "RGB with transparency"}) {
        const PngKind* kind = std::find_if(std::begin(kPngKinds), std::end(kPngKinds),
                                           [&](const PngKind& k) { return std::strcmp(k.name, name) == 0; });
        ASSERT_NE(std::end(kPngKinds), kind) << name;
        const std::vector<uint8_t> png = WritePng(*kind, 301, 23);
        detail::PixPtr page(detail::DecodePngSilently(png.data(), png.size()));
        ASSERT_TRUE(page) << name;
        ASSERT_EQ(4, pixGetSpp(page.get())) << name;
        detail::PixPtr blended(pixAlphaBlendUniform(page.get(), 0xffffff00));
        ASSERT_TRUE(blended) << name;
        Bitmap bmp = Bitmap::FromMemory(png.data(), png.size());
        for (const Rectangle& part : {Rectangle{0, 0, 301, 23}, Rectangle{7, 3, 250, 17}}) {
            BitmapData bgr = bmp.LockBits(part, ImageLockMode::ReadOnly, PixelFormat::Format24bppRgb);
            int wrong = 0;
            for (int y = 0; y < part.Height; ++y)
                for (int x = 0; x < part.Width; ++x) {
                    const uint8_t* p = static_cast<const uint8_t*>(bgr.Scan0) + static_cast<size_t>(y) * bgr.Stride + 3 * x;
                    l_int32 r = 0, g = 0, b = 0;
                    pixGetRGBPixel(blended.get(), part.X + x, part.Y + y, &r, &g, &b);
                    if (p[0] != b || p[1] != g || p[2] != r) ++wrong;
                }
            bmp.UnlockBits(bgr);
            EXPECT_EQ(0, wrong) << name << " at " << part.X << "," << part.Y;
            ExpectGreyLock(bmp, part, name);
        }
    }
}

// A grey PNG's first grey lock of the whole page is the decoder's own rows:
// pixels set before it show in it, pixels set while it is held show in the
// next lock, and every lock gives what the first gave.
TEST(FileDecoding, GreyLocksShowThePixelsSetOnThePage) {
    // 23 is no multiple of 4, so each grey row also has a padding byte, which the comparison of
    // whole rows at the end includes.
    OneBitImage picture(23, 9);
    picture.FillRect(10, 0, 4, 9, true);
    const std::vector<uint8_t> bytes = Encode(picture, Encoding::PngGrey8);
    ASSERT_FALSE(bytes.empty());
    auto level = [](const BitmapData& data, int x, int y) {
        return static_cast<const uint8_t*>(data.Scan0)[static_cast<size_t>(y) * data.Stride + x];
    };
    const Rectangle page{0, 0, 23, 9};

    Bitmap before = Bitmap::FromMemory(bytes.data(), bytes.size());
    // Set before any lock is taken, so a lock that handed out the decoder's rows unchanged would
    // still show white here.
    before.SetPixel(2, 3, Color::Black());
    BitmapData first = before.LockBits(page, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
    EXPECT_EQ(0, level(first, 2, 3));
    EXPECT_EQ(255, level(first, 3, 3));
    before.UnlockBits(first);

    Bitmap during = Bitmap::FromMemory(bytes.data(), bytes.size());
    first = during.LockBits(page, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
    // Copied while the lock is held and before the page is changed, padding included; first.Scan0
    // is not to be read after the unlock.
    const std::vector<uint8_t> rows(static_cast<const uint8_t*>(first.Scan0),
                                    static_cast<const uint8_t*>(first.Scan0) + static_cast<size_t>(first.Stride) * 9);
    const int32_t stride = first.Stride;
    EXPECT_EQ(0, level(first, 11, 4));
    during.SetPixel(5, 1, Color::Black());
    during.UnlockBits(first);
    BitmapData again = during.LockBits(page, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
    ASSERT_EQ(stride, again.Stride);
    EXPECT_EQ(0, level(again, 5, 1));
    // The saved rows still have white at (5, 1), which shows that the black in the second lock
    // comes from SetPixel and not from the file.
    EXPECT_EQ(255, rows[static_cast<size_t>(stride) + 5]);
    during.UnlockBits(again);
    // Puts the page back as it was read, so the third lock must equal the first byte for byte,
    // whichever way its rows were made.
    during.SetPixel(5, 1, Color::White());
    again = during.LockBits(page, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
    EXPECT_EQ(0, std::memcmp(rows.data(), again.Scan0, rows.size()));
    during.UnlockBits(again);
}

}  // namespace
