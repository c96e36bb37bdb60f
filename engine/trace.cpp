// SPDX-License-Identifier: Apache-2.0
// Trace log output: every stage writes through these, and only while the
// session's trace stream is open. Write failures are ignored on purpose.
#include <cstdarg>

#include "engine_internal.h"

extern "C" void (_kz_trace)(void* hBarcode, const char* format, ...) {
    FILE* log = kz_state(hBarcode)->log_file;
    if (log == nullptr) return;
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
}

extern "C" void _kz_trace_flush(void* hBarcode) {
    FILE* log = kz_state(hBarcode)->log_file;
    if (log != nullptr) fflush(log);
}
