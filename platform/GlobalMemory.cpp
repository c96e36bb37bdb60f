// SPDX-License-Identifier: Apache-2.0
// Global memory blocks: a size, a lock count and the bytes, in one heap
// allocation per block.
#include "GlobalMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace VandrelBarcodeLib {
namespace Platform {

struct GlobalBlock {
    size_t size;
    std::atomic<int32_t> locks;
    unsigned char* bytes;
};

HGLOBAL GlobalAlloc(uint32_t /*flags*/, size_t bytes) {
    if (bytes == 0) return nullptr;
    // Always zero-filled: a block without GMEM_ZEROINIT may hold anything,
    // zeros included, and this way no caller ever sees stale bytes.
    auto* data = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (data == nullptr) return nullptr;
    auto* block = new (std::nothrow) GlobalBlock{bytes, {0}, data};
    if (block == nullptr) std::free(data);
    return block;
}

void* GlobalLock(HGLOBAL hMem) {
    if (hMem == nullptr) return nullptr;
    hMem->locks.fetch_add(1);
    return hMem->bytes;
}

bool GlobalUnlock(HGLOBAL hMem) {
    if (hMem == nullptr) return false;
    int32_t locks = hMem->locks.load();
    while (locks > 0 && !hMem->locks.compare_exchange_weak(locks, locks - 1)) {
    }
    return locks > 1;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr) return nullptr;
    if (hMem->locks.load() > 0) return hMem;
    std::free(hMem->bytes);
    delete hMem;
    return nullptr;
}

size_t GlobalSize(HGLOBAL hMem) { return hMem == nullptr ? 0 : hMem->size; }

}  // namespace Platform
}  // namespace VandrelBarcodeLib
