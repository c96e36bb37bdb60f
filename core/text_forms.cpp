// SPDX-License-Identifier: Apache-2.0
// UTF-8 of ISO 8859-1 texts, and the full-ASCII conversion of Code 39 texts
// through the engine's table.
#include "text_forms.h"

#include <vector>

#include "barcode_engine.h"

namespace barcode {

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string FullAsciiText(const std::string& text) {
    std::vector<char> out(text.size() + 1);
    const int n = KZConvertCode39Extended(text.c_str(), out.data(), static_cast<int>(out.size()));
    return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : text;
}

}  // namespace barcode
