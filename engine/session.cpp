// SPDX-License-Identifier: Apache-2.0
// Session record: creation with the defaults, slot reset and release.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "engine_internal.h"

namespace {

// Entry k has k of its 8 bits set: where a slanted line of slope k/8 steps.
const uint8_t kSkewStepMask[9] = {0x00, 0x01, 0x11, 0x25, 0x55, 0xD6, 0xDD, 0xFE, 0xFF};

void set_defaults(tagKZ_BARCODE_STATE* s) {
    s->error_code = 0;
    s->param1_value = 4.0f;
    s->param2_value = 1.5f;
    s->line_jump = 9;
    s->scan_direction_mask = 15;
    s->min_occurrence = 2;
    s->pref_occurrence = 5;
    s->read_code39 = 1;
    s->read_codabar = 1;
    s->read_code128 = 1;
    s->read_ean13 = 1;
    s->read_ean8 = 1;
    s->read_upce = 1;
    s->convert_upce_to_ean13 = 1;
    s->read_code25 = 1;
    s->code39_need_start_stop = 1;
    s->allow_duplicate_values = 1;
    s->color_threshold = 128;
    s->min_length = 4;
    s->max_length = 99;
    s->merge_distance = 180;
    s->log_file = nullptr;
    std::memcpy(s->skew_step_mask, kSkewStepMask, sizeof kSkewStepMask);
}

#if defined(__SANITIZE_ADDRESS__)
#define KZ_SESSION_FROM_HEAP 1  // the sanitizer guards heap blocks only
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_SESSION_FROM_HEAP 1
#endif
#endif

// The record (about 350 KB, most of it the result and candidate lists)
// zeroed. Mapped from the system, its pages are zeroed as they are first
// used; calloc clears all of it whenever the heap has the room (a program
// that keeps large blocks in its heap), a tenth of the start of a small scan.
void* zeroed_record() {
#if defined(KZ_SESSION_FROM_HEAP)
    return calloc(1, sizeof(tagKZ_BARCODE_STATE));
#else
    void* m = mmap(nullptr, sizeof(tagKZ_BARCODE_STATE), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return m == MAP_FAILED ? nullptr : m;
#endif
}

void release_record(void* record) {
#if defined(KZ_SESSION_FROM_HEAP)
    free(record);
#else
    munmap(record, sizeof(tagKZ_BARCODE_STATE));
#endif
}

}  // namespace

extern "C" void* KZCreateBarCodeSession(void) {
    // Every field not listed in set_defaults keeps its 0 / empty value.
    tagKZ_BARCODE_STATE* s = static_cast<tagKZ_BARCODE_STATE*>(zeroed_record());
    if (s == nullptr) return nullptr;
    set_defaults(s);
    KZInitBarCodeDLL(s);
    return s;
}

extern "C" int KZInitBarCodeDLL(void* hBarcode) {
    if (hBarcode == nullptr) return 0;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    // Candidate copies still held are released so that none leaks, and the
    // counts go with them, so that no result keeps pointing at a released text.
    _kz_init_results(hBarcode);
    s->scan_rect.top_left_x = -1;
    s->scan_rect.top_left_y = -1;
    s->scan_rect.bottom_right_x = -1;
    s->scan_rect.bottom_right_y = -1;
    return 0;
}

extern "C" void KZFreeBarCodeSession(void* hBarcode) {
    if (hBarcode == nullptr) return;
    _kz_init_results(hBarcode);
    release_record(hBarcode);
}
