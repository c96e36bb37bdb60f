// SPDX-License-Identifier: Apache-2.0
// The grey pass of TryHarder: the reader's options as the grey-level
// reader's, its read of a page's luminance plane, and the merge of its
// results into the engine's, in the reader's coordinates and directions.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "BarcodeReader.h"
#include "grey_reader.h"

namespace VandrelBarcodeLib {

namespace {

namespace grey = barcode::grey;

// Options reach the engine cut to 16 bits; the grey pass reads them alike.
bool On(int32_t field) { return static_cast<uint16_t>(field) != 0; }

// Column bits 2 and 8 name picture directions for files, bitmaps and
// top-down DIBs, and the opposite ones for bottom-up DIBs (their engine
// columns run from the picture's top).
int32_t SwapColumns(int32_t bits, bool bottomUp) {
    if (!bottomUp) return bits;
    return (bits & 5) | ((bits & 2) != 0 ? 8 : 0) | ((bits & 8) != 0 ? 2 : 0);
}

// Engine y of a picture row (see PictureRect, whose inverse this is).
int64_t EngineY(int64_t pictureRow, int64_t height, bool bottomUp, bool alongRows) {
    const int64_t memoryRow = bottomUp ? height - 1 - pictureRow : pictureRow;
    return alongRows ? height - memoryRow : height - 1 - memoryRow;
}

// Rectangles with both edges inclusive touch or overlap.
bool Overlap(const Drawing::Rectangle& a, const Drawing::Rectangle& b) {
    return int64_t{a.X} <= int64_t{b.X} + b.Width && int64_t{b.X} <= int64_t{a.X} + a.Width &&
           int64_t{a.Y} <= int64_t{b.Y} + b.Height && int64_t{b.Y} <= int64_t{a.Y} + a.Height;
}

// The engine types both 2 of 5 variants "CODE25".
const char* ReaderType(const std::string& type) { return type == "CODE25NI" ? "CODE25" : type.c_str(); }

}  // namespace

// An engine result that no grey result confirmed but that lies on a symbol
// the grey-level reader read otherwise is dropped: the grey reader agreed
// over several lines, while the engine's read of such a place is mostly a
// fragment of the symbol taken for a shorter one of another symbology.
void BarcodeReader::DropContradicted(int32_t firstResult, int32_t engineEnd, const std::vector<bool>& matched,
                                     const std::vector<Drawing::Rectangle>& greyRects) {
    int32_t kept = firstResult;
    for (int32_t i = firstResult; i < m_ResultIndex; ++i) {
        bool drop = false;
        if (i < engineEnd && !matched[static_cast<size_t>(i - firstResult)]) {
            const Drawing::Rectangle rect = PictureRect(m_Results[i]);
            for (const Drawing::Rectangle& g : greyRects) drop = drop || Overlap(rect, g);
        }
        // Dropped entries move behind the list and keep their strings, which
        // the next result stored there replaces.
        if (!drop) std::swap(m_Results[kept++], m_Results[i]);
    }
    m_ResultIndex = kept;
}

int32_t BarcodeReader::GreyPass(const uint8_t* pixels, int32_t width, int32_t height, ptrdiff_t stride, float dpi,
                                bool bottomUp, int32_t page, int32_t firstResult, const uint32_t* bits,
                                ptrdiff_t bitsStride) {
    grey::Options options;
    options.code39 = On(ReadCode39);
    options.code128 = On(ReadCode128);
    options.code25 = On(ReadCode25);
    options.code25ni = On(ReadCode25ni);
    options.ean8 = On(ReadEAN8);
    options.ean13 = On(ReadEAN13);
    options.upca = On(ReadUPCA);
    options.upce = On(ReadUPCE);
    options.codabar = On(ReadCodabar);
    options.show_check_digit = On(ShowCheckDigit);
    options.upce_as_ean13 = On(ConvertUPCEToEAN13);
    options.code39_need_start_stop = On(Code39NeedStartStop);
    options.allow_duplicates = On(AllowDuplicateValues);
    options.min_length = static_cast<uint16_t>(MinLength);
    options.max_length = static_cast<uint16_t>(MaxLength);
    options.directions = SwapColumns(static_cast<uint16_t>(ScanDirection) & 15, bottomUp);

    // The scan rectangle, kept by the engine session in its own terms: y
    // counts rows from the last row in memory; rows height - bottom to
    // height - top (in memory) are read.
    BARCODE_RECT scan{};
    KZGetParameter(m_hBarcode, KZ_SCAN_RECT, &scan);
    if (scan.top_left_x != -1) {
        uint16_t percent = 0;
        KZGetParameter(m_hBarcode, KZ_SCAN_RECT_MAPPING, &percent);
        int64_t left = scan.top_left_x, top = scan.top_left_y, right = scan.bottom_right_x, bottom = scan.bottom_right_y;
        if (percent == 1) {
            left = int64_t{width} * left / 100;
            right = int64_t{width} * right / 100;
            top = int64_t{height} * top / 100;
            bottom = int64_t{height} * bottom / 100;
        }
        const int64_t firstMemoryRow = height - bottom;
        const int64_t lastMemoryRow = height - top;
        const int64_t firstRow = bottomUp ? height - 1 - lastMemoryRow : firstMemoryRow;
        const int64_t lastRow = bottomUp ? height - 1 - firstMemoryRow : lastMemoryRow;
        options.use_rect = true;
        options.rect.left = static_cast<int32_t>(std::clamp<int64_t>(left, 0, width));
        options.rect.right = static_cast<int32_t>(std::clamp<int64_t>(right, 0, width));
        options.rect.top = static_cast<int32_t>(std::clamp<int64_t>(firstRow, 0, height));
        options.rect.bottom = static_cast<int32_t>(std::clamp<int64_t>(lastRow + 1, 0, height));
        if (options.rect.left >= options.rect.right || options.rect.top >= options.rect.bottom) return 0;
    }
    if (options.directions == 0) return 0;

    grey::Plane plane;
    plane.pixels = pixels;
    plane.width = width;
    plane.height = height;
    plane.stride = stride;
    plane.dpi = dpi;
    plane.bits = bits;
    plane.bits_stride = bitsStride;

    try {
        std::vector<grey::Result> found;
        const int32_t status = grey::Read(plane, options, &found);
        if (status == grey::kErrorMemory) throw std::bad_alloc();
        if (status <= 0) return 0;

        // The engine's results of this page, each matched by one grey result at most.
        const int32_t engineEnd = m_ResultIndex;
        std::vector<bool> matched(static_cast<size_t>(engineEnd - firstResult), false);
        std::vector<Drawing::Rectangle> greyRects;
        for (const grey::Result& g : found) {
            const char* type = ReaderType(g.type);
            BARCODE_RESULTS fields{};
            fields.nPage = page;
            fields.nDirection = SwapColumns(g.direction, bottomUp);
            fields.nPageHeight = height;
            fields.bBottomUp = bottomUp ? 1 : 0;
            // Spans as the engine gives them: the width is right - left, the
            // height bottom - top (kept inside the page).
            const bool alongRows = fields.nDirection == 1 || fields.nDirection == 4;
            const int64_t yTop = EngineY(g.rect.top, height, bottomUp, alongRows);
            const int64_t yBottom =
                EngineY(std::min<int64_t>(g.rect.bottom, int64_t{height} - 1), height, bottomUp, alongRows);
            fields.TopLeftX = g.rect.left;
            fields.BotRightX = std::max(g.rect.left, g.rect.right);
            fields.TopLeftY = static_cast<int32_t>(std::min(yTop, yBottom));
            fields.BotRightY = static_cast<int32_t>(std::max(yTop, yBottom));
            const Drawing::Rectangle where = PictureRect(fields);
            greyRects.push_back(where);

            int32_t same = -1;
            for (int32_t i = firstResult; i < engineEnd && same < 0; ++i) {
                if (!matched[static_cast<size_t>(i - firstResult)] && std::strcmp(m_Results[i].pBarCodeType, type) == 0 &&
                    Overlap(PictureRect(m_Results[i]), where))
                    same = i;
            }
            if (same >= 0) {
                // One symbol read by both: the grey text is the exact one (Code 128 above all).
                matched[static_cast<size_t>(same - firstResult)] = true;
                if (g.text != m_Results[same].pBarCode && !SetResultText(same, g.text.c_str())) throw std::bad_alloc();
                continue;
            }
            if (!On(AllowDuplicateValues)) {
                bool seen = false;
                for (int32_t i = firstResult; i < m_ResultIndex && !seen; ++i)
                    seen = std::strcmp(m_Results[i].pBarCodeType, type) == 0 && g.text == m_Results[i].pBarCode;
                if (seen) continue;
            }
            if (!StoreResult(fields, g.text.c_str(), type)) break;
        }
        DropContradicted(firstResult, engineEnd, matched, greyRects);
    } catch (const std::bad_alloc&) {
        SetStatusError(kScanErrorMemory);
        m_LastError = "grey-level pass: " + m_LastError;
        return kScanErrorMemory;
    }
    return 0;
}

}  // namespace VandrelBarcodeLib
