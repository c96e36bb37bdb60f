// SPDX-License-Identifier: Apache-2.0
// Rectangle tests of the candidate store: whether a read lies close enough
// to a candidate to count for it, and whether one rectangle lies inside another.
#include "engine_internal.h"

extern "C" int IsPartofBarcode(void* hBarcode, BARCODE_RECT test_rect, BARCODE_RECT bc_rect) {
    if (hBarcode == nullptr) return 0;
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    // Without duplicates one value makes one candidate, wherever it is read.
    if (s->allow_duplicate_values == 0) return 1;

    // merge_distance is in 1/300 inch; 64-bit so that no corner near the
    // ends of the 32-bit range wraps when the margin is applied.
    const int64_t d = static_cast<int64_t>(static_cast<uint32_t>(s->merge_distance) * s->resolution_dpi / 300u);
    return bc_rect.top_left_x >= static_cast<int64_t>(test_rect.top_left_x) - d &&
           bc_rect.bottom_right_x <= static_cast<int64_t>(test_rect.bottom_right_x) + d &&
           bc_rect.top_left_y >= static_cast<int64_t>(test_rect.top_left_y) - d &&
           bc_rect.bottom_right_y <= static_cast<int64_t>(test_rect.bottom_right_y) + d;
}

extern "C" int rectcmp_subset(BARCODE_RECT* pRect1, BARCODE_RECT* pRect2) {
    if (pRect1 == nullptr || pRect2 == nullptr) return 0;
    return pRect1->bottom_right_y <= pRect2->bottom_right_y && pRect1->top_left_y >= pRect2->top_left_y &&
           pRect1->bottom_right_x <= pRect2->bottom_right_x && pRect1->top_left_x >= pRect2->top_left_x;
}
