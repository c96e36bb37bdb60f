// SPDX-License-Identifier: Apache-2.0
// Inputs for fuzzing, shared by the deterministic fuzz test and the libFuzzer
// target (read with the choices of fuzz_choices.h): random session options,
// exact-size run arrays and pixel buffers, and the decoder entry points.
#ifndef FUZZ_INPUTS_H
#define FUZZ_INPUTS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine_internal.h"
#include "fuzz_choices.h"

namespace fuzzinputs {

// A run width biased towards the values that break arithmetic: many 0s and
// 1s, the 16-bit maximum, small module-like widths and the odd large one.
inline uint16_t RandomWidth(Choices& c) {
    switch (c.Below(10)) {
        case 0:
        case 1: return 0;
        case 2:
        case 3: return 1;
        case 4: return 65535;
        case 5:
        case 6: return static_cast<uint16_t>(c.Range(2, 6));
        default: return static_cast<uint16_t>(c.Range(0, 300));
    }
}

// Runs that look like a symbol at some module width: elements of 1 to 4
// modules, now and then off by a pixel, behind a wide leading white run.
inline std::vector<uint16_t> ModuleLikeRuns(Choices& c, size_t n) {
    std::vector<uint16_t> runs(n);
    const int module = c.Range(1, 8);
    for (size_t i = 0; i < n; i++) {
        int w = module * c.Range(1, 4);
        if (c.Percent(15)) w += c.Range(-1, 1);
        runs[i] = static_cast<uint16_t>(std::max(w, 0));
    }
    if (n > 0) runs[0] = static_cast<uint16_t>(module * c.Range(0, 15));
    return runs;
}

// AddressSanitizer lets a program read the one byte it reserves for an
// empty allocation; an empty buffer is therefore placed just past the end
// of a one-element one, where every read is reported.
template <class T>
class ExactArray {
public:
    explicit ExactArray(size_t n) : storage_(new T[n > 0 ? n : 1]), size_(n) {}
    T* data() { return size_ > 0 ? storage_.get() : storage_.get() + 1; }
    size_t size() const { return size_; }

private:
    std::unique_ptr<T[]> storage_;
    size_t size_;
};

// A heap array of exactly n runs, so that AddressSanitizer reports any read
// at or past n.
class ExactRuns {
public:
    ExactRuns(const uint16_t* src, size_t n) : runs_(n) {
        if (n > 0) std::memcpy(runs_.data(), src, n * sizeof(uint16_t));
    }
    explicit ExactRuns(const std::vector<uint16_t>& runs) : ExactRuns(runs.data(), runs.size()) {}
    uint16_t* data() { return runs_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(runs_.size()); }

private:
    ExactArray<uint16_t> runs_;
};

typedef int (*DecoderEntry)(void* hBarcode, uint32_t iRow, uint32_t iPos, uint16_t* runs, uint32_t index,
                            uint32_t length, uint32_t quiet_size);

struct Decoder {
    const char* name;
    DecoderEntry call;
    const char* types;  // what a candidate opened by this entry may be typed, comma-separated
};

// The selector-taking entry points with a fixed selector.
template <uint16_t kType>
int Upc(void* h, uint32_t row, uint32_t pos, uint16_t* runs, uint32_t index, uint32_t length, uint32_t quiet) {
    return _upc_check_for_barcode(h, row, pos, runs, index, length, quiet, kType);
}
template <uint16_t kInterleaved>
int Code25(void* h, uint32_t row, uint32_t pos, uint16_t* runs, uint32_t index, uint32_t length, uint32_t quiet) {
    return _code25_check_for_barcode(h, row, pos, runs, index, length, quiet, kInterleaved);
}

// Every decoder entry point, the two selector-taking ones with each meaningful
// selector and with values that select nothing.
inline const Decoder* Decoders(size_t* count) {
    static const Decoder kDecoders[] = {
        {"code39", _code39_check_for_barcode, "CODE39"},
        {"upc nType 2", Upc<2>, "EAN13,UPCA"},
        {"upc nType 3", Upc<3>, "EAN8"},
        {"upc nType 5", Upc<5>, "UPCE"},
        {"upc nType 0", Upc<0>, "EAN13,UPCA,EAN8,UPCE"},
        {"upc nType 7", Upc<7>, "EAN13,UPCA,EAN8,UPCE"},
        {"code128", _code128_check_for_barcode, "CODE128"},
        {"code25 interleaved", Code25<1>, "CODE25"},
        {"code25 plain", Code25<0>, "CODE25"},
        {"patch", _patch_check_for_barcode, "PATCH"},
        {"codabar", _codabar_check_for_barcode, "CODABAR"},
    };
    *count = sizeof kDecoders / sizeof kDecoders[0];
    return kDecoders;
}

inline void Set16(void* h, uint16_t param, uint32_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    KZSetParameter(h, param, &v);
}

inline uint16_t RandomLengthLimit(Choices& c, bool is_max) {
    static const uint16_t kEdges[] = {0, 1, 2, 3, 4, 6, 8, 11, 12, 13, 99, 511, 65535};
    if (c.Percent(70)) return is_max ? c.Pick<uint16_t>({99, 511, 65535}) : c.Pick<uint16_t>({0, 1, 4});
    return c.Pick(kEdges);
}

// The options that steer the decoders and the candidate store, and the facts
// about the current line that the scan driver sets before a decoder runs.
inline void RandomDecoderSession(Choices& c, void* h) {
    Set16(h, KZ_CODE39_NEED_START_STOP, c.Below(2));
    Set16(h, KZ_SHOW_CHECK_DIGIT, c.Below(2));
    Set16(h, KZ_CONVERT_UPCE_TO_EAN13, c.Below(2));
    Set16(h, KZ_MIN_LENGTH, RandomLengthLimit(c, false));
    Set16(h, KZ_MAX_LENGTH, RandomLengthLimit(c, true));
    Set16(h, KZ_READ_EAN13, c.Below(2));
    Set16(h, KZ_READ_UPCA, c.Below(2));
    Set16(h, KZ_PREF_OCCURRENCE, c.Range(0, 6));
    Set16(h, KZ_MIN_OCCURRENCE, c.Range(0, 3));
    Set16(h, KZ_ALLOW_DUPLICATE_VALUES, c.Below(2));
    Set16(h, KZ_MERGE_DISTANCE, c.Pick<uint16_t>({0, 1, 180, 180, 65535}));
    Set16(h, KZ_MULTIPLE_READ, c.Below(2));
    uint16_t skew = static_cast<uint16_t>(c.Percent(60) ? 0 : c.Range(1, 5));
    KZSetParameter(h, KZ_SKEW_TOLERANCE, &skew);

    tagKZ_BARCODE_STATE* s = kz_state(h);
    s->pass_axis = c.Percent(50) ? KZ_PASS_HORIZONTAL : KZ_PASS_VERTICAL;
    s->skew_offset = c.Percent(60) ? 0 : c.Range(-8, 8);
    s->line_mirror_width = static_cast<uint16_t>(c.Percent(50) ? 0 : c.Pick<uint32_t>({1, 100, 640, 4000, 65535}));
    s->line_direction = c.Pick<uint16_t>({1, 2, 4, 8});
    s->image_width = c.Pick<int32_t>({0, 1, 70, 640, 5000});
    s->image_height = c.Pick<int32_t>({0, 1, 70, 480, 5000});
    s->resolution_dpi = c.Pick<uint16_t>({0, 96, 300, 600, 65535});
}

// A bitmap record over an exact-size pixel buffer. The read rounds the row
// distance up to a multiple of 4 and reads that many bytes per row, so the
// buffer holds exactly the rounded rows.
struct PixelImage {
    explicit PixelImage(size_t n) : bytes(n) {}
    ExactArray<uint8_t> bytes;
    tagBITMAP bmp;
};

// The next multiple of 4 at or above stride (-3 gives 0, not 4).
inline int64_t RoundedStride(int64_t stride) {
    const int64_t r = stride % 4;
    return r == 0 ? stride : r > 0 ? stride + 4 - r : stride - r;
}

// Grey levels on either side of the default threshold for each depth, so a
// black/white mask survives reduction, with noise that crosses it at times.
inline void PutPixel(Choices& c, uint8_t* row, int x, int bpp, bool black) {
    switch (bpp) {
        case 1:
            if (black)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            else
                row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            break;
        case 4: {
            const uint8_t v = static_cast<uint8_t>(black ? c.Range(0, 7) : c.Range(8, 15));
            uint8_t& b = row[x / 2];
            b = (x % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | v);
            break;
        }
        case 8: row[x] = static_cast<uint8_t>(black ? c.Range(0, 127) : c.Range(128, 255)); break;
        case 16:
            row[2 * x] = black ? c.Pick<uint8_t>({0x00, 0x01, 0x20}) : c.Pick<uint8_t>({0xFF, 0xDF, 0x7F});
            row[2 * x + 1] = black ? c.Pick<uint8_t>({0x00, 0x08}) : c.Pick<uint8_t>({0x7F, 0xFF, 0x7B});
            break;
        default: {
            const int step = bpp / 8;
            for (int k = 0; k < 3; k++)
                row[step * x + k] = static_cast<uint8_t>(black ? c.Range(0, 120) : c.Range(140, 255));
            if (step == 4) row[4 * x + 3] = c.Byte();
            break;
        }
    }
}

// Pixels of a black/white mask (row-major, width × height) at a given depth
// and row distance; row padding is random, since one-bit padding bits are
// pixels to the engine where a line reaches them.
inline PixelImage MakePixels(Choices& c, const std::vector<bool>& black, int width, int height, int bpp,
                             int32_t stride) {
    const int64_t rounded = RoundedStride(stride);
    PixelImage img((rounded > 0 && height > 0) ? static_cast<size_t>(rounded) * static_cast<size_t>(height) : 0);
    for (size_t i = 0; i < img.bytes.size(); i++) img.bytes.data()[i] = c.Percent(50) ? c.Byte() : 0;
    const int depth = (bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) ? bpp : 1;
    const int64_t needed = (static_cast<int64_t>(width) * depth + 7) / 8;
    if (rounded >= needed)
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                PutPixel(c, img.bytes.data() + static_cast<size_t>(y) * rounded, x, depth,
                         black[static_cast<size_t>(y) * width + x]);
    std::memset(&img.bmp, 0, sizeof img.bmp);
    img.bmp.bmWidth = width;
    img.bmp.bmHeight = height;
    img.bmp.bmWidthBytes = stride;
    img.bmp.bmPlanes = 1;
    img.bmp.bmBitsPixel = static_cast<uint16_t>(bpp);
    img.bmp.bmBits = img.bytes.data();
    return img;
}

// A mask of one of several kinds of clutter, or of bar-like stripes.
inline std::vector<bool> RandomMask(Choices& c, int width, int height) {
    std::vector<bool> m(static_cast<size_t>(width) * height, false);
    const int kind = c.Range(0, 4);
    const int density = c.Pick<int>({0, 2, 10, 50, 90, 100});
    std::vector<int> stripes(static_cast<size_t>(std::max(width, height)) + 1, 0);
    for (size_t i = 0, colour = 0; i < stripes.size();) {
        const int w = c.Range(1, 6);
        for (int k = 0; k < w && i < stripes.size(); k++) stripes[i++] = static_cast<int>(colour);
        colour ^= 1;
    }
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            bool b;
            switch (kind) {
                case 0: b = c.Percent(density); break;
                case 1: b = stripes[static_cast<size_t>(x)] != 0 && !c.Percent(3); break;  // bars across rows
                case 2: b = stripes[static_cast<size_t>(y)] != 0 && !c.Percent(3); break;  // bars across columns
                case 3: b = ((x / 3 + y / 3) % 2 == 0) != c.Percent(5); break;
                default: b = (x * 7 + y * 3) % 11 < 4; break;
            }
            m[static_cast<size_t>(y) * width + x] = b;
        }
    }
    return m;
}

// Every option a whole read looks at, over their full ranges.
inline void RandomReadSession(Choices& c, void* h) {
    RandomDecoderSession(c, h);
    static const uint16_t kReads[] = {KZ_READ_CODE39,      KZ_READ_EAN13,   KZ_READ_EAN8,   KZ_READ_UPCA,
                                      KZ_READ_UPCE,        KZ_READ_CODE128, KZ_READ_CODE25, KZ_READ_CODE25_NI,
                                      KZ_READ_PATCH_CODES, KZ_READ_CODABAR};
    for (uint16_t p : kReads) Set16(h, p, c.Percent(70) ? 1 : 0);
    int32_t jump = c.Range(0, 3);
    KZSetParameter(h, KZ_LINE_JUMP, &jump);
    uint16_t skew = static_cast<uint16_t>(c.Range(0, 7));
    KZSetParameter(h, KZ_SKEW_TOLERANCE, &skew);
    Set16(h, KZ_SCAN_DIRECTION, c.Percent(30) ? 15 : c.Range(0, 15));
    Set16(h, KZ_NOISE_REDUCTION, c.Pick<uint16_t>({0, 0, 1, 2, 3, 5, 40}));
    Set16(h, KZ_DESPECKLE, c.Below(2));
    Set16(h, KZ_USE_OVERSAMPLING, c.Percent(25) ? 1 : 0);
    Set16(h, KZ_QUIET_ZONE_SIZE, c.Pick<uint16_t>({0, 0, 0, 1, 5, 20, 65535}));
    Set16(h, KZ_COLOR_THRESHOLD, c.Pick<uint16_t>({128, 128, 0, 1, 200, 255, 65535}));

    BARCODE_RECT rect;
    std::memset(&rect, 0, sizeof rect);
    rect.top_left_x = -1;
    Set16(h, KZ_SCAN_RECT_MAPPING, 0);
    if (c.Percent(40)) {
        const bool percent = c.Below(2) != 0;
        Set16(h, KZ_SCAN_RECT_MAPPING, percent ? 1 : 0);
        const int hi = percent ? 110 : 80;
        rect.top_left_x = c.Range(-10, hi);
        rect.top_left_y = c.Range(-10, hi);
        rect.bottom_right_x = c.Range(-10, hi);
        rect.bottom_right_y = c.Range(-10, hi);
        if (c.Percent(10)) rect.bottom_right_x = INT32_MAX;
        if (c.Percent(10)) rect.top_left_y = INT32_MIN;
    }
    KZSetParameter(h, KZ_SCAN_RECT, &rect);
}

inline float RandomResolution(Choices& c) {
    static const float kDpi[] = {300.0f, 300.0f, 0.0f, 72.0f, 96.0f, 200.0f, 600.0f, -1.0f, 1e9f, NAN};
    return c.Pick(kDpi);
}

// Start positions as the dispatcher picks them: the first bar, and every bar
// behind a white run of at least quiet pixels; positions receives where each
// begins along the line.
inline std::vector<uint32_t> StartPositions(const std::vector<uint16_t>& runs, uint32_t quiet,
                                            std::vector<uint32_t>* positions) {
    std::vector<uint32_t> starts;
    uint32_t pos = 0;
    for (uint32_t e = 0; e + 1 < runs.size(); e++) {
        pos += runs[e];
        if (e == 0 || (e % 2 == 0 && runs[e] >= quiet)) {
            starts.push_back(e + 1);
            positions->push_back(pos);
        }
    }
    return starts;
}

}  // namespace fuzzinputs

#endif  // FUZZ_INPUTS_H
