// SPDX-License-Identifier: Apache-2.0
// Fixtures of the reader tests: pictures written as image files by
// Leptonica, by zint, by a small hand-made TIFF writer and as vector PDFs.
#include "reader_fixtures.h"

#include <leptonica/allheaders.h>
#include <unistd.h>
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace readertest {

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::Color;
using VandrelBarcodeLib::Drawing::PixelFormat;

namespace {

struct PixFree {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using Pix = std::unique_ptr<PIX, PixFree>;

Pix OneBitPix(const OneBitImage& picture, int dpi) {
    Pix pix(pixCreate(picture.width(), picture.height(), 1));
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++)
            if (picture.Get(x, y)) pixSetPixel(pix.get(), x, y, 1);
    pixSetResolution(pix.get(), dpi, dpi);
    return pix;
}

// A colour picture: bars in one colour, background in another.
Pix ColourPix(const OneBitImage& picture, int dpi, Color bar, Color background, bool alpha) {
    Pix pix(pixCreate(picture.width(), picture.height(), 32));
    if (alpha) pixSetSpp(pix.get(), 4);
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++) {
            const Color c = picture.Get(x, y) ? bar : background;
            l_uint32 value = 0;
            composeRGBAPixel(c.R, c.G, c.B, 255, &value);
            pixSetPixel(pix.get(), x, y, value);
        }
    pixSetResolution(pix.get(), dpi, dpi);
    return pix;
}

std::vector<uint8_t> Bytes(PIX* pix, int format) {
    l_uint8* data = nullptr;
    size_t size = 0;
    l_ok rc = 1;
    if (format == IFF_JFIF_JPEG)
        rc = pixWriteMemJpeg(&data, &size, pix, 90, 0);
    else if (L_FORMAT_IS_TIFF(format))
        rc = pixWriteMemTiff(&data, &size, pix, format);
    else
        rc = pixWriteMem(&data, &size, pix, format);
    if (rc != 0 || data == nullptr) throw std::runtime_error("Leptonica could not encode the picture");
    std::vector<uint8_t> bytes(data, data + size);
    lept_free(data);
    return bytes;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Uncompressed bilevel TIFF with photometric BlackIsZero: a clear bit is black.
std::vector<uint8_t> MinIsBlackTiff(const OneBitImage& picture, int dpi) {
    const uint32_t w = static_cast<uint32_t>(picture.width());
    const uint32_t h = static_cast<uint32_t>(picture.height());
    const uint32_t rowBytes = (w + 7) / 8;
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t entries = 12;
    const uint32_t ifdSize = 2 + entries * 12 + 4;
    const uint32_t rationals = 8 + ifdSize;
    const uint32_t dataOffset = rationals + 16;
    const Entry ifd[entries] = {
        {256, 4, 1, w},           {257, 4, 1, h},          {258, 3, 1, 1},
        {259, 3, 1, 1},           {262, 3, 1, 1},          {273, 4, 1, dataOffset},
        {277, 3, 1, 1},           {278, 4, 1, h},          {279, 4, 1, rowBytes * h},
        {282, 5, 1, rationals},   {283, 5, 1, rationals + 8}, {296, 3, 1, 2},
    };
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, 8);
    Put16(out, entries);
    for (const Entry& e : ifd) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        Put32(out, e.value);
    }
    Put32(out, 0);
    for (int i = 0; i < 2; i++) {
        Put32(out, static_cast<uint32_t>(dpi));
        Put32(out, 1);
    }
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t b = 0; b < rowBytes; b++) {
            uint8_t byte = 0;
            for (uint32_t bit = 0; bit < 8; bit++) {
                const uint32_t x = b * 8 + bit;
                const bool black = x < w && picture.Get(static_cast<int>(x), static_cast<int>(y));
                if (!black) byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(byte);
        }
    return out;
}

// The bars of a symbol as filled rectangles: bar columns from its middle
// row, bar extent from the first bar's column.
std::string BarsAsVectors(const OneBitImage& symbol) {
    const int middle = symbol.height() / 2;
    int first = 0;
    while (first < symbol.width() && !symbol.Get(first, middle)) ++first;
    int top = 0, bottom = symbol.height() - 1;
    while (top < symbol.height() && !symbol.Get(first, top)) ++top;
    while (bottom > top && !symbol.Get(first, bottom)) --bottom;
    std::string content = "0 g\n";
    for (int x = 0; x < symbol.width();) {
        if (!symbol.Get(x, middle)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < symbol.width() && symbol.Get(end, middle)) ++end;
        content += std::to_string(x) + " " + std::to_string(symbol.height() - 1 - bottom) + " " +
                   std::to_string(end - x) + " " + std::to_string(bottom - top + 1) + " re\n";
        x = end;
    }
    return content + "f\n";
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/reader_test_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    dir_ = buffer.data();
}

TempDir::~TempDir() {
    const std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
}

std::string EncodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Png1: return "bilevel PNG";
    case Encoding::Png1Inverted: return "bilevel PNG, black-first palette";
    case Encoding::PngGrey8: return "8-bit grey PNG";
    case Encoding::PngPalette: return "8-bit palette PNG";
    case Encoding::PngRgba32: return "32-bit RGBA PNG";
    case Encoding::Jpeg: return "colour JPEG";
    case Encoding::TiffG4: return "G4 TIFF";
    case Encoding::TiffLzw: return "8-bit grey LZW TIFF";
    case Encoding::TiffMinIsBlack: return "min-is-black bilevel TIFF";
    case Encoding::Bmp1: return "bilevel BMP";
    case Encoding::Pnm: return "PBM";
    case Encoding::Gif: return "GIF";
    case Encoding::WebP: return "WebP";
    }
    return "?";
}

std::vector<uint8_t> Encode(const OneBitImage& picture, Encoding encoding, int dpi) {
    Pix one = OneBitPix(picture, dpi);
    switch (encoding) {
    case Encoding::Png1: return Bytes(one.get(), IFF_PNG);
    case Encoding::Png1Inverted: {
        pixInvert(one.get(), one.get());
        PIXCMAP* cmap = pixcmapCreate(1);
        pixcmapAddColor(cmap, 0, 0, 0);
        pixcmapAddColor(cmap, 255, 255, 255);
        pixSetColormap(one.get(), cmap);
        return Bytes(one.get(), IFF_PNG);
    }
    case Encoding::PngGrey8: {
        Pix grey(pixConvert1To8(nullptr, one.get(), 255, 0));
        return Bytes(grey.get(), IFF_PNG);
    }
    case Encoding::PngPalette: {
        Pix mapped(pixCreate(picture.width(), picture.height(), 8));
        PIXCMAP* cmap = pixcmapCreate(8);
        pixcmapAddColor(cmap, 255, 255, 200);
        pixcmapAddColor(cmap, 200, 30, 30);
        pixcmapAddColor(cmap, 0, 0, 110);
        pixSetColormap(mapped.get(), cmap);
        for (int y = 0; y < picture.height(); y++)
            for (int x = 0; x < picture.width(); x++) pixSetPixel(mapped.get(), x, y, picture.Get(x, y) ? 2 : 0);
        pixSetResolution(mapped.get(), dpi, dpi);
        return Bytes(mapped.get(), IFF_PNG);
    }
    case Encoding::PngRgba32: {
        Pix rgba = ColourPix(picture, dpi, Color::FromRgb(20, 40, 60), Color::FromRgb(250, 250, 240), true);
        return Bytes(rgba.get(), IFF_PNG);
    }
    case Encoding::Jpeg: {
        Pix rgb = ColourPix(picture, dpi, Color::FromRgb(110, 0, 0), Color::White(), false);
        return Bytes(rgb.get(), IFF_JFIF_JPEG);
    }
    case Encoding::TiffG4: return Bytes(one.get(), IFF_TIFF_G4);
    case Encoding::TiffLzw: {
        Pix grey(pixConvert1To8(nullptr, one.get(), 255, 0));
        pixSetResolution(grey.get(), dpi, dpi);
        return Bytes(grey.get(), IFF_TIFF_LZW);
    }
    case Encoding::TiffMinIsBlack: return MinIsBlackTiff(picture, dpi);
    case Encoding::Bmp1: return Bytes(one.get(), IFF_BMP);
    case Encoding::Pnm: return Bytes(one.get(), IFF_PNM);
    case Encoding::Gif: return Bytes(one.get(), IFF_GIF);
    case Encoding::WebP: {
        Pix rgb(pixConvertTo32(one.get()));
        l_uint8* data = nullptr;
        size_t size = 0;
        if (pixWriteMemWebP(&data, &size, rgb.get(), 100, 1) != 0 || data == nullptr)
            throw std::runtime_error("Leptonica could not write WebP");
        std::vector<uint8_t> bytes(data, data + size);
        lept_free(data);
        return bytes;
    }
    }
    throw std::runtime_error("unknown encoding");
}

void WriteMultiPageTiff(const std::string& path, const std::vector<OneBitImage>& pages, int dpi) {
    for (size_t i = 0; i < pages.size(); i++) {
        Pix page = OneBitPix(pages[i], dpi);
        if (pixWriteTiff(path.c_str(), page.get(), IFF_TIFF_G4, i == 0 ? "w" : "a") != 0)
            throw std::runtime_error("cannot write " + path);
    }
}

bool ZintFile(const std::string& path, const std::string& data) {
    zint_symbol* sym = ZBarcode_Create();
    if (sym == nullptr) return false;
    sym->symbology = BARCODE_CODE39;
    sym->scale = 1.5f;  // 3 pixels per module
    sym->height = 20.0f;
    sym->whitespace_width = 12;
    sym->whitespace_height = 6;
    sym->show_hrt = 0;
    std::snprintf(sym->outfile, sizeof sym->outfile, "%s", path.c_str());
    const int rc = ZBarcode_Encode_and_Print(sym, reinterpret_cast<const unsigned char*>(data.data()),
                                             static_cast<int>(data.size()), 0);
    ZBarcode_Delete(sym);
    return rc < ZINT_ERROR;
}

void SpoilTiffPage(std::vector<uint8_t>& tiff, int index) {
    auto u16 = [&tiff](size_t at) { return static_cast<uint32_t>(tiff.at(at) | tiff.at(at + 1) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (tiff.size() < 8 || tiff[0] != 'I' || tiff[1] != 'I') throw std::runtime_error("not a little-endian TIFF");
    size_t dir = u32(4);
    for (int n = 0; n < index; ++n) dir = u32(dir + 2 + 12 * size_t{u16(dir)});
    const uint32_t beyond = static_cast<uint32_t>(tiff.size()) + 100;
    for (uint32_t e = 0; e < u16(dir); ++e) {
        const size_t entry = dir + 2 + 12 * size_t{e};
        // StripOffsets, one LONG held in the entry itself.
        if (u16(entry) == 273 && u16(entry + 2) == 4 && u32(entry + 4) == 1) {
            for (int b = 0; b < 4; ++b) tiff.at(entry + 8 + b) = static_cast<uint8_t>(beyond >> (8 * b));
            return;
        }
    }
    throw std::runtime_error("page " + std::to_string(index) + " has no single strip");
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> MakePdf(const std::vector<PdfPage>& pages) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        const size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        const std::string content = BarsAsVectors(pages[i].symbol);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(pages[i].symbol.width()) +
                          " " + std::to_string(pages[i].symbol.height()) + "] /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return std::vector<uint8_t>(file.begin(), file.end());
}

OneBitImage Code39(const std::string& data, int rotate) {
    testsupport::ZintSymbol symbol;
    symbol.symbology = BARCODE_CODE39;
    symbol.data = data;
    symbol.module_px = 3;
    symbol.height_px = 90;
    symbol.quiet_px = 40;
    symbol.rotate = rotate;
    std::string error;
    OneBitImage picture = testsupport::RenderZint(symbol, &error);
    if (picture.width() == 0) throw std::runtime_error("zint: " + error);
    return picture;
}

OneBitImage Canvas(int width, int height, const std::vector<Placement>& placements) {
    OneBitImage canvas(width, height);
    for (const Placement& p : placements)
        for (int y = 0; y < p.picture.height(); y++)
            for (int x = 0; x < p.picture.width(); x++)
                if (p.picture.Get(x, y)) canvas.Set(p.x + x, p.y + y, true);
    return canvas;
}

Bitmap ToBitmap(const OneBitImage& picture, PixelFormat format, float dpi) {
    Bitmap bmp(picture.width(), picture.height(), format);
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++)
            if (picture.Get(x, y)) bmp.SetPixel(x, y, Color::Black());
    bmp.SetResolution(dpi, dpi);
    return bmp;
}

VandrelBarcodeLib::Drawing::Rectangle BlackBox(const OneBitImage& picture) {
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++)
            if (picture.Get(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    if (right < 0) return {};
    return {left, top, right - left, bottom - top};
}

bool LiesOn(const VandrelBarcodeLib::Drawing::Rectangle& picture, int32_t direction,
            const VandrelBarcodeLib::Drawing::Rectangle& box) {
    const int slack = 2;
    auto spans = [&](int a0, int a1, int b0, int b1) { return std::abs(a0 - b0) <= slack && std::abs(a1 - b1) <= slack; };
    auto inside = [&](int a0, int a1, int b0, int b1) { return a0 >= b0 - slack && a1 <= b1 + slack; };
    const bool alongRows = direction == 1 || direction == 4;
    if (alongRows)
        return spans(picture.Left(), picture.Right(), box.Left(), box.Right()) &&
               inside(picture.Top(), picture.Bottom(), box.Top(), box.Bottom());
    return spans(picture.Top(), picture.Bottom(), box.Top(), box.Bottom()) &&
           inside(picture.Left(), picture.Right(), box.Left(), box.Right());
}

std::vector<Read> Results(const BarcodeReader& reader, int32_t count) {
    std::vector<Read> reads;
    for (int32_t n = 1; n <= count; n++)
        reads.push_back({reader.GetBarString(n), reader.GetBarStringType(n), reader.GetBarStringRect(n),
                         reader.GetBarStringPictureRect(n), reader.GetBarStringDirection(n), reader.GetBarStringPage(n)});
    return reads;
}

std::string Describe(const std::vector<Read>& reads) {
    std::ostringstream out;
    out << reads.size() << " result(s)";
    for (const Read& r : reads)
        out << "\n  \"" << r.text << "\" " << r.type << " page " << r.page << " dir " << r.direction << " rect ("
            << r.rect.X << "," << r.rect.Y << " " << r.rect.Width << "x" << r.rect.Height << ") picture ("
            << r.picture.X << "," << r.picture.Y << " " << r.picture.Width << "x" << r.picture.Height << ")";
    return out.str();
}

TraceCapture::TraceCapture(BarcodeReader& reader, const std::string& path) : reader_(reader), path_(path) {
    std::remove(path_.c_str());
    KZSetParameter(reader_.EngineSession(), KZ_LOG_FILE, const_cast<char*>(path_.c_str()));
}

TraceCapture::~TraceCapture() {
    char empty[] = "";
    KZSetParameter(reader_.EngineSession(), KZ_LOG_FILE, empty);
}

std::string TraceCapture::Text() {
    char empty[] = "";
    KZSetParameter(reader_.EngineSession(), KZ_LOG_FILE, empty);
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace readertest
