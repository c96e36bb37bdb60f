// SPDX-License-Identifier: Apache-2.0
// The grey-level reader: finds and decodes one-dimensional barcodes in an
// 8-bit luminance plane, measuring element widths between sub-pixel edges
// instead of thresholding pixels. Independent of the engine and of any image
// library; one call reads one page.
#ifndef BARCODE_GREY_GREY_READER_H
#define BARCODE_GREY_GREY_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace barcode {
namespace grey {

// A read-only view of 8-bit luminance samples (0 black, 255 white), rows top
// first, stride bytes from the start of one row to the next.
struct Plane {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t stride = 0;
    float dpi = 0.0f;  // resolution, 0 when unknown
    // The same picture as one bit a pixel, or null: rows of 32-bit words
    // bits_stride words apart, pixel 0 in the top bit of the first word, a
    // set bit for a pixel of 0 and a clear one for 255. With bits, pixels
    // may be null: the picture is then read from its bits alone, without a
    // byte a pixel in memory.
    const uint32_t* bits = nullptr;
    ptrdiff_t bits_stride = 0;
};

// Rectangle in the plane's own coordinates: origin at the top-left pixel,
// x to the right, y downwards; right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Directions as bits, in picture terms: the direction in which a line read
// the symbol from its start to its end.
enum Direction : int32_t {
    kLeftToRight = 1,
    kTopToBottom = 2,
    kRightToLeft = 4,
    kBottomToTop = 8,
};

// What a read does with EAN-2 and EAN-5 add-ons after EAN/UPC symbols.
enum class Addons {
    kIgnore,   // not looked for
    kRead,     // read where the symbol's lines agree on one, and appended to its text
    kRequire,  // as kRead, and EAN/UPC symbols without one are not reported
};

struct Options {
    bool code39 = true;
    bool code128 = true;
    bool code25 = true;     // interleaved 2 of 5
    bool code25ni = false;  // non-interleaved (industrial) 2 of 5
    bool ean8 = true;
    bool ean13 = true;
    bool upca = false;      // UPC-A reported as "UPCA"; off: as "EAN13" with a leading 0
    bool upce = true;
    bool codabar = true;
    bool code93 = true;
    bool databar = true;            // Omnidirectional, Truncated, Stacked, Stacked Omnidirectional
    bool databar_limited = false;
    bool databar_expanded = true;   // and Expanded Stacked
    bool code25_industrial = false; // industrial 2 of 5 (digits in the bars)
    bool code25_iata = false;       // IATA 2 of 5
    bool telepen = false;
    bool code11 = false;
    bool msi = false;
    bool plessey = false;          // UK Plessey
    // One-track pharmacode: read left to right (top to bottom on lines
    // nearer the vertical), its last bar the least significant, or the
    // other way where only that direction is enabled.
    bool pharmacode = false;

    bool show_check_digit = false;   // keep EAN/UPC check digits in the text
    bool upce_as_ean13 = true;       // UPC-E texts in their EAN-13 expansion; off: 8-digit form
    bool code39_need_start_stop = true;
    bool code39_check_character = false;  // a Code 39 mod-43 check character is required (and removed)
    bool code39_full_ascii = false;       // convert full-ASCII Code 39 texts
    bool allow_duplicates = true;    // equal texts at different places are reported apart
    Addons addons = Addons::kIgnore;  // EAN-2/EAN-5 add-ons of EAN/UPC symbols

    int32_t min_length = 4;          // shortest text, for symbologies without a fixed length
    int32_t max_length = 99;         // longest text
    int32_t min_codabar_data = 4;    // least Codabar data characters besides start and stop
    int32_t msi_check = -1;          // the symbology::msi::Check MSI symbols end in; -1: any, tried in order
    int32_t min_lines = 2;           // agreeing lines a symbol without a mandatory check needs

    int32_t directions = kLeftToRight | kTopToBottom | kRightToLeft | kBottomToTop;
    bool angles = true;              // also lines at angles, for turned symbols
    bool use_rect = false;           // read only inside rect
    Rect rect;
};

struct Result {
    std::string text;       // decoded text: bytes as ISO 8859-1, control characters kept
    std::string type;       // "EAN13", "UPCA", "EAN8", "UPCE", "CODE128", "CODE39", "CODE25",
                            // "CODE25NI", "CODABAR", "CODE93", "DATABAR", "DATABAR_LIMITED",
                            // "DATABAR_EXPANDED", "CODE25_INDUSTRIAL", "CODE25_IATA", "TELEPEN",
                            // "CODE11", "MSI", "PLESSEY", "PHARMACODE"
    Rect rect;              // the symbol's bounding box in plane coordinates
    int32_t direction = 0;  // one Direction bit, the nearest to the reading lines
    int32_t lines = 0;      // scan lines that agree on this text
    bool gs1 = false;       // Code 128 that starts with FNC1 (GS1-128), the FNC1 not in text; DataBar
    std::string addon;      // EAN/UPC: the digits of its EAN-2 or EAN-5 add-on, with which text
                            // then ends (after the main symbol's text in its form); empty without one
    int32_t form = -1;      // the form of a symbology of several that the symbol was read in: for
                            // TELEPEN its symbology::TelepenForm, for MSI the symbology::msi::Check
                            // verified; -1 for the others
};

// Statuses of Read.
constexpr int32_t kErrorNullPlane = -1;  // pixels null
constexpr int32_t kErrorSize = -2;       // width or height below 1, or stride below width
constexpr int32_t kErrorMemory = -4;     // memory exhausted

// Reads every barcode of the plane that the options enable, appending to
// *results (cleared first). Returns the number of results, or a negative
// status with *results empty.
int32_t Read(const Plane& plane, const Options& options, std::vector<Result>* results);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_GREY_READER_H
