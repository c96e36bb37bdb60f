// Placeholder until the scan rectangle lands.
#include "engine_internal.h"

extern "C" void _kz_select_scan_rect(uint8_t*, int, int, int, int, int, int, int, int) {}
