// SPDX-License-Identifier: Apache-2.0
// Fixtures of the reader tests: zint symbols written as image files of many
// kinds (by Leptonica, by zint itself, or by hand for TIFF variants), a
// temporary directory, vector PDFs, bitmaps of a picture, and the results
// of a scan.
#ifndef READER_FIXTURES_H
#define READER_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "BarcodeReader.h"
#include "test_image.h"

namespace readertest {

using testsupport::OneBitImage;

// A directory under the system's temporary directory, removed with its files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// How a picture is stored in a file.
enum class Encoding {
    Png1,          // bilevel PNG
    Png1Inverted,  // bilevel PNG with a palette of black first (index 1 white)
    PngGrey8,      // 8-bit grey PNG
    PngPalette,    // 8-bit palette PNG: dark blue bars on pale yellow
    PngRgba32,     // 32-bit colour PNG with alpha
    Jpeg,          // colour JPEG: dark red bars on white
    TiffG4,        // bilevel CCITT G4 TIFF (min-is-white)
    TiffLzw,       // 8-bit grey LZW TIFF
    TiffMinIsBlack,// bilevel uncompressed TIFF, min-is-black, written by hand
    Bmp1,          // bilevel BMP
    Pnm,           // bilevel PBM
    Gif,           // palette GIF
    WebP,          // lossless WebP
};
std::string EncodingName(Encoding encoding);

// The bytes of a file holding the picture at dpi dots per inch.
std::vector<uint8_t> Encode(const OneBitImage& picture, Encoding encoding, int dpi = 300);
// Writes a multi-page TIFF, one bilevel G4 page per picture.
void WriteMultiPageTiff(const std::string& path, const std::vector<OneBitImage>& pages, int dpi = 300);
// A file written by zint itself (extension png, tif, bmp or gif), Code 39.
bool ZintFile(const std::string& path, const std::string& data);

// Damages page index (from 0) of a little-endian TIFF with one strip a page:
// its strip is moved beyond the end of the file, so that the page cannot be
// decoded while its directory, and every other page, still read.
void SpoilTiffPage(std::vector<uint8_t>& tiff, int index);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A page of a PDF written by MakePdf: the symbol's bars drawn as filled
// rectangles on a page of one point per pixel of the symbol.
struct PdfPage {
    OneBitImage symbol;
    std::string text;  // what the symbol reads as
};

// A PDF file of one page per symbol, with a correct cross-reference table.
std::vector<uint8_t> MakePdf(const std::vector<PdfPage>& pages);

// A Code 39 symbol of zint, 3 pixels per module, with 40 pixels of margin.
OneBitImage Code39(const std::string& data, int rotate = 0);
// A white canvas with the pictures placed at the given corners.
struct Placement {
    OneBitImage picture;
    int x;
    int y;
};
OneBitImage Canvas(int width, int height, const std::vector<Placement>& placements);

// A bitmap of the picture in the given format at dpi.
VandrelBarcodeLib::Drawing::Bitmap ToBitmap(const OneBitImage& picture,
                                            VandrelBarcodeLib::Drawing::PixelFormat format, float dpi = 300.0f);

// Bounding box of the black pixels of a picture.
VandrelBarcodeLib::Drawing::Rectangle BlackBox(const OneBitImage& picture);
// True when a picture rectangle read in direction lies on the symbol's box:
// along the reading direction it spans the box (within 2 pixels), across it
// it lies inside the box (within 2 pixels).
bool LiesOn(const VandrelBarcodeLib::Drawing::Rectangle& picture, int32_t direction,
            const VandrelBarcodeLib::Drawing::Rectangle& box);

// One stored result, as the queries give it.
struct Read {
    std::string text;
    std::string type;
    VandrelBarcodeLib::Drawing::Rectangle rect;
    VandrelBarcodeLib::Drawing::Rectangle picture;
    int32_t direction = 0;
    int32_t page = 0;
};
std::vector<Read> Results(const VandrelBarcodeLib::BarcodeReader& reader, int32_t count);
std::string Describe(const std::vector<Read>& reads);

// The reader's trace log while a scan runs (the log file is closed after).
class TraceCapture {
public:
    TraceCapture(VandrelBarcodeLib::BarcodeReader& reader, const std::string& path);
    ~TraceCapture();
    std::string Text();

private:
    VandrelBarcodeLib::BarcodeReader& reader_;
    std::string path_;
};

}  // namespace readertest

#endif  // READER_FIXTURES_H
