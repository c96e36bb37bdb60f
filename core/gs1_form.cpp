// SPDX-License-Identifier: Apache-2.0
// GS1 forms of results: the element string of a GS1-128 or a DataBar
// through the AI table, and an EAN/UPC text widened to its GTIN-14 under AI 01.
#include "gs1_form.h"

#include "symbology/gs1.h"
#include "symbology/upc_ean.h"

namespace barcode {
namespace core {

namespace {

bool Digits(const std::string& s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return !s.empty();
}

// The GTIN-14 of the digits of an EAN/UPC symbol (add-on left out), or
// empty when the text lacks its check digit (a read that drops it) or the
// check digit does not fit.
std::string Gtin14(Symbology symbology, const std::string& digits) {
    std::string gtin;
    if (!Digits(digits)) return gtin;
    const size_t n = digits.size();
    if ((symbology == Symbology::EAN13 && n == 13) || (symbology == Symbology::UPCA && n == 12) ||
        (symbology == Symbology::EAN8 && n == 8) || (symbology == Symbology::UPCE && n == 12)) {
        gtin = std::string(14 - n, '0') + digits;  // UPC-E of 12 digits: its UPC-A expansion
    } else if (symbology == Symbology::UPCE && n == 8 && (digits[0] == '0' || digits[0] == '1')) {
        char upca[11];
        symbology::ExpandUpce(digits[0], digits.data() + 1, upca);
        gtin = "00" + std::string(upca, sizeof upca) + digits.back();
    }
    if (!gtin.empty() && !symbology::Mod10Fits(gtin.data(), gtin.size())) gtin.clear();
    return gtin;
}

}  // namespace

std::string Gs1Form(const Result& result) {
    switch (result.symbology) {
        case Symbology::Code128:
            return result.fnc1_first ? symbology::Gs1HumanReadable(result.raw) : std::string();
        case Symbology::DataBar:
        case Symbology::DataBarLimited:
        case Symbology::DataBarExpanded:
            return symbology::Gs1HumanReadable(result.raw);
        case Symbology::EAN8:
        case Symbology::EAN13:
        case Symbology::UPCA:
        case Symbology::UPCE: {
            if (result.addon.size() > result.raw.size()) return std::string();
            const std::string gtin = Gtin14(result.symbology, result.raw.substr(0, result.raw.size() - result.addon.size()));
            return gtin.empty() ? gtin : "(01)" + gtin;
        }
        default:
            return std::string();
    }
}

}  // namespace core
}  // namespace barcode
