// SPDX-License-Identifier: Apache-2.0
// UPC/EAN check digits, parity tables and UPC-E expansion: the GTIN mod-10
// sum, the EAN-13 leading-digit and UPC-E parity words, zero suppression,
// the add-ons' parity words.
#include "symbology/upc_ean.h"

namespace barcode {
namespace symbology {

namespace {

// EAN-13 leading digit by the parity word of left digits 2 to 6, -1 where no
// leading digit gives it (ISO/IEC 15420).
const signed char kLeadingDigit[] = {
    0,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1,  -1, 2,  3,  -1,
    -1, -1, -1, 4,  -1, 7,  8,  -1, -1, 5,  9,  -1, 6,  -1, -1, -1,
};
static_assert(sizeof kLeadingDigit == 32, "one entry per five-bit parity word");

// UPC-E parity words of number system 0 by check digit (ISO/IEC 15420);
// number system 1 has their complements.
const unsigned kUpceParity[] = {7, 11, 13, 14, 19, 25, 28, 21, 22, 26};
static_assert(sizeof kUpceParity / sizeof kUpceParity[0] == 10, "one parity word per check digit");

const unsigned kSixBits = 0x3F;

// Where the ten digits after the number system come from, by the last of the
// six UPC-E digits: '0' to '5' name one of the six, 'z' is a suppressed zero
// (ISO/IEC 15420 zero suppression).
const char kUpceLayout[][11] = {
    "015zzzz234", "015zzzz234", "015zzzz234", "012zzzzz34", "0123zzzzz4",
    "01234zzzz5", "01234zzzz5", "01234zzzz5", "01234zzzz5", "01234zzzz5",
};
static_assert(sizeof kUpceLayout / sizeof kUpceLayout[0] == 10, "one layout per last digit");

// EAN-5 add-on parity words by check digit, a bit set for each set B digit,
// the first digit the highest of five bits (ISO/IEC 15420).
const unsigned kEan5Parity[] = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};
static_assert(sizeof kEan5Parity / sizeof kEan5Parity[0] == 10, "one parity word per check digit");

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int Mod10CheckDigit(const char* digits, size_t count) {
    int sum = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!IsDigit(digits[i])) return -1;
        sum += (digits[i] - '0') * ((count - 1 - i) % 2 == 0 ? 3 : 1);
    }
    return (10 - sum % 10) % 10;
}

bool Mod10Fits(const char* digits, size_t count) {
    if (count == 0 || !IsDigit(digits[count - 1])) return false;
    return Mod10CheckDigit(digits, count - 1) == digits[count - 1] - '0';
}

int Ean13LeadingDigit(unsigned parity_word) {
    return parity_word < sizeof kLeadingDigit ? kLeadingDigit[parity_word] : -1;
}

int UpceCheckDigit(unsigned parity_word, int number_system) {
    if (number_system != 0 && number_system != 1) return -1;
    for (int check = 0; check < 10; ++check) {
        const unsigned word = number_system == 0 ? kUpceParity[check] : ~kUpceParity[check] & kSixBits;
        if (word == parity_word) return check;
    }
    return -1;
}

void ExpandUpce(char number_system, const char* six, char* eleven) {
    const int last = IsDigit(six[5]) ? six[5] - '0' : 9;  // as 5 to 9
    eleven[0] = number_system;
    for (int i = 0; i < 10; ++i) {
        const char from = kUpceLayout[last][i];
        eleven[1 + i] = from == 'z' ? '0' : six[from - '0'];
    }
}

bool AddonParityFits(const char* digits, size_t count, unsigned parity_word) {
    if (count != 2 && count != 5) return false;
    int d[5] = {};
    for (size_t i = 0; i < count; ++i) {
        if (!IsDigit(digits[i])) return false;
        d[i] = digits[i] - '0';
    }
    if (count == 2) return parity_word == static_cast<unsigned>((10 * d[0] + d[1]) % 4);
    const int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
    return parity_word == kEan5Parity[check];
}

}  // namespace symbology
}  // namespace barcode
