// SPDX-License-Identifier: Apache-2.0
// What a decoder sees of one scan line: the widths of its elements in pixels,
// real numbers measured between sub-pixel edges. Decoders know nothing of
// pixels or lines; they read forward only (the driver hands reversed lines
// for the other direction).
#ifndef BARCODE_GREY_DECODERS_ELEMENT_LINE_H
#define BARCODE_GREY_DECODERS_ELEMENT_LINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace barcode {
namespace grey {

// Element widths along a line. widths[0] is a space (the light run before
// the first bar, up to the line's start), then bars and spaces alternate:
// odd indexes are bars, even indexes spaces; the last element is a space.
struct ElementLine {
    const float* widths = nullptr;
    size_t count = 0;

    float operator[](size_t i) const { return widths[i]; }
    // Sum of widths[first] .. widths[first + n - 1]; the caller keeps it in range.
    float Sum(size_t first, size_t n) const {
        float s = 0.0f;
        for (size_t i = 0; i < n; ++i) s += widths[first + i];
        return s;
    }
};

// What the decoders share of the reader's options.
struct DecodeOptions {
    bool show_check_digit = false;
    bool upce_as_ean13 = true;
    bool upca = false;
    bool ean13 = true;  // off with upca on: only 13-digit symbols with a leading 0, as UPC-A
    bool code39_need_start_stop = true;
    bool code39_check_character = false;
    bool code39_full_ascii = false;
    int32_t min_length = 4;
    int32_t max_length = 99;
    int32_t min_codabar_data = 4;
    int32_t msi_check = -1;  // the symbology::msi::Check an MSI symbol must end in; -1: any, tried in order
};

// One character as a decoder read it, for voting across lines.
struct CharRead {
    int32_t value = -1;        // symbology's own character value (pattern index)
    size_t element = 0;        // index of its first element in the line
    float confidence = 0.0f;   // 0 (barely) to 1 (exact widths)
};

// A symbol read on one line.
struct SymbolRead {
    std::string type;          // type string, as in Result
    std::string text;          // final text as reported
    size_t first = 0;          // index of the first bar (start guard)
    size_t end = 0;            // one past the last bar (stop guard)
    std::vector<CharRead> chars;  // the characters between the guards, check character included
    bool checked = false;      // verified by a check digit or check character
    bool gs1 = false;
    int32_t form = -1;         // as in Result
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_ELEMENT_LINE_H
