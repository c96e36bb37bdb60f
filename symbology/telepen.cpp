// SPDX-License-Identifier: Apache-2.0
// Telepen's parity, check character and numeric form.
#include "telepen.h"

namespace barcode {
namespace symbology {

namespace {

constexpr int32_t kModulus = 127;
constexpr int32_t kFirstPair = 27;   // "00"
constexpr int32_t kFirstSingle = 17; // "0X"
constexpr int32_t kFirstPrintable = 32;
constexpr int32_t kShift = 16;      // DLE: from digits to ASCII

}  // namespace

int32_t TelepenByte(uint32_t bits) {
    if (bits > 0xFFu) return -1;
    int ones = 0;
    for (uint32_t v = bits; v != 0; v >>= 1) ones += static_cast<int>(v & 1u);
    if (ones % 2 != 0) return -1;
    return static_cast<int32_t>(bits & 0x7Fu);
}

int32_t TelepenCheck(const std::vector<int32_t>& data) {
    int32_t sum = 0;
    for (int32_t b : data) sum = (sum + b) % kModulus;
    return (kModulus - sum) % kModulus;
}

bool TelepenNumeric(const std::vector<int32_t>& data, std::string* text) {
    std::string out;
    bool control = false;
    size_t i = 0;
    for (; i < data.size() && data[i] != kShift; ++i) {
        const int32_t b = data[i];
        if (b < kFirstPrintable) control = true;
        const bool last = i + 1 == data.size() || data[i + 1] == kShift;
        if (b >= kFirstPair && b < kFirstPair + 100) {
            out += static_cast<char>('0' + (b - kFirstPair) / 10);
            out += static_cast<char>('0' + (b - kFirstPair) % 10);
        } else if (b >= kFirstSingle && b < kFirstPair && last) {
            out += static_cast<char>('0' + b - kFirstSingle);
            out += 'X';
        } else {
            return false;
        }
    }
    const bool shifted = i < data.size();
    if (out.empty() || !(control || shifted)) return false;
    for (++i; i < data.size(); ++i) out += static_cast<char>(data[i]);
    *text = out;
    return true;
}

}  // namespace symbology
}  // namespace barcode
