// SPDX-License-Identifier: Apache-2.0
// Escaping of control characters and of bytes that are not UTF-8 in
// line-based output, and the UTF-8 check behind it.
#include "text_escape.h"

namespace barscan {
namespace {

// The length of the well-formed UTF-8 sequence that s (n bytes) starts with,
// or 0: overlong forms, surrogates and code points past U+10FFFF are not.
size_t SequenceLength(const unsigned char* s, size_t n) {
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || s[1] < low || s[1] > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool IsUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0, length; i < text.size(); i += length) {
        length = SequenceLength(s + i, text.size() - i);
        if (length == 0) return false;
    }
    return true;
}

std::string EscapeControls(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = s[i];
        const size_t length = SequenceLength(s + i, text.size() - i);
        if (length == 0 || c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace barscan
