// Placeholder until colour reduction lands.
#include <cstdlib>

#include "engine_internal.h"

extern "C" tagBITMAP* _KZReduceColors(void* hBarcode, tagBITMAP*, uint16_t) {
    kz_state(hBarcode)->error_code = KZ_ERR_NO_MEMORY;
    return nullptr;
}
extern "C" void _KZFixPhotoMetric(void*, tagBITMAP* pBitmap) {
    uint8_t* p = static_cast<uint8_t*>(pBitmap->bmBits);
    uint32_t n = (uint32_t)pBitmap->bmWidthBytes * (uint32_t)pBitmap->bmHeight;
    for (uint32_t i = 0; i < n; i++) p[i] = (uint8_t)~p[i];
}
extern "C" void _KZFreeBitmap(void*, tagBITMAP* pBitmap) { free(pBitmap->bmBits); }
