// SPDX-License-Identifier: Apache-2.0
// Code 32 texts from Code 39 texts: the base-32 value, its nine digits and
// their check digit.
#include "code32.h"

#include <cstdint>
#include <cstring>

namespace barcode {
namespace symbology {

namespace {

// The 32 digits of Code 32's base, values 0 to 31: no A, E, I or O.
constexpr char kAlphabet[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
constexpr size_t kCharacters = 6;
constexpr size_t kDigits = 9;
constexpr uint64_t kMaxValue = 999999999;

}  // namespace

char Code32CheckDigit(const std::string& eight_digits) {
    int32_t sum = 0;
    for (size_t i = 0; i < eight_digits.size(); ++i) {
        const int32_t d = eight_digits[i] - '0';
        const int32_t product = i % 2 == 0 ? d : 2 * d;
        sum += product / 10 + product % 10;
    }
    return static_cast<char>('0' + sum % 10);
}

std::optional<std::string> Code32FromCode39(const std::string& code39) {
    if (code39.size() != kCharacters) return std::nullopt;
    uint64_t value = 0;
    for (char c : code39) {
        const char* at = c == '\0' ? nullptr : std::strchr(kAlphabet, c);
        if (at == nullptr) return std::nullopt;
        value = value * 32 + static_cast<uint64_t>(at - kAlphabet);
    }
    if (value > kMaxValue) return std::nullopt;
    std::string digits = std::to_string(value);
    digits.insert(0, kDigits - digits.size(), '0');
    if (Code32CheckDigit(digits.substr(0, kDigits - 1)) != digits.back()) return std::nullopt;
    return "A" + digits;
}

}  // namespace symbology
}  // namespace barcode
