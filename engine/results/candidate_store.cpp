// Placeholder until the candidate store lands.
#include <cstdlib>

#include "engine_internal.h"

extern "C" void _kz_init_results(void* hBarcode) {
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    for (int i = 0; i < KZ_MAX_BARCODES; i++) {
        free(s->candidate_text[i]);
        free(s->candidate_type[i]);
        s->candidate_text[i] = nullptr;
        s->candidate_type[i] = nullptr;
        s->candidate_hits[i] = 0;
    }
    s->result_count = 0;
    s->candidate_count = 0;
    s->candidate_generation = 0;
}

extern "C" int _kz_add_bar_code(void*, char*, char*, uint32_t, uint32_t, uint32_t) { return -1; }
