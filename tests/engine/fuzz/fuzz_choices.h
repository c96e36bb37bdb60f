// SPDX-License-Identifier: Apache-2.0
// The source of choices every fuzz input is read with: a fixed-seed
// generator, or the bytes of a fuzzer input.
#ifndef FUZZ_CHOICES_H
#define FUZZ_CHOICES_H

#include <cstddef>
#include <cstdint>
#include <random>

namespace fuzzinputs {

// Where the choices come from: a fixed-seed generator, or the bytes of a
// fuzzer input (which read as zeros once they run out).
class Choices {
public:
    explicit Choices(uint32_t seed) : rng_(seed) {}
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t Bits() {
        if (data_ == nullptr) return static_cast<uint32_t>(rng_());
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v = (v << 8) | (at_ < size_ ? data_[at_++] : 0);
        return v;
    }
    uint16_t Word() {
        const uint16_t high = Byte();
        return static_cast<uint16_t>((high << 8) | Byte());
    }
    uint8_t Byte() { return data_ == nullptr ? static_cast<uint8_t>(rng_()) : (at_ < size_ ? data_[at_++] : 0); }
    bool Exhausted() const { return data_ != nullptr && at_ >= size_; }

    uint32_t Below(uint32_t n) {
        if (n == 0) return 0;
        return (n <= 256 ? Byte() : Bits()) % n;
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1))); }
    bool Percent(int p) { return static_cast<int>(Below(100)) < p; }
    template <class T, size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(N)];
    }

private:
    std::mt19937 rng_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
};

}  // namespace fuzzinputs

#endif  // FUZZ_CHOICES_H
