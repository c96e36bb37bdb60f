// SPDX-License-Identifier: Apache-2.0
// The per-thread pool behind ByteBuffer: a few released blocks, the largest
// kept, none above a size where keeping them would pin too much memory.
#include "BufferPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

// A 1700 x 2200 page needs 3.7 MB a copy, an A3 page at 600 dpi 70 MB at
// 8 bits; bigger blocks are rare and go straight back to the system.
constexpr size_t kLargestPooled = size_t{128} << 20;
constexpr int kPooledBlocks = 4;

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeFrom = size_t{1} << 20;

struct Block {
    uint8_t* data = nullptr;
    size_t capacity = 0;
};

// Set when the thread's pool is gone (at thread exit), so that buffers
// released later, by objects of static storage, go back to the system.
thread_local bool poolGone = false;

struct Pool {
    Block blocks[kPooledBlocks];
    ~Pool() {
        for (Block& b : blocks) std::free(b.data);
        poolGone = true;
    }
    // The smallest block of at least size bytes, taken out of the pool.
    Block Take(size_t size) {
        Block* best = nullptr;
        for (Block& b : blocks)
            if (b.data != nullptr && b.capacity >= size && (best == nullptr || b.capacity < best->capacity)) best = &b;
        if (best == nullptr) return Block();
        return std::exchange(*best, Block());
    }
    // Keeps the block in place of an empty slot or of a smaller block.
    void Give(Block block) {
        if (block.capacity > kLargestPooled) {
            std::free(block.data);
            return;
        }
        Block* slot = &blocks[0];
        for (Block& b : blocks)
            if (b.capacity < slot->capacity) slot = &b;
        if (slot->capacity >= block.capacity) {
            std::free(block.data);
            return;
        }
        std::free(slot->data);
        *slot = block;
    }
};

Pool& ThreadPool() {
    thread_local Pool pool;
    return pool;
}

}  // namespace

void* AllocateLarge(size_t size) {
    if (size < kHugeFrom || size > SIZE_MAX - kHugePage) return std::malloc(size);
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // a hint only: failure changes nothing
    return block;
}

uint8_t* TakeBlock(size_t size, size_t* capacity) {
    if (size == 0) size = 1;
    Block block = poolGone ? Block() : ThreadPool().Take(size);
    if (block.data == nullptr) {
        block.data = static_cast<uint8_t*>(AllocateLarge(size));
        block.capacity = block.data != nullptr ? size : 0;
    }
    *capacity = block.capacity;
    return block.data;
}

void GiveBlock(uint8_t* block, size_t capacity) {
    if (block == nullptr) return;
    if (poolGone)
        std::free(block);
    else
        ThreadPool().Give(Block{block, capacity});
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

uint8_t* ByteBuffer::Reserve(size_t size) {
    if (data_ != nullptr && capacity_ >= size && size > 0) return data_;
    Release();
    data_ = TakeBlock(size, &capacity_);
    if (data_ == nullptr) throw std::bad_alloc();
    return data_;
}

void ByteBuffer::Release() {
    GiveBlock(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
