// Placeholder until the decoder lands: reads nothing.
#include "engine_internal.h"

extern "C" int _code39_check_for_barcode(void*, uint32_t, uint32_t, uint16_t*, uint32_t, uint32_t, uint32_t) { return 0; }
extern "C" int KZConvertCode39Extended(const char*, char*, int) { return 0; }
