// Scan driver placeholder.
#include "engine_internal.h"

extern "C" int _KZScanForBarCode(void*, tagBITMAP*, float, char***, char***) { return 0; }
