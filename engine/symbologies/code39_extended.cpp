// SPDX-License-Identifier: Apache-2.0
// Full-ASCII Code 39: the public function that turns the shift pairs ($, %,
// / and + followed by a letter) of a Code 39 text into ASCII characters.
#include "engine_internal.h"
#include "symbology/code39_full_ascii.h"

extern "C" int KZConvertCode39Extended(const char* input, char* output, int len) {
    return barcode::symbology::ConvertFullAscii(input, output, len);
}
