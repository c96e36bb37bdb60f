// SPDX-License-Identifier: Apache-2.0
// Code 39 full ASCII: the table of shift pairs and the conversion of a text,
// one character or pair at a time.
#include "symbology/code39_full_ascii.h"

namespace barcode {
namespace symbology {

namespace {

// What each shift character gives with 'A' to 'Z' (ISO/IEC 16388 full-ASCII
// table); 0 marks a pair that is not accepted. %U gives DEL like %T and %X
// to %Z rather than the table's NUL, which would cut the text short.
const char kDollarPairs[] =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a";
const char kPercentPairs[] = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f\x7f@`\x7f\x7f\x7f";
const char kSlashPairs[] = "!\"#$%&'()*+,-./\0\0\0\0\0\0\0\0\0\0:";
const char kPlusPairs[] = "abcdefghijklmnopqrstuvwxyz";
static_assert(sizeof kDollarPairs == 27 && sizeof kPercentPairs == 27 && sizeof kSlashPairs == 27 &&
                  sizeof kPlusPairs == 27,
              "one entry per letter A to Z");

bool IsShift(char c) { return c == '$' || c == '%' || c == '/' || c == '+'; }

// The Code 39 characters that stand for themselves.
bool IsPlain(char c) {
    return c == ' ' || c == '-' || c == '.' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

char FullAsciiChar(char shift, char letter) {
    if (letter < 'A' || letter > 'Z') return 0;
    const int i = letter - 'A';
    switch (shift) {
        case '$': return kDollarPairs[i];
        case '%': return kPercentPairs[i];
        case '/': return kSlashPairs[i];
        case '+': return kPlusPairs[i];
        default: return 0;
    }
}

int ConvertFullAscii(const char* input, char* output, int len) {
    if (input == nullptr || output == nullptr || len <= 0) return 0;
    int written = 0;
    char shift = 0;
    for (const char* p = input; *p != '\0'; p++) {
        if (written >= len) return 0;
        const char c = *p;
        if (shift != 0) {
            const char converted = FullAsciiChar(shift, c);
            if (converted == 0) return 0;
            output[written++] = converted;
            shift = 0;
        } else if (IsPlain(c)) {
            output[written++] = c;
        } else if (IsShift(c)) {
            shift = c;
        } else {
            return 0;
        }
    }
    // A shift at the very end has nothing to complete it and is dropped.
    if (written >= len) return 0;
    output[written] = '\0';
    return written;
}

std::string FullAsciiOrSame(const std::string& text) {
    // The conversion never lengthens a text: room for it and the terminator.
    std::string out(text.size() + 1, '\0');
    const int n = ConvertFullAscii(text.c_str(), &out[0], static_cast<int>(out.size()));
    return n > 0 ? out.substr(0, static_cast<size_t>(n)) : text;
}

}  // namespace symbology
}  // namespace barcode
