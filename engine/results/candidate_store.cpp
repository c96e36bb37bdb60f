// SPDX-License-Identifier: Apache-2.0
// The candidate store: decoder reports are filtered by length, placed as
// rectangles in bitmap coordinates, and merged into matching candidates or
// opened as new ones; every change is offered to promotion.
#include <cstdlib>
#include <cstring>

#include "engine_internal.h"

namespace {

// Entry of slant_lines for the line being read, or -1 for a slant outside
// the table: such a read still counts, but records no line span.
int slant_entry(const tagKZ_BARCODE_STATE* s) {
    const int entry = s->skew_offset + KZ_SLANT_ENTRIES / 2;
    return (entry >= 0 && entry < KZ_SLANT_ENTRIES) ? entry : -1;
}

// Corners are 32-bit values that wrap like the arithmetic that made them.
int32_t corner(uint32_t value) { return static_cast<int32_t>(value); }

void order_corners(BARCODE_RECT* rect) {
    if (rect->top_left_y > rect->bottom_right_y) {
        const int32_t t = rect->top_left_y;
        rect->top_left_y = rect->bottom_right_y;
        rect->bottom_right_y = t;
    }
    if (rect->top_left_x > rect->bottom_right_x) {
        const int32_t t = rect->top_left_x;
        rect->top_left_x = rect->bottom_right_x;
        rect->bottom_right_x = t;
    }
}

// Rectangle of a read from its line number and its span along the line.
// A slanted line moves skew_offset rows (or columns) per 8 pixels.
BARCODE_RECT rect_of_read(const tagKZ_BARCODE_STATE* s, uint32_t nRow, uint32_t nStart, uint32_t nEnd) {
    BARCODE_RECT rect;
    std::memset(&rect, 0, sizeof rect);
    const uint32_t skew = static_cast<uint32_t>(s->skew_offset);
    if (s->pass_axis == KZ_PASS_HORIZONTAL) {
        rect.top_left_x = corner(nStart);
        rect.bottom_right_x = corner(nEnd);
        rect.top_left_y = corner(nRow - (nStart / 8) * skew);
        rect.bottom_right_y = corner(nRow - (nEnd / 8) * skew);
    } else {
        // image_width - nRow is the column the line started on.
        const uint32_t width = static_cast<uint32_t>(s->image_width);
        rect.top_left_x = corner((nEnd / 8) * skew - nRow + width);
        rect.bottom_right_x = corner((nStart / 8) * skew - nRow + width);
        rect.top_left_y = corner(nStart);
        rect.bottom_right_y = corner(nEnd);
    }
    order_corners(&rect);
    return rect;
}

char* copy_text(const char* text) {
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

extern "C" void _kz_init_results(void* hBarcode) {
    if (hBarcode == nullptr) return;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    for (int i = 0; i < KZ_MAX_BARCODES; i++) {
        free(s->candidate_text[i]);
        free(s->candidate_type[i]);
        s->candidate_text[i] = nullptr;
        s->candidate_type[i] = nullptr;
        s->candidate_hits[i] = 0;
    }
    // The result arrays keep their stale pointers; a count of 0 voids them.
    s->result_count = 0;
    s->candidate_count = 0;
    s->candidate_generation = 0;
}

extern "C" int _kz_add_bar_code(void* hBarcode, char* barcode, const char* type, uint32_t nRow, uint32_t nStart,
                                uint32_t nEnd) {
    if (hBarcode == nullptr || barcode == nullptr || type == nullptr) return -1;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    _kz_trace(hBarcode, "Add barcode <%s>, Gain = %d, nStart = %d, nEnd = %d, nRow = %d\n", barcode, s->skew_offset,
              static_cast<int>(nStart), static_cast<int>(nEnd), static_cast<int>(nRow));

    const size_t length = strlen(barcode);
    if (length < s->min_length || length > s->max_length) return -1;

    // A reversed line counts its positions from the far end.
    if (s->line_mirror_width != 0) {
        const uint32_t width = s->line_mirror_width;
        const uint32_t start = nStart;
        nStart = width - nEnd;
        nEnd = width - start;
    }
    const BARCODE_RECT rect = rect_of_read(s, nRow, nStart, nEnd);

    if (s->result_count >= KZ_MAX_BARCODES) return -1;

    // One read may count for several candidates whose rectangles have grown
    // towards each other, so every candidate is tried.
    bool merged = false;
    for (int i = 0; i < s->candidate_count; i++) {
        if (s->candidate_text[i] == nullptr || s->candidate_type[i] == nullptr) continue;
        if (!_kz_strcmp_wild_card(s->candidate_text[i], barcode)) continue;
        if (strcmp(s->candidate_type[i], type) != 0) continue;
        if (s->candidate_rect[i].generation != static_cast<uint16_t>(s->candidate_generation)) continue;
        if (!IsPartofBarcode(hBarcode, s->candidate_rect[i], rect)) continue;
        _kz_add_tmp_bar_code(hBarcode, i, barcode, type, rect, nRow);
        merged = true;
    }
    if (!merged) _kz_new_tmp_bar_code(hBarcode, barcode, type, rect, nRow);
    return 0;
}

extern "C" int _kz_new_tmp_bar_code(void* hBarcode, char* barcode, const char* type, BARCODE_RECT rect, uint32_t nRow) {
    if (hBarcode == nullptr || barcode == nullptr || type == nullptr) return 0;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    const int n = s->candidate_count;
    if (n < 0 || n >= KZ_MAX_BARCODES) return 0;

    char* text_copy = copy_text(barcode);
    char* type_copy = copy_text(type);
    if (text_copy == nullptr || type_copy == nullptr) {
        free(text_copy);
        free(type_copy);
        return 0;
    }
    // Slots at or above the count hold no copies after a reset; releasing
    // here keeps a stray one from leaking all the same.
    free(s->candidate_text[n]);
    free(s->candidate_type[n]);
    s->candidate_text[n] = text_copy;
    s->candidate_type[n] = type_copy;
    s->candidate_hits[n] = 1;

    BARCODE_RECT* r = &s->candidate_rect[n];
    r->top_left_x = rect.top_left_x;
    r->top_left_y = rect.top_left_y;
    r->bottom_right_x = rect.bottom_right_x;
    r->bottom_right_y = rect.bottom_right_y;
    r->generation = static_cast<uint16_t>(s->candidate_generation);
    r->direction = s->line_direction;
    for (int k = 0; k < KZ_SLANT_ENTRIES; k++) r->slant_lines[k][0] = r->slant_lines[k][1] = -1;
    const int entry = slant_entry(s);
    if (entry >= 0) r->slant_lines[entry][0] = r->slant_lines[entry][1] = static_cast<int32_t>(nRow);

    s->candidate_count = n + 1;
    _kz_add_found_bar_code(hBarcode, n);
    return 1;
}

extern "C" int _kz_add_tmp_bar_code(void* hBarcode, int index, char* barcode, const char* type, BARCODE_RECT rect,
                                    uint32_t nRow) {
    (void)type;
    if (hBarcode == nullptr || barcode == nullptr) return 0;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (index < 0 || index >= s->candidate_count || s->candidate_text[index] == nullptr) return 0;

    _kz_strcpy_wild_card(hBarcode, static_cast<uint16_t>(index), s->candidate_text[index], barcode);
    s->candidate_hits[index]++;

    BARCODE_RECT* r = &s->candidate_rect[index];
    const int entry = slant_entry(s);
    if (entry >= 0) {
        if (r->slant_lines[entry][0] < 0) r->slant_lines[entry][0] = static_cast<int32_t>(nRow);
        r->slant_lines[entry][1] = static_cast<int32_t>(nRow);
    }
    if (rect.top_left_x < r->top_left_x) r->top_left_x = rect.top_left_x;
    if (rect.top_left_y < r->top_left_y) r->top_left_y = rect.top_left_y;
    if (rect.bottom_right_x > r->bottom_right_x) r->bottom_right_x = rect.bottom_right_x;
    if (rect.bottom_right_y > r->bottom_right_y) r->bottom_right_y = rect.bottom_right_y;

    _kz_add_found_bar_code(hBarcode, index);
    return 1;
}
