// SPDX-License-Identifier: Apache-2.0
// EAN/UPC check digits: the EAN-13 leading digit from the left half's parity,
// the UPC-E check digit from its parity and its expansion to UPC-A, every
// check-digit test, and one retry in reversed digit order for a backward read.
#include <cstdio>

#include "engine_internal.h"
#include "symbology/upc_ean.h"

namespace {

namespace symbology = barcode::symbology;

const char kSetA = 'e';
const char kSetB = 'o';

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether positions from to to_inclusive all hold digits; stops at the first
// that does not, so a short string is never read past its end.
bool digits_at(const char* barcode, int from, int to_inclusive) {
    for (int i = from; i <= to_inclusive; i++)
        if (!is_digit(barcode[i])) return false;
    return true;
}

// Whether positions from to to_inclusive all hold a character (none is the end).
bool letters_at(const char* parity, int from, int to_inclusive) {
    for (int i = from; i <= to_inclusive; i++)
        if (parity[i] == 0) return false;
    return true;
}

// Reverses positions from to to_inclusive of both strings, turning each 'o'
// into 'e' and every other letter into 'o': read backwards, set A and C
// widths show as set B, and set B as set A.
void reverse_reading(char* barcode, char* parity, int from, int to_inclusive) {
    for (int i = from, j = to_inclusive; i < j; i++, j--) {
        const char d = barcode[i];
        barcode[i] = barcode[j];
        barcode[j] = d;
        const char l = parity[i];
        parity[i] = parity[j];
        parity[j] = l;
    }
    for (int i = from; i <= to_inclusive; i++) parity[i] = parity[i] == kSetB ? kSetA : kSetB;
}

// The inner test; on failure once more with the reading reversed over
// positions from to to_inclusive.
int with_reversal_retry(void* hBarcode, char* barcode, char* parity, int from, int to_inclusive,
                        int (*test)(void*, char*, char*)) {
    if (barcode == nullptr || parity == nullptr) return -1;
    if (!digits_at(barcode, from, to_inclusive) || !letters_at(parity, from, to_inclusive)) return -1;
    if (test(hBarcode, barcode, parity) == 0) return 0;
    reverse_reading(barcode, parity, from, to_inclusive);
    return test(hBarcode, barcode, parity);
}

}  // namespace

extern "C" int _ean13_zero_digit_and_parity(void* hBarcode, char* barcode, char* parity) {
    (void)hBarcode;
    if (barcode == nullptr || parity == nullptr) return -1;
    if (!digits_at(barcode, 1, 12) || !letters_at(parity, 1, 6)) return -1;
    int word = 0;
    for (int i = 2; i <= 6; i++) word = 2 * word + (parity[i] == kSetB ? 1 : 0);
    const int leading = symbology::Ean13LeadingDigit(static_cast<unsigned>(word));
    if (leading < 0) return -1;
    barcode[0] = static_cast<char>('0' + leading);
    return symbology::Mod10Fits(barcode, 13) ? 0 : -1;
}

extern "C" int ean13_zero_digit_and_parity(void* hBarcode, char* barcode, char* parity) {
    return with_reversal_retry(hBarcode, barcode, parity, 1, 12, _ean13_zero_digit_and_parity);
}

extern "C" int _ean8_checksum(void* hBarcode, char* barcode, char* parity) {
    (void)hBarcode;
    if (barcode == nullptr || parity == nullptr) return -1;
    if (!digits_at(barcode, 0, 7)) return -1;
    for (int i = 0; i <= 7; i++)
        if (parity[i] != kSetA) return -1;
    return symbology::Mod10Fits(barcode, 8) ? 0 : -1;
}

extern "C" int ean8_checksum(void* hBarcode, char* barcode, char* parity) {
    return with_reversal_retry(hBarcode, barcode, parity, 0, 7, _ean8_checksum);
}

extern "C" int _upce_checksum(void* hBarcode, char* barcode, char* parity) {
    if (hBarcode == nullptr || barcode == nullptr || parity == nullptr) return -1;
    if (!digits_at(barcode, 0, 5) || !letters_at(parity, 0, 5)) return -1;
    int word = 0;
    for (int i = 0; i <= 5; i++) word = 2 * word + (parity[i] == kSetA ? 1 : 0);
    const int check = symbology::UpceCheckDigit(static_cast<unsigned>(word), 0);
    if (check < 0) return -1;

    // Zero suppression of number system 0, undone by the last digit.
    char expanded[12];
    symbology::ExpandUpce('0', barcode, expanded);
    expanded[11] = '\0';
    if (symbology::Mod10CheckDigit(expanded, 11) != check) return -1;

    const char check_char = static_cast<char>('0' + check);
    if (kz_state(hBarcode)->convert_upce_to_ean13 != 0) {
        snprintf(barcode, 13, "%s%c", expanded, check_char);
    } else {
        // The six digits are copied out first: the text is rewritten in place.
        char six[7];
        snprintf(six, sizeof six, "%.6s", barcode);
        snprintf(barcode, 9, "%c%s%c", '0', six, check_char);
    }
    return 0;
}

extern "C" int upce_checksum(void* hBarcode, char* barcode, char* parity) {
    return with_reversal_retry(hBarcode, barcode, parity, 0, 5, _upce_checksum);
}
