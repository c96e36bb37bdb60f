// Placeholder until the decoder lands: reads nothing.
#include "engine_internal.h"

extern "C" int _code128_check_for_barcode(void*, uint32_t, uint32_t, uint16_t*, uint32_t, uint32_t, uint32_t) { return 0; }
