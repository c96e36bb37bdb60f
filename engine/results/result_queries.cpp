// SPDX-License-Identifier: Apache-2.0
// The result queries: rectangle, direction and read count of each result of
// the last read.
#include "engine_internal.h"

namespace {

// Slots at or past result_count may hold stale data after a reset, so the count decides validity,
// and the null test must run before the state is read.
bool valid_result(void* hBarcode, int nBarCode) {
    return hBarcode != nullptr && nBarCode >= 0 && nBarCode < kz_state(hBarcode)->result_count &&
           nBarCode < KZ_MAX_BARCODES;
}

void order_unsigned(uint32_t* low, uint32_t* high) {
    if (*low > *high) {
        const uint32_t t = *low;
        *low = *high;
        *high = t;
    }
}

}  // namespace

extern "C" int KZGetBarCodePos(void* hBarcode, int nBarCode, uint32_t* TopLeftX, uint32_t* TopLeftY,
                               uint32_t* BotRightX, uint32_t* BotRightY) {
    if (!valid_result(hBarcode, nBarCode)) return -1;
    const BARCODE_RECT* r = &kz_state(hBarcode)->result_rect[nBarCode];
    // Generation 0 is reported as 1, which keeps a success apart from the -1 of a bad index.
    const int status = r->generation + 1;
    // One null pointer is enough to leave all four outputs unwritten; the caller still gets the
    // status.
    if (TopLeftX == nullptr || TopLeftY == nullptr || BotRightX == nullptr || BotRightY == nullptr) return status;

    _kz_trace(hBarcode, "Rectangle = %ld, %ld     %ld, %ld\n", static_cast<long>(r->top_left_x),
              static_cast<long>(r->top_left_y), static_cast<long>(r->bottom_right_x),
              static_cast<long>(r->bottom_right_y));
    *TopLeftX = static_cast<uint32_t>(r->top_left_x);
    *TopLeftY = static_cast<uint32_t>(r->top_left_y);
    *BotRightX = static_cast<uint32_t>(r->bottom_right_x);
    *BotRightY = static_cast<uint32_t>(r->bottom_right_y);
    _kz_trace(hBarcode, "Mapping to %d, %d and %d, %d\n", r->top_left_x, r->top_left_y, r->bottom_right_x,
              r->bottom_right_y);

    // As unsigned values a negative corner ranks last, so it goes to the
    // bottom-right side; callers rely on this ordering.
    order_unsigned(TopLeftX, BotRightX);
    // Each axis is sorted on its own: y values -5 and 100 become 4294967291 and 100, then swap to
    // 100 and 4294967291.
    order_unsigned(TopLeftY, BotRightY);
    return status;
}

// Gives the direction of the read that opened the candidate; later merged reads, even reversed
// ones, leave it unchanged.
extern "C" int KZGetBarCodeDirection(void* hBarcode, int nBarCode) {
    if (!valid_result(hBarcode, nBarCode)) return -1;
    return kz_state(hBarcode)->result_rect[nBarCode].direction;
}

// The confidence is a raw count of merged reads, not a percentage, looked up in the candidate
// because the result slot stores only its index.
extern "C" int KZGetBarCodeConfidence(void* hBarcode, int nBarCode) {
    if (!valid_result(hBarcode, nBarCode)) return -1;
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    const int c = s->result_candidate[nBarCode];
    if (c < 0 || c >= KZ_MAX_BARCODES) return -1;
    return s->candidate_hits[c];
}
