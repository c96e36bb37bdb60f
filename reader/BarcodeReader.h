// SPDX-License-Identifier: Apache-2.0
// The reader class: reading options as public fields, scanning of image files,
// bitmaps, bitmap handles, packed DIBs and image files held in memory, and the
// list of results of the last scan, queried by a 1-based index.
#ifndef VANDREL_READER_BARCODE_READER_H
#define VANDREL_READER_BARCODE_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Drawing.h"
#include "GlobalMemory.h"
#include "barcode_engine.h"

namespace VandrelBarcodeLib {

// One stored result. The first eight fields are the public record; the
// last two describe the page the result was read on, for picture coordinates.
struct BARCODE_RESULTS {
    int32_t TopLeftX;
    int32_t TopLeftY;   // the smaller engine y (rows counted from the last row in memory)
    int32_t BotRightX;
    int32_t BotRightY;  // the larger engine y
    int32_t nPage;      // page number from 1
    int32_t nDirection; // direction bit in the reader's convention
    char* pBarCode;     // decoded text, owned by the record
    char* pBarCodeType; // type string, owned by the record
    int32_t nPageHeight;  // rows of the page as handed to the engine
    int32_t bBottomUp;    // 1 when the page's last row in memory is its top row
};

// Statuses of the scanning methods besides the engine's (-1 file not an
// image, -2 more than one plane, -4 memory exhausted). LastError says which.
constexpr int32_t kScanErrorFile = -1;           // file or page cannot be decoded
constexpr int32_t kScanErrorPlanes = -2;         // bitmap with more than one plane
constexpr int32_t kScanErrorMemory = -4;         // memory exhausted (also while copying pixels)
constexpr int32_t kScanErrorDibCompressed = -5;  // DIB compressed (RLE, JPEG, PNG, unknown)
constexpr int32_t kScanErrorDibColorMasks = -6;  // DIB with colour masks (bit fields)
constexpr int32_t kScanErrorDibOutOfBlock = -7;  // DIB header, colour table or rows beyond its block
constexpr int32_t kScanErrorDibHeader = -8;      // DIB header describes no image
// Page wider or taller than kEngineMaxSide pixels: the engine measures runs
// and positions in 16 bits, so it would report wrapped positions; it is not
// given such a page. With TryHarder on, the grey-level reader reads it alone.
constexpr int32_t kScanErrorPageSize = -9;
// DIB or bitmap of a depth the reader does not read (DIBs: other than 1, 4,
// 8, 16, 24 and 32 bits; bitmaps: an undefined pixel format).
constexpr int32_t kScanErrorDepth = -10;

// Largest width and height of a page the engine reads.
constexpr int32_t kEngineMaxSide = 65535;

class PageLock;  // the pixel lock of the page being read
namespace Luma {
struct DibPixels;  // the checked rows and colour table of a packed DIB
}

// Reads barcodes. Set the option fields, call a Scan method, then query the
// results by index from 1 to the count the scan returned. One object is used
// by one thread at a time; separate objects are independent.
class BarcodeReader {
public:
    // ---- Options: pushed into the engine at the start of every scan. ----
    // After construction they hold the engine's defaults. 16-bit options are
    // cut to their low 16 bits on the way in.
    int32_t LineJump;             // read every n-th line (9)
    int32_t MinOccurrence;        // least reads for the fall-back result (2)
    int32_t PrefOccurrence;       // reads that confirm a result (5)
    int32_t MultipleRead;         // 0 = stop at the first page and line with a result (0)
    int32_t NoiseReduction;       // noise-reduction run limit, 0 = off (0)
    int32_t Despeckle;            // noise reduction also fills short white runs (0)
    int32_t QuietZoneSize;        // quiet zone in pixels, 0 = resolution / 10 (0)
    int32_t SkewTolerance;        // 0 to 5: slanted lines read beside each line (0)
    int32_t PageNo;               // 0 = every page of a file, n = page n only (0)
    int32_t ReadCode39;           // (1)
    int32_t ReadCode128;          // (1)
    int32_t ReadCode25;           // interleaved 2 of 5 (1)
    int32_t ReadCode25ni;         // non-interleaved 2 of 5 (0)
    int32_t AllowDuplicateValues; // equal texts at different places kept apart (1)
    int32_t ReadEAN8;             // (1)
    int32_t ReadEAN13;            // (1)
    int32_t ReadUPCA;             // (0)
    int32_t ReadUPCE;             // (1)
    int32_t ReadCodabar;          // (1)
    int32_t ReadPatchCodes;       // (0)
    int32_t ShowCheckDigit;       // keep UPC/EAN check digits (0)
    int32_t Code39NeedStartStop;  // Code 39 needs '*' at both ends (1)
    int32_t UseOverSampling;      // three-row sampling of horizontal lines (0)
    int32_t ScanDirection;        // bits 1 rows left to right, 4 rows right to left,
                                  // 2 and 8 columns (see GetBarStringDirection) (15)
    int32_t ConvertUPCEToEAN13;   // form of UPC-E texts (1)
    int32_t MinLength;            // shortest accepted text (4)
    int32_t MaxLength;            // longest accepted text (99)
    int32_t ColorThreshold;       // black/white threshold of colour images (128)

    // ---- Options beyond the engine's. ----
    // TryHarder (0): 1 = a page on which the engine finds nothing is read again
    // by the grey-level reader, which measures bars on the grey levels rather
    // than on thresholded pixels (blur, low contrast, uneven light, pages over
    // kEngineMaxSide pixels); with MultipleRead on, both readers always run.
    // The results of both are merged: a symbol read by both (same type,
    // overlapping rectangles) is one result, at the engine's place and
    // direction, with the grey-level reader's text where the two differ (it
    // keeps the control characters that the engine writes as spaces). Its
    // results keep the reader's conventions (GetBarStringRect, direction bits,
    // bottom-up DIBs). The grey-level reader follows ReadCode39 ... ReadCodabar
    // (not ReadPatchCodes), ShowCheckDigit, ConvertUPCEToEAN13, ReadUPCA,
    // Code39NeedStartStop, MinLength, MaxLength, AllowDuplicateValues,
    // ScanDirection and the scan rectangle; it ignores the engine's tuning
    // options (LineJump, occurrences, noise reduction, ColorThreshold, ...).
    // Its non-interleaved 2 of 5 is typed "CODE25", as the engine types it.
    // When the grey-level reader runs out of memory, the engine's results stay
    // and LastError says so. With 0, every scan is the engine's alone.
    int32_t TryHarder;
    int64_t MaxPixels;            // pages of files over this many pixels are refused before
                                  // decoding (-1, LastError naming the size), 0 = no limit (300000000)
    int32_t PdfDpi;               // resolution PDF pages are rendered at (300)

    // Creates the engine session and the result list; the options read back
    // the session's defaults. Throws std::bad_alloc when memory runs out.
    BarcodeReader();
    // Releases the session and the result list.
    ~BarcodeReader();
    BarcodeReader(const BarcodeReader&) = delete;
    BarcodeReader& operator=(const BarcodeReader&) = delete;

    // ---- Scanning. Each scan first drops the results of the previous one. ----

    // Scans an image file: page PageNo only when it is not 0, else every page
    // in order, stopping after the first page that gave a result when
    // MultipleRead is 0. Returns the number of results stored over all pages
    // scanned, or -1 when the file or one of its pages cannot be decoded, or
    // PageNo names no page (the results of the pages before stay stored;
    // LastError says why). A page for which the engine fails (-2, -4), or that
    // it does not take (-9 over kEngineMaxSide pixels, -10 undefined pixel
    // format), stores nothing and the scan goes on, LastError naming it; when
    // no page stored a result, the scan returns the last -9 or -10. With
    // TryHarder on, a page over kEngineMaxSide is read by the grey-level reader.
    // MaxPixels and PdfDpi apply to every page of the file.
    int32_t ScanBarCode(const std::string& strFilePath);

    // Scans an image file held in memory (size bytes at data), with the page
    // loop of ScanBarCode. Returns as ScanBarCode; -1 also for null data or
    // a size of 0.
    int32_t ScanBarCodeFromMemory(const void* data, size_t size);

    // Scans the current page of a bitmap object, stored as page 1. Returns
    // the engine's count for it, -2, -4, -9 (a side over kEngineMaxSide) or
    // -10 (undefined pixel format); with TryHarder on, the number of merged
    // results when there are any (a page over kEngineMaxSide is then read by
    // the grey-level reader alone and is no error). The bitmap's pixels are
    // not changed. Exceptions of the image layer (a disposed bitmap) are
    // passed on. One-bit pages reach the engine as one bit, pages of every
    // other format as 24-bit colour.
    int32_t ScanBarCodeFromBitmap(Drawing::Bitmap& bmp);

    // Scans a copy of the bitmap behind a handle, as above; the handle stays
    // the caller's and is not changed. Returns 0 for a null handle.
    int32_t ScanBarCodeFromBitmap(Drawing::HBITMAP hBitmap);

    // Scans a packed DIB (BITMAPINFOHEADER or BITMAPCOREHEADER, colour table,
    // rows padded to 4 bytes; a negative height means rows top first) held in
    // a global memory block, stored as page 1. The block is locked during the
    // scan and unlocked afterwards; it is neither changed nor freed, and no
    // byte beyond it is read. Resolution: biXPelsPerMeter in whole dpi, 200
    // when that gives 0 (and for a core header). A 1-bit DIB whose colour
    // entry 0 is white (blue byte 255) reads set bits as black. A 4- or 8-bit
    // DIB whose colour table is not the ascending grey ramp (entry k grey
    // k x 255 / (2^bits - 1)) has its indexes mapped through the table to
    // grey levels first; indexes beyond a short table count as the ramp.
    // Returns the engine's count (with TryHarder, as ScanBarCodeFromBitmap),
    // 0 for a null handle, -2, -4, or
    //   -5 compressed DIB (biCompression RLE8, RLE4, JPEG, PNG or unknown),
    //   -6 colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS),
    //   -7 header, colour table or pixel rows reach beyond the block,
    //   -8 header that describes no image (unknown header size, width < 1,
    //      height 0, bit count 0 or above 32, more than 65535 colours),
    //   -9 width or height over kEngineMaxSide (without TryHarder),
    //   -10 a bit count other than 1, 4, 8, 16, 24 or 32.
    int32_t ScanBarCodeFromDIB(Platform::HGLOBAL hDIB);

    // Restricts later scans to rect, in the engine's coordinates: x the
    // column, y counting rows from the last row in memory (from the bottom of
    // the picture for files, bitmaps, handles and top-down DIBs, from its top
    // for bottom-up DIBs). A Left of -1 means the whole image again. Stays in
    // force for every later scan. Returns 1.
    int32_t SetScanRect(const Drawing::Rectangle& rect);

    // Why the last scan returned a negative status, or found the file
    // unreadable; also names a page of a file that stored nothing for an
    // error (-2, -4, -9, -10) while the scan went on, and a grey pass that ran
    // out of memory (the engine's results stay). Empty after a scan without error.
    std::string LastError() const;

    // ---- Results of the last scan, n from 1 to the count. ----

    // Text of result n; empty when n is out of range.
    std::string GetBarString(int32_t nBarcode) const;
    // Type string of result n ("CODE39", "EAN13", ...); empty out of range.
    std::string GetBarStringType(int32_t nBarcode) const;
    // Rectangle of result n in the engine's coordinates: X the left column,
    // Y the larger engine y, Width and Height the spans. For files and
    // bitmaps engine y grows from the bottom of the picture upwards, for a
    // bottom-up DIB from the top downwards. (0, 0, 0, 0) out of range.
    Drawing::Rectangle GetBarStringRect(int32_t nBarcode) const;
    // Rectangle of result n in the picture's own coordinates: origin at the
    // top-left corner of the page, y downwards, whatever the source's row
    // order; Width and Height are the spans as in GetBarStringRect.
    // (0, 0, 0, 0) out of range.
    Drawing::Rectangle GetBarStringPictureRect(int32_t nBarcode) const;
    // Direction bit of result n: 1 rows left to right, 4 rows right to left;
    // for files, bitmaps, handles and top-down DIBs 2 columns top to bottom
    // and 8 bottom to top; for bottom-up DIBs 2 bottom to top and 8 top to
    // bottom. 0 when n is out of range.
    int32_t GetBarStringDirection(int32_t nBarCode) const;
    // Page number (from 1) of result n; 0 when n is out of range.
    int32_t GetBarStringPage(int32_t n) const;

    // The engine session, for engine calls that have no field here (the trace
    // log KZ_LOG_FILE, KZGetBarCodeConfidence of the last engine read). Valid
    // for the reader's life; option parameters set on it directly are
    // overwritten by the fields at the next scan.
    void* EngineSession() const { return m_hBarcode; }

private:
    static uint16_t ScanDirectionFix(uint16_t input);
    void SetProperties();
    void GetProperties();
    void Release();

    int32_t ScanPages(Drawing::Bitmap& bmp);
    // The scan of an image file from disk or memory, with open() making its
    // bitmap: a file or memory error while opening or reading it ends the scan
    // with its status, whichever way the file came.
    template <class Open>
    int32_t ScanImageFile(Open open);
    Drawing::DecodeOptions FileOptions() const;
    // Reads the current page of bmp (engine, then the grey pass when due) and
    // stores its results as page `page`; returns the status of the page.
    int32_t ReadPage(Drawing::Bitmap& bmp, int32_t page);
    int32_t ReadBitmapObject(Drawing::Bitmap& bmp, PageLock& lock);
    // Locks the current page (one bit, else 24-bit colour) and fills pBitmap
    // over a heap copy of the lock's rows, rows padded to 4 bytes; the caller
    // frees bmBits and releases the lock after the engine read.
    int32_t GetBitmapBits(Drawing::Bitmap& bmp, PageLock& lock, tagBITMAP* pBitmap);
    static int32_t GetBitmapStruct(const tagBITMAP* pBitmap, tagBITMAP* pCopy, Platform::HGLOBAL* phCopy);
    static const char* kzFindDIBBits(const char* lpbi);
    static uint16_t kzDIBNumColors(const char* lpbi);
    static uint32_t kzPaletteSize(const char* lpbi);
    int32_t ReadDib(const char* lpbi, size_t blockSize);
    int32_t ReadDibWithEngine(const Luma::DibPixels& pixels, uint16_t planes, float resolution);
    void StoreResults(int32_t Page, int32_t pageHeight, bool bottomUp);
    const BARCODE_RESULTS* Result(int32_t n) const;
    // Appends one result (positions, page and page fields from fields) when
    // there is room; texts are copied. Returns false when the list is full.
    bool StoreResult(const BARCODE_RESULTS& fields, const char* text, const char* type);
    // Gives stored result index (0-based) a copy of text; when memory runs out
    // the old text stays. Returns false then.
    bool SetResultText(int32_t index, const char* text);
    static Drawing::Rectangle PictureRect(const BARCODE_RESULTS& r);
    // Sets LastError for a negative status (sizes for kScanErrorPageSize,
    // the bit count for a DIB's kScanErrorDepth).
    void SetStatusError(int32_t status, int64_t width = 0, int64_t height = 0, int32_t bitCount = 0);

    // Whether the grey pass runs on a page whose engine read stored results
    // from index firstResult on.
    bool GreyPassDue(int32_t firstResult) const;
    // The grey pass over a luminance plane of the page (rows top first in the
    // picture): reads it, merges its results into those stored from
    // firstResult on, and returns 0 or kScanErrorMemory (then LastError says
    // so; the engine's results stay).
    // bits, when not null, holds the same page one bit a pixel (the plane's
    // 0 a set bit), as grey::Plane takes it; pixels may then be null.
    int32_t GreyPass(const uint8_t* pixels, int32_t width, int32_t height, ptrdiff_t stride, float dpi,
                     bool bottomUp, int32_t page, int32_t firstResult, const uint32_t* bits = nullptr,
                     ptrdiff_t bitsStride = 0);
    // The status of a page read by both readers: the stored count when there
    // is one, else the engine's status (0 for a page only the grey pass read).
    int32_t PageStatus(int32_t engineStatus, int32_t firstResult) const;

    void* m_hBarcode;
    int16_t m_nBarCount;
    char** m_pBarCodes;
    char** m_pBarCodesType;
    BARCODE_RESULTS* m_Results;
    int32_t m_ResultIndex;
    std::string m_LastError;
};

}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_BARCODE_READER_H
