// Placeholder until the result queries land.
#include "engine_internal.h"

extern "C" int KZGetBarCodePos(void*, int, uint32_t*, uint32_t*, uint32_t*, uint32_t*) { return -1; }
extern "C" int KZGetBarCodeDirection(void*, int) { return -1; }
extern "C" int KZGetBarCodeConfidence(void*, int) { return -1; }
