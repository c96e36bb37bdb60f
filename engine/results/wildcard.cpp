// SPDX-License-Identifier: Apache-2.0
// Comparison and fill-in of decoded texts under the wildcard rule: '~' marks
// a character the decoder could not read and matches any character.
#include <cstring>

#include "engine_internal.h"

extern "C" int _kz_strcmp_wild_card(char* str_a, char* str_b) {
    if (str_a == nullptr || str_b == nullptr) return 0;
    const size_t length = strlen(str_a);
    if (strlen(str_b) != length) return 0;
    for (size_t i = 0; i < length; i++) {
        if (str_a[i] != str_b[i] && str_a[i] != KZ_WILDCARD && str_b[i] != KZ_WILDCARD) return 0;
    }
    return 1;
}

extern "C" void _kz_strcpy_wild_card(void* hBarcode, uint16_t index, char* str_a, char* str_b) {
    (void)hBarcode;
    (void)index;
    if (str_a == nullptr || str_b == nullptr) return;
    // The first reading of a character wins: only marks are filled in. A
    // shorter str_b ends the fill, so its terminator is never copied.
    for (size_t i = 0; str_a[i] != '\0' && str_b[i] != '\0'; i++) {
        if (str_a[i] == KZ_WILDCARD && str_b[i] != KZ_WILDCARD) str_a[i] = str_b[i];
    }
}
