// SPDX-License-Identifier: Apache-2.0
// The start and stop letters of Codabar texts as printed (EN 798 names them
// A to D at either end).
#include "symbology/codabar.h"

#include <cstring>

namespace barcode {
namespace symbology {

namespace {

// How the readers write the start letters A to D, and the stop letters.
const char kStartLetters[] = "abcd";
const char kStopLetters[] = "tn*e";
static_assert(sizeof(kStartLetters) == sizeof(kStopLetters), "one stop letter per start letter");

}  // namespace

std::string CodabarAsPrinted(const std::string& text) {
    if (text.size() < 2) return text;
    const char* start = text.front() != '\0' ? std::strchr(kStartLetters, text.front()) : nullptr;
    const char* stop = text.back() != '\0' ? std::strchr(kStopLetters, text.back()) : nullptr;
    if (start == nullptr || stop == nullptr) return text;
    std::string printed = text;
    printed.front() = static_cast<char>('A' + (start - kStartLetters));
    printed.back() = static_cast<char>('A' + (stop - kStopLetters));
    return printed;
}

}  // namespace symbology
}  // namespace barcode
