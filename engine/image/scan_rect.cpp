// SPDX-License-Identifier: Apache-2.0
// The scan rectangle: every byte of the one-bit working image outside the
// rectangle is whitened, so that nothing outside it can be decoded.
#include <cstring>

#include "engine_internal.h"

namespace {

// Corner given in percent of an image dimension. 64-bit, so that no corner
// and dimension can overflow; it truncates like the 32-bit division.
int64_t from_percent(int dimension, int corner) {
    return static_cast<int64_t>(dimension) * corner / 100;
}

}  // namespace

extern "C" void _kz_select_scan_rect(uint8_t* image_ptr, int image_width, int image_width_bytes, int image_length,
                                     int tlx, int tly, int brx, int bry, int mapping_mode) {
    if (image_ptr == nullptr || image_width_bytes <= 0 || image_length <= 0) return;

    int64_t left = tlx, top = tly, right = brx, bottom = bry;
    if (mapping_mode == 1) {
        left = from_percent(image_width, tlx);
        right = from_percent(image_width, brx);
        top = from_percent(image_length, tly);
        bottom = from_percent(image_length, bry);
    }

    // y counts rows from the end of the bitmap in memory. Whole bytes are
    // kept: the one holding column tlx and the one after that holding brx - 1.
    const int64_t first_row = image_length - bottom;
    const int64_t last_row = image_length - top;
    const int64_t row_bytes = image_width_bytes;
    int64_t first_byte = left / 8;
    int64_t last_byte = (right - 1) / 8 + 1;
    if (first_byte < 0) first_byte = 0;
    if (last_byte > row_bytes - 1) last_byte = row_bytes - 1;

    for (int64_t r = 0; r < image_length; r++) {
        uint8_t* row = image_ptr + r * row_bytes;
        if (r < first_row || r > last_row || first_byte > last_byte) {
            std::memset(row, 0, static_cast<size_t>(row_bytes));
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(first_byte));
        std::memset(row + last_byte + 1, 0, static_cast<size_t>(row_bytes - 1 - last_byte));
    }
}
