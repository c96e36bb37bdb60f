// SPDX-License-Identifier: Apache-2.0
// An RFC 4648 base64 encoder. Written here rather than linked: barscan links
// no library that offers one (OpenSSL, GLib or libb64 would each be a new
// dependency of the program and its packages for these few lines), and the
// test compares it with Python's base64 module.
#include "base64.h"

#include <cstdint>

namespace barscan {

std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

}  // namespace barscan
