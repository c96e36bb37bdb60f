// Placeholder until conflict resolution lands.
#include "engine_internal.h"

extern "C" int _kz_resolve_conflicts(void*) { return 0; }
extern "C" void _kz_best_bet(void*) {}
