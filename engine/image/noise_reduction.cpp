// Placeholder until noise reduction lands.
#include "engine_internal.h"

extern "C" void _KZNoiseReduction(void*, tagBITMAP*, uint16_t) {}
