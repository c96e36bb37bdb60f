// SPDX-License-Identifier: Apache-2.0
// The grey pass of TryHarder: the page's luminance plane read by the core's
// grey pass with the reader's options, and merged by the core's merge into
// the engine's results of the page, kept in the reader's coordinates and
// directions.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "BarcodeReader.h"
#include "CoreOptions.h"
#include "direction_bits.h"
#include "grey_pass.h"
#include "merge.h"

namespace VandrelBarcodeLib {

namespace {

namespace core = barcode::core;

// Column bits 2 and 8 name picture directions for files, bitmaps and
// top-down DIBs, and the opposite ones for bottom-up DIBs (their engine
// columns run from the picture's top).
int32_t SwapColumns(int32_t bits, bool bottomUp) {
    return bottomUp ? barcode::detail::SwapColumnBits(bits) : bits;
}

// Engine y of a picture row (see PictureRect, whose inverse this is).
int64_t EngineY(int64_t pictureRow, int64_t height, bool bottomUp, bool alongRows) {
    const int64_t memoryRow = bottomUp ? height - 1 - pictureRow : pictureRow;
    return alongRows ? height - memoryRow : height - 1 - memoryRow;
}

}  // namespace

int32_t BarcodeReader::GreyPass(const uint8_t* pixels, int32_t width, int32_t height, ptrdiff_t stride, float dpi,
                                bool bottomUp, int32_t page, int32_t firstResult, const uint32_t* bits,
                                ptrdiff_t bitsStride) {
    barcode::Options options = CoreOptions(*this);
    // The core reads the picture top row first: a bottom-up DIB's column
    // directions are the other way round there.
    options.directions =
        barcode::detail::DirectionsOfMask(SwapColumns(static_cast<uint16_t>(ScanDirection) & 15, bottomUp));

    // The scan rectangle, kept by the engine session in its own terms: y
    // counts rows from the last row in memory; rows height - bottom to
    // height - top (in memory) are read. The core takes it in the same
    // terms for a picture whose rows lie top row first.
    std::optional<core::EngineRect> rect;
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
        auto cut = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        rect = core::EngineRect{cut(left), cut(height - lastRow), cut(right), cut(height - firstRow)};
    }
    barcode::grey::Options greyOptions;
    if (!core::GreyOptions(options, rect, width, height, &greyOptions)) return 0;

    barcode::grey::Plane plane;
    plane.pixels = pixels;
    plane.width = width;
    plane.height = height;
    plane.stride = stride;
    plane.dpi = dpi;
    plane.bits = bits;
    plane.bits_stride = bitsStride;
    try {
        std::vector<barcode::Result> grey;
        core::ReadGreyPlane(plane, greyOptions, &grey);
        if (grey.empty()) return 0;

        // The engine's results of this page, in picture terms.
        std::vector<barcode::Result> engine;
        for (int32_t i = firstResult; i < m_ResultIndex; ++i) {
            barcode::Result r;
            r.type = m_Results[i].pBarCodeType;
            r.raw = m_Results[i].pBarCode;
            const Drawing::Rectangle where = PictureRect(m_Results[i]);
            r.rect = barcode::Rect{where.X, where.Y, where.Width, where.Height};
            r.readers = barcode::kEngine;
            engine.push_back(std::move(r));
        }
        std::vector<int32_t> sources;
        const std::vector<barcode::Result> merged =
            core::MergeReads(std::move(engine), std::move(grey), options.allow_duplicates, &sources);

        // The engine's results that stay keep their places in the list, in
        // their order, with the grey text where the grey reader read them
        // too; dropped entries move behind the list and keep their strings,
        // which the next result stored there replaces.
        int32_t kept = firstResult;
        for (size_t k = 0; k < merged.size(); ++k) {
            if (sources[k] < 0) continue;
            const int32_t i = firstResult + sources[k];
            if (i != kept) std::swap(m_Results[kept], m_Results[i]);
            if (merged[k].raw != m_Results[kept].pBarCode && !SetResultText(kept, merged[k].raw.c_str()))
                throw std::bad_alloc();
            ++kept;
        }
        m_ResultIndex = kept;
        // Then what the grey reader alone read.
        for (size_t k = 0; k < merged.size(); ++k) {
            if (sources[k] >= 0) continue;
            const barcode::Result& g = merged[k];
            BARCODE_RESULTS fields{};
            fields.nPage = page;
            fields.nDirection = SwapColumns(barcode::detail::DirectionBit(g.direction), bottomUp);
            fields.nPageHeight = height;
            fields.bBottomUp = bottomUp ? 1 : 0;
            // Spans as the engine gives them: the width is right - left, the
            // height bottom - top.
            const bool alongRows = fields.nDirection == 1 || fields.nDirection == 4;
            const int64_t yTop = EngineY(g.rect.y, height, bottomUp, alongRows);
            const int64_t yBottom = EngineY(int64_t{g.rect.y} + g.rect.height, height, bottomUp, alongRows);
            fields.TopLeftX = g.rect.x;
            fields.BotRightX = g.rect.x + g.rect.width;
            fields.TopLeftY = static_cast<int32_t>(std::min(yTop, yBottom));
            fields.BotRightY = static_cast<int32_t>(std::max(yTop, yBottom));
            if (!StoreResult(fields, g.raw.c_str(), g.type.c_str())) break;
        }
    } catch (const std::bad_alloc&) {
        SetStatusError(kScanErrorMemory);
        m_LastError = "grey-level pass: " + m_LastError;
        return kScanErrorMemory;
    }
    return 0;
}

}  // namespace VandrelBarcodeLib
