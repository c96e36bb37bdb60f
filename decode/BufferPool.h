// SPDX-License-Identifier: Apache-2.0
// Byte buffers of uninitialised memory that go back to a small pool of the
// thread that releases them, so that the pages and locks of one worker reuse
// memory already touched instead of faulting fresh pages in for every file.
#ifndef VANDREL_READER_CODECS_BUFFER_POOL_H
#define VANDREL_READER_CODECS_BUFFER_POOL_H

#include <cstddef>
#include <cstdint>

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// Memory for a large block (a page, a lock, inflated image data): blocks of
// a megabyte and more are aligned to 2 MB and marked for transparent huge
// pages, so that first touching them costs a few faults instead of one per
// 4 KB page. Released with std::free. Null when memory runs out.
void* AllocateLarge(size_t size);

// A block of at least size bytes from the calling thread's pool, or new
// from AllocateLarge; its true size in *capacity. Null when memory runs out.
uint8_t* TakeBlock(size_t size, size_t* capacity);
// Hands a block (from TakeBlock, malloc or AllocateLarge) of at least
// capacity bytes to the calling thread's pool, which may free it.
void GiveBlock(uint8_t* block, size_t capacity);

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer() { Release(); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    // At least size bytes of undefined content (earlier content is not kept).
    // Throws std::bad_alloc when memory runs out.
    uint8_t* Reserve(size_t size);
    // Gives the memory back to the pool of the calling thread.
    void Release();

    uint8_t* data() const { return data_; }
    size_t capacity() const { return capacity_; }

private:
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
};

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_BUFFER_POOL_H
