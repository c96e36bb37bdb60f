// SPDX-License-Identifier: Apache-2.0
// MSI check digits, and the data of a digit string that ends in one kind of
// them.
#include "msi.h"

namespace barcode {
namespace symbology {
namespace msi {

char Mod10(const std::string& digits) {
    int sum = 0;
    bool doubled = true;
    for (size_t i = digits.size(); i-- > 0;) {
        int d = digits[i] - '0';
        if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
        doubled = !doubled;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string Mod11(const std::string& digits) {
    int sum = 0, weight = 2;
    for (size_t i = digits.size(); i-- > 0;) {
        sum += (digits[i] - '0') * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? std::string("10") : std::string(1, static_cast<char>('0' + check));
}

namespace {

// The data before a check that ends digits, or false.
bool Before(const std::string& digits, const std::string& check, std::string* rest) {
    if (digits.size() <= check.size() || digits.compare(digits.size() - check.size(), check.size(), check) != 0)
        return false;
    *rest = digits.substr(0, digits.size() - check.size());
    return true;
}

bool StripMod10(const std::string& digits, std::string* data) {
    return digits.size() >= 2 && Before(digits, std::string(1, Mod10(digits.substr(0, digits.size() - 1))), data);
}

// A mod-11 check is one digit or "10": the one that fits the digits before it.
bool StripMod11(const std::string& digits, std::string* data) {
    for (size_t len : {size_t{1}, size_t{2}}) {
        if (digits.size() <= len) continue;
        std::string rest;
        if (Before(digits, Mod11(digits.substr(0, digits.size() - len)), &rest) &&
            rest.size() + len == digits.size()) {
            *data = rest;
            return true;
        }
    }
    return false;
}

}  // namespace

bool StripCheck(const std::string& digits, Check kind, std::string* data) {
    std::string first;
    switch (kind) {
        case Check::kMod10: return StripMod10(digits, data);
        case Check::kMod11: return StripMod11(digits, data);
        case Check::kMod10Mod10: return StripMod10(digits, &first) && StripMod10(first, data);
        case Check::kMod11Mod10: return StripMod10(digits, &first) && StripMod11(first, data);
    }
    return false;
}

}  // namespace msi
}  // namespace symbology
}  // namespace barcode
