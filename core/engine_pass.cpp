// SPDX-License-Identifier: Apache-2.0
// The engine's read of a page: options to numbered parameters, the page's
// rows to a bitmap record, and its results back in picture coordinates.
#include "engine_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "barcode_engine.h"
#include "direction_bits.h"

namespace barcode {
namespace core {

namespace {

void Set16(void* session, uint16_t param, int32_t value) {
    auto v = static_cast<uint16_t>(value);
    KZSetParameter(session, param, &v);
}

int32_t On(bool value) { return value ? 1 : 0; }

// Picture row of an engine y on a page whose rows went in top row first:
// along rows y is the line number (height - row), along columns the
// position from the last row (height - 1 - row).
int64_t PictureRow(int64_t y, int64_t height, bool alongRows) {
    const int64_t row = alongRows ? height - y : height - 1 - y;
    return std::clamp<int64_t>(row, 0, std::max<int64_t>(height - 1, 0));
}

}  // namespace

std::optional<EngineRect> PageRect(const Options& o, int32_t width, int32_t height, bool* outside) {
    *outside = false;
    double x = 0, y = 0, w = 0, h = 0;
    if (o.scan_rect) {
        x = o.scan_rect->x;
        y = o.scan_rect->y;
        w = o.scan_rect->width;
        h = o.scan_rect->height;
    } else if (o.scan_rect_percent) {
        const PercentRect& p = *o.scan_rect_percent;
        x = std::floor(width * p.x / 100.0);
        w = std::max(1.0, std::ceil(width * (p.x + p.width) / 100.0) - x);
        y = std::floor(height * p.y / 100.0);
        h = std::max(1.0, std::ceil(height * (p.y + p.height) / 100.0) - y);
    } else {
        return std::nullopt;
    }
    *outside = x >= width || y >= height;
    // The engine keeps the rows r (in memory, top first) with
    // height - bottom <= r <= height - top: picture rows y to y + h - 1.
    EngineRect r;
    r.left = static_cast<int32_t>(x);
    r.right = static_cast<int32_t>(x + w);
    r.top = height - static_cast<int32_t>(y) - static_cast<int32_t>(h) + 1;
    r.bottom = height - static_cast<int32_t>(y);
    return r;
}

void SetEngineOptions(void* session, const Options& o, const std::optional<EngineRect>& rect) {
    auto has = [&o](Symbology s) { return On(o.symbologies.count(s) != 0); };
    int32_t lineJump = o.line_jump;
    KZSetParameter(session, KZ_LINE_JUMP, &lineJump);
    Set16(session, KZ_MIN_OCCURRENCE, o.min_occurrence);
    Set16(session, KZ_PREF_OCCURRENCE, o.pref_occurrence);
    Set16(session, KZ_MULTIPLE_READ, On(o.multiple));
    Set16(session, KZ_NOISE_REDUCTION, o.noise_reduction);
    Set16(session, KZ_DESPECKLE, On(o.despeckle));
    Set16(session, KZ_QUIET_ZONE_SIZE, o.quiet_zone);
    // Code 32 symbols are Code 39 symbols, renamed after the merge.
    Set16(session, KZ_READ_CODE39, On(has(Symbology::Code39) != 0 || has(Symbology::Code32) != 0));
    Set16(session, KZ_READ_CODE128, has(Symbology::Code128));
    Set16(session, KZ_READ_CODE25, has(Symbology::Code25));
    Set16(session, KZ_READ_CODE25_NI, has(Symbology::Code25NI));
    Set16(session, KZ_READ_EAN8, has(Symbology::EAN8));
    Set16(session, KZ_ALLOW_DUPLICATE_VALUES, On(o.allow_duplicates));
    Set16(session, KZ_READ_EAN13, has(Symbology::EAN13));
    Set16(session, KZ_READ_UPCA, has(Symbology::UPCA));
    Set16(session, KZ_READ_UPCE, has(Symbology::UPCE));
    Set16(session, KZ_READ_CODABAR, has(Symbology::Codabar));
    Set16(session, KZ_READ_PATCH_CODES, has(Symbology::Patch));
    Set16(session, KZ_CONVERT_UPCE_TO_EAN13, On(o.upce_as_ean13));
    Set16(session, KZ_SHOW_CHECK_DIGIT, On(o.show_check_digit));
    Set16(session, KZ_CODE39_NEED_START_STOP, On(o.code39_need_start_stop));
    Set16(session, KZ_COLOR_THRESHOLD, o.color_threshold);
    Set16(session, KZ_USE_OVERSAMPLING, On(o.oversampling));
    Set16(session, KZ_SCAN_DIRECTION, detail::SwapColumnBits(detail::DirectionMask(o.directions)));
    Set16(session, KZ_MIN_LENGTH, o.min_length);
    Set16(session, KZ_MAX_LENGTH, o.max_length);
    Set16(session, KZ_SKEW_TOLERANCE, o.skew_tolerance);
    if (rect) {
        BARCODE_RECT scan{};
        scan.top_left_x = rect->left;
        scan.top_left_y = rect->top;
        scan.bottom_right_x = rect->right;
        scan.bottom_right_y = rect->bottom;
        KZSetParameter(session, KZ_SCAN_RECT, &scan);
    }
}

int32_t ReadWithEngine(void* session, PageInput& input, std::vector<Result>* results, std::string* why) {
    const EngineRows rows = input.Engine();
    tagBITMAP record{};
    record.bmType = 0;
    record.bmWidth = input.width();
    record.bmHeight = input.height();
    record.bmWidthBytes = rows.stride;
    record.bmPlanes = 1;
    record.bmBitsPixel = rows.depth;
    // The engine changes one-bit pixels in place (its photometric fix), so
    // it gets a copy of them; deeper rows it only reads.
    void* copy = nullptr;
    if (rows.depth == 1) {
        // Rows read in place may end at the last row's pixels (a caller's
        // buffer of exactly its rows): its padding is not copied but cleared.
        const size_t stride = static_cast<size_t>(rows.stride);
        const size_t height = static_cast<size_t>(input.height());
        const size_t bytes = stride * height;
        const size_t held = height == 0 ? 0 : stride * (height - 1) + (static_cast<size_t>(input.width()) + 7) / 8;
        copy = std::calloc(bytes == 0 ? 1 : bytes, 1);
        if (copy == nullptr) throw std::bad_alloc();
        std::memcpy(copy, rows.rows, held);
        record.bmBits = copy;
    } else {
        record.bmBits = const_cast<uint8_t*>(rows.rows);
    }
    char** texts = nullptr;
    char** types = nullptr;
    const int status = KZReadBarCodeFromBitmap(session, &record, input.dpi(), &texts, &types, rows.photometric);
    std::free(copy);
    if (status < 0) {
        switch (status) {
            case -2: *why = "bitmap with more than one plane"; break;
            case -4: *why = "out of memory"; break;
            default: *why = "engine status " + std::to_string(status); break;
        }
        return status;
    }
    if (texts == nullptr || types == nullptr) return 0;
    const int64_t height = input.height();
    for (int i = 0; i < status; ++i) {
        Result r;
        r.raw = texts[i];
        r.type = types[i];
        r.symbology = SymbologyFromName(r.type).value_or(Symbology::Unknown);
        const int32_t bit = detail::SwapColumnBits(static_cast<uint16_t>(KZGetBarCodeDirection(session, i)));
        r.direction = detail::DirectionFromBit(bit);
        uint32_t tlx = 0, tly = 0, brx = 0, bry = 0;
        KZGetBarCodePos(session, i, &tlx, &tly, &brx, &bry);
        const bool alongRows = bit == 1 || bit == 4;
        const int64_t a = PictureRow(static_cast<int32_t>(tly), height, alongRows);
        const int64_t b = PictureRow(static_cast<int32_t>(bry), height, alongRows);
        // Columns kept to the picture as the rows are: the engine can place
        // a symbol that touches the left edge a pixel beyond it (at -1).
        const int64_t x1 = std::clamp<int64_t>(static_cast<int32_t>(tlx), 0, int64_t{input.width()} - 1);
        const int64_t x2 = std::clamp<int64_t>(static_cast<int32_t>(brx), 0, int64_t{input.width()} - 1);
        const int64_t left = std::min(x1, x2);
        const int64_t right = std::max(x1, x2);
        r.rect = Rect{static_cast<int32_t>(left), static_cast<int32_t>(std::min(a, b)),
                      static_cast<int32_t>(right - left), static_cast<int32_t>(std::max(a, b) - std::min(a, b))};
        const int count = KZGetBarCodeConfidence(session, i);
        r.engine_lines = count > 0 ? count : 0;
        r.lines = r.engine_lines;
        r.readers = kEngine;
        results->push_back(std::move(r));
    }
    return status;
}

}  // namespace core
}  // namespace barcode
