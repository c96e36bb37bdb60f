// SPDX-License-Identifier: Apache-2.0
// Telepen's parity, check character and numeric form.
#include "telepen.h"

#include <algorithm>

namespace barcode {
namespace symbology {

namespace {

constexpr int32_t kModulus = 127;
constexpr int32_t kFirstPair = 27;   // "00"
constexpr int32_t kFirstSingle = 17; // "0X"
constexpr int32_t kFirstPrintable = 32;
constexpr int32_t kShift = 16;      // DLE: from digits to ASCII

// The digits of data[first, last) as numeric bytes, appended to *digits;
// false when some byte is none or there is none. control: some byte is
// below 32.
bool NumericBytes(const std::vector<int32_t>& data, size_t first, size_t last, std::string* digits, bool* control) {
    if (first >= last) return false;
    for (size_t i = first; i < last; ++i) {
        const int32_t b = data[i];
        if (b < kFirstPrintable) *control = true;
        if (b >= kFirstPair && b < kFirstPair + 100) {
            *digits += static_cast<char>('0' + (b - kFirstPair) / 10);
            *digits += static_cast<char>('0' + (b - kFirstPair) % 10);
        } else if (b >= kFirstSingle && b < kFirstPair && i + 1 == last) {
            *digits += static_cast<char>('0' + b - kFirstSingle);
            *digits += 'X';
        } else {
            return false;
        }
    }
    return true;
}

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

TelepenForm TelepenText(const std::vector<int32_t>& data, std::string* text) {
    const size_t shift = static_cast<size_t>(std::find(data.begin(), data.end(), kShift) - data.begin());
    const bool shifted = shift < data.size();
    auto ascii = [&data](size_t first, size_t last) {
        std::string out;
        for (size_t i = first; i < last; ++i) out += static_cast<char>(data[i]);
        return out;
    };
    std::string digits;
    bool control = false;
    if (NumericBytes(data, 0, shift, &digits, &control) && (control || shifted)) {
        *text = digits + (shifted ? ascii(shift + 1, data.size()) : std::string());
        return shifted ? TelepenForm::kNumericThenAscii : TelepenForm::kNumeric;
    }
    digits.clear();
    if (shifted && NumericBytes(data, shift + 1, data.size(), &digits, &control)) {
        *text = ascii(0, shift) + digits;
        return TelepenForm::kAsciiThenNumeric;
    }
    *text = ascii(0, data.size());
    return TelepenForm::kAscii;
}

}  // namespace symbology
}  // namespace barcode
