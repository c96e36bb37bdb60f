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

bool TelepenNumeric(const std::vector<int32_t>& data, std::string* digits) {
    std::string text;
    bool control = false;
    for (size_t i = 0; i < data.size(); ++i) {
        const int32_t b = data[i];
        if (b < kFirstPrintable) control = true;
        if (b >= kFirstPair && b < kFirstPair + 100) {
            const int32_t pair = b - kFirstPair;
            text += static_cast<char>('0' + pair / 10);
            text += static_cast<char>('0' + pair % 10);
        } else if (b >= kFirstSingle && b < kFirstPair && i + 1 == data.size()) {
            text += static_cast<char>('0' + b - kFirstSingle);
        } else {
            return false;
        }
    }
    if (!control || text.empty()) return false;
    *digits = text;
    return true;
}

}  // namespace symbology
}  // namespace barcode
