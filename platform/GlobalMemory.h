// SPDX-License-Identifier: Apache-2.0
// Global memory blocks, as a scanner driver hands a packed bitmap over:
// allocate, lock, unlock, free and ask the size of a block by its handle.
// Each block keeps its own lock count; blocks are independent of each other.
#ifndef VANDREL_READER_GLOBAL_MEMORY_H
#define VANDREL_READER_GLOBAL_MEMORY_H

#include <cstddef>
#include <cstdint>

namespace VandrelBarcodeLib {
namespace Platform {

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

// Allocation flags. Blocks never move, so GMEM_MOVEABLE changes nothing.
constexpr uint32_t GMEM_FIXED = 0x0000;
constexpr uint32_t GMEM_MOVEABLE = 0x0002;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;
constexpr uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Allocates a block of bytes bytes (zero-filled with GMEM_ZEROINIT).
// Returns the handle, or null when memory runs out or bytes is 0.
HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);

// Returns the first byte of the block and raises its lock count, or null
// for a null handle.
void* GlobalLock(HGLOBAL hMem);

// Lowers the lock count. Returns true while the block stays locked, false
// once it is unlocked (or for a null handle or a block that was not locked).
bool GlobalUnlock(HGLOBAL hMem);

// Releases the block. Returns null on success, the handle itself when it is
// still locked (nothing is released then). A null handle returns null.
HGLOBAL GlobalFree(HGLOBAL hMem);

// Size of the block in bytes; 0 for a null handle.
size_t GlobalSize(HGLOBAL hMem);

}  // namespace Platform
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_GLOBAL_MEMORY_H
