// SPDX-License-Identifier: Apache-2.0
// Promotion of candidates to results (read count and line span), removal of
// results nested inside others on the same axis at the end of a pass, and
// the fall-back choice of the most-read candidate.
#include <cstdlib>
#include <cstring>

#include "engine_internal.h"

namespace {

const uint16_t kHorizontalBits = KZ_DIR_ROWS_FORWARD | KZ_DIR_ROWS_REVERSED;
const uint16_t kVerticalBits = KZ_DIR_COLUMNS_FORWARD | KZ_DIR_COLUMNS_REVERSED;

// Passes when some single slant has seen the candidate on two lines more
// than t lines apart, so reads that all come from one line never qualify.
bool spans_lines(void* hBarcode, const BARCODE_RECT* rect, int64_t t, bool trace) {
    for (int j = 0; j < KZ_SLANT_ENTRIES; j++) {
        const int32_t first = rect->slant_lines[j][0];
        const int32_t last = rect->slant_lines[j][1];
        if (trace) _kz_trace(hBarcode, "j = %d, %d vs %d\n", j, first, last);
        const int64_t span = static_cast<int64_t>(last) - first;
        if ((span < 0 ? -span : span) > t) return true;
    }
    return false;
}

bool has_wildcard(const char* text) { return strchr(text, KZ_WILDCARD) != nullptr; }

bool candidate_valid(const tagKZ_BARCODE_STATE* s, int index) {
    return index >= 0 && index < s->candidate_count && index < KZ_MAX_BARCODES &&
           s->candidate_text[index] != nullptr && s->candidate_type[index] != nullptr;
}

// Hits of the candidate behind result slot k; a slot naming no candidate
// counts as having none, so compaction drops it.
int32_t slot_hits(const tagKZ_BARCODE_STATE* s, int k) {
    const int c = s->result_candidate[k];
    return (c >= 0 && c < KZ_MAX_BARCODES) ? s->candidate_hits[c] : 0;
}

void drop_slot(tagKZ_BARCODE_STATE* s, int k) {
    const int c = s->result_candidate[k];
    if (c >= 0 && c < KZ_MAX_BARCODES) s->candidate_hits[c] = 0;
}

void write_slot(tagKZ_BARCODE_STATE* s, int k, int index) {
    s->result_type[k] = s->candidate_type[index];
    s->result_text[k] = s->candidate_text[index];
    s->result_rect[k] = s->candidate_rect[index];
    s->result_candidate[k] = index;
}

}  // namespace

extern "C" int _kz_add_found_bar_code(void* hBarcode, int index) {
    if (hBarcode == nullptr) return 0;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (!candidate_valid(s, index)) return 0;
    if (s->candidate_hits[index] < s->pref_occurrence) return 0;
    if (s->pref_occurrence > 1 &&
        !spans_lines(hBarcode, &s->candidate_rect[index], s->pref_occurrence, s->log_file != nullptr))
        return 0;

    const char* text = s->candidate_text[index];
    _kz_trace(hBarcode, "Barcode %s found %d times\n", text, s->candidate_hits[index]);
    if (has_wildcard(text)) return 0;

    // The candidate's own slot when it has one, else a new one at the end.
    int k = 0;
    for (; k < s->result_count; k++) {
        if (s->result_candidate[k] == index && s->result_text[k] != nullptr && strcmp(s->result_text[k], text) == 0 &&
            s->result_rect[k].generation == s->candidate_rect[index].generation)
            break;
    }
    if (k >= KZ_MAX_BARCODES) return 0;
    write_slot(s, k, index);
    if (k == s->result_count) s->result_count++;
    return 1;
}

extern "C" int _kz_compare_barcodes(void* hBarcode, int i, int j) {
    if (hBarcode == nullptr) return 0;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (i < 0 || j < 0 || i >= s->result_count || j >= s->result_count) return 0;
    BARCODE_RECT ri = s->result_rect[i];
    BARCODE_RECT rj = s->result_rect[j];
    if (ri.generation != rj.generation) return 0;

    // Results read across different axes never conflict.
    if ((ri.direction & kHorizontalBits) != 0) {
        if ((rj.direction & kVerticalBits) != 0) return 0;
    } else if ((rj.direction & kHorizontalBits) != 0) {
        return 0;
    }

    _kz_trace(hBarcode, "Compare Barcode i = %s with barcode j = %s\n", s->result_text[i] ? s->result_text[i] : "",
              s->result_text[j] ? s->result_text[j] : "");
    _kz_trace(hBarcode, "Comparing rect_i = %d %d %d %d with rect_j = %d %d %d %d\n", ri.top_left_x, ri.top_left_y,
              ri.bottom_right_x, ri.bottom_right_y, rj.top_left_x, rj.top_left_y, rj.bottom_right_x,
              rj.bottom_right_y);

    if (ri.top_left_x == rj.top_left_x && ri.top_left_y == rj.top_left_y && ri.bottom_right_x == rj.bottom_right_x &&
        ri.bottom_right_y == rj.bottom_right_y)
        return 0;
    if (rectcmp_subset(&ri, &rj)) {
        _kz_trace(hBarcode, "i inside j\n");
        return -1;
    }
    if (rectcmp_subset(&rj, &ri)) {
        _kz_trace(hBarcode, "j inside i\n");
        return 1;
    }
    _kz_trace(hBarcode, "Neither barcode lies inside the other\n");
    return 0;
}

extern "C" int _kz_resolve_conflicts(void* hBarcode) {
    if (hBarcode == nullptr) return 0;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    // Slanted reads widen rectangles unevenly, so nesting proves nothing then.
    if (s->skew_tolerance != 0) return 0;

    // A slot that has lost still eliminates later slots lying inside it.
    for (int i = 0; i < s->result_count; i++) {
        if (slot_hits(s, i) == 0) continue;
        for (int j = 0; j < s->result_count; j++) {
            if (j == i || slot_hits(s, j) == 0) continue;
            const int c = _kz_compare_barcodes(hBarcode, i, j);
            if (c < 0) drop_slot(s, i);
            if (c > 0) drop_slot(s, j);
        }
    }

    int kept = 0;
    for (int k = 0; k < s->result_count; k++) {
        if (slot_hits(s, k) == 0) continue;
        if (kept != k) {
            s->result_text[kept] = s->result_text[k];
            s->result_type[kept] = s->result_type[k];
            s->result_rect[kept] = s->result_rect[k];
            s->result_candidate[kept] = s->result_candidate[k];
        }
        kept++;
    }
    s->result_count = kept;
    return 0;
}

extern "C" void _kz_best_bet(void* hBarcode) {
    if (hBarcode == nullptr) return;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    // Ties go to the candidate opened first.
    int best = -1;
    int32_t best_hits = 0;
    for (int i = 0; i < s->candidate_count && i < KZ_MAX_BARCODES; i++) {
        if (!candidate_valid(s, i)) continue;
        const int32_t hits = s->candidate_hits[i];
        if (hits >= s->min_occurrence && hits > best_hits && !has_wildcard(s->candidate_text[i])) {
            best = i;
            best_hits = hits;
        }
    }
    if (best < 0) return;
    if (s->min_occurrence > 1 && !spans_lines(hBarcode, &s->candidate_rect[best], s->min_occurrence, false)) return;

    write_slot(s, 0, best);
    s->result_count = 1;
}
