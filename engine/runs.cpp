// SPDX-License-Identifier: Apache-2.0
// Run-length extraction: one scan line of the one-bit working image (a row in
// the horizontal pass, a column in the vertical pass, straight or slanted) as
// alternating white/black run lengths, white first.
#include <cstddef>
#include <cstdlib>

#include "engine_internal.h"

namespace {

// Run building shared by every walk: the colour in progress, where its run
// began and how many entries are stored.
struct RunBuilder {
    uint16_t* out;
    uint32_t start = 0;
    uint32_t count = 0;
    bool black = false;

    explicit RunBuilder(uint16_t* out_ptr) : out(out_ptr) {}

    // Returns true when a run was stored (the colour changed at p).
    bool feed(bool pixel_black, uint32_t p) {
        if (pixel_black == black) return false;
        out[count++] = static_cast<uint16_t>(p - start);
        start = p;
        black = pixel_black;
        return true;
    }

    // Stores the run that reaches the end of the line; returns the count.
    int finish(uint32_t line_length) {
        out[count] = static_cast<uint16_t>(line_length - start);
        return static_cast<int>(count + 1);
    }
};

// The runs of a walk along a line of L pixels whose pixel bytes are
// byte_at(0), byte_at(1), ... (the first pixel in bit 7), read up to pixel
// last; the pixels after it continue the run in progress. 64 pixels at a
// time: the pixels that differ from the one before them are the set bits of
// the word XOR the word shifted by one pixel, each found by counting leading
// zeros. No byte past the one of pixel last is asked for, and a count that
// reaches L stores no final run, as in RunBuilder's pixel-by-pixel use.
template <typename ByteAt>
int changes_of_walk(RunBuilder& runs, uint32_t L, uint32_t last, ByteAt byte_at) {
    const uint32_t bytes = last / 8 + 1;
    uint64_t previous = 0;  // the last pixel before the word, in bit 0 (white before the line)
    for (uint32_t b = 0; b < bytes; b += 8) {
        uint64_t word = 0;
        const uint32_t n = bytes - b < 8 ? bytes - b : 8;
        for (uint32_t i = 0; i < n; i++) word |= static_cast<uint64_t>(byte_at(b + i)) << (56 - 8 * i);
        uint64_t changes = word ^ ((word >> 1) | (previous << 63));
        previous = word & 1;
        while (changes != 0) {
            const uint32_t k = static_cast<uint32_t>(__builtin_clzll(changes));
            const uint32_t p = 8 * b + k;
            if (p > last) return runs.finish(L);
            runs.feed(!runs.black, p);
            if (runs.count == L) return static_cast<int>(L);
            changes &= ~(uint64_t{1} << (63 - k));
        }
    }
    return runs.finish(L);
}

// Pattern and direction of the session's slant.
void slant_of(const tagKZ_BARCODE_STATE* s, uint8_t* pattern, int* direction) {
    int offset = s->skew_offset;
    int magnitude = offset < 0 ? -offset : offset;
    if (magnitude > 8) magnitude = 8;  // the table has slopes 0/8 to 8/8
    *pattern = s->skew_step_mask[magnitude];
    *direction = offset > 0 ? 1 : (offset < 0 ? -1 : 0);
}

}  // namespace

extern "C" int _kz_make_runs(void* hBarcode, tagBITMAP* pBitmap, int line, uint16_t* out_ptr) {
    switch (kz_state(hBarcode)->pass_axis) {
        case KZ_PASS_HORIZONTAL: return _kz_make_runs_portrait(hBarcode, pBitmap, line, out_ptr);
        case KZ_PASS_VERTICAL: return _kz_make_runs_landscape(hBarcode, pBitmap, line, out_ptr);
        default: return 0;
    }
}

extern "C" int _kz_make_runs_portrait(void* hBarcode, tagBITMAP* pBitmap, int line, uint16_t* out_ptr) {
    if (line < 0 || line >= pBitmap->bmHeight || pBitmap->bmWidth <= 0) return 0;
    uint8_t* in_ptr = static_cast<uint8_t*>(pBitmap->bmBits) + static_cast<size_t>(pBitmap->bmWidthBytes) * line;
    if (kz_state(hBarcode)->use_oversampling != 0)
        return _kz_create_oversampled_runs(hBarcode, pBitmap, in_ptr, out_ptr);
    return _kz_create_runs(hBarcode, pBitmap, in_ptr, out_ptr, static_cast<uint32_t>(line));
}

extern "C" int _kz_create_runs(void* hBarcode, tagBITMAP* pBitmap, uint8_t* in_ptr, uint16_t* out_ptr,
                               uint32_t line) {
    const uint32_t L = static_cast<uint32_t>(pBitmap->bmWidth);
    const int64_t last_row = static_cast<int64_t>(pBitmap->bmHeight) - 1;
    uint8_t pattern;
    int direction;
    slant_of(kz_state(hBarcode), &pattern, &direction);
    const ptrdiff_t row_step = static_cast<ptrdiff_t>(direction) * pBitmap->bmWidthBytes;

    RunBuilder runs(out_ptr);
    if (L == 0) return runs.finish(0);
    // A slanted row steps to the next row (by direction) between two pixels
    // of a byte, before bit b (1 to 7) where the pattern has 0x80 >> b: the
    // same places in every byte. It ends at the first step that reaches the
    // first or last row, the rest of the line joining the run in progress, so
    // it never leaves the image.
    const uint32_t step_bits = direction != 0 ? pattern & 0x7Fu : 0u;
    if (step_bits == 0) return changes_of_walk(runs, L, L - 1, [in_ptr](uint32_t n) { return in_ptr[n]; });

    // Where the steps of a byte fall, and the pixels of each piece between them.
    uint32_t steps = 0;
    uint32_t step_at[8];
    uint8_t piece_mask[8];
    uint32_t from = 0;
    for (uint32_t b = 1; b <= 7; b++) {
        if ((step_bits & (0x80u >> b)) == 0) continue;
        step_at[steps] = b;
        piece_mask[steps++] = static_cast<uint8_t>((0xFFu >> from) & ~(0xFFu >> b));
        from = b;
    }
    piece_mask[steps] = static_cast<uint8_t>(0xFFu >> from);
    // The step that ends the walk, counted from 1, and the last pixel read before it.
    const int64_t to_edge = direction > 0 ? last_row - static_cast<int64_t>(line) : static_cast<int64_t>(line);
    const uint64_t end_step = to_edge > 1 ? static_cast<uint64_t>(to_edge) : 1;
    const uint64_t end_at = 8 * ((end_step - 1) / steps) + step_at[(end_step - 1) % steps];
    const uint32_t last = end_at - 1 < L - 1 ? static_cast<uint32_t>(end_at - 1) : L - 1;
    // Byte n of the walk: piece i on the row n * steps + i steps away, each
    // piece read only while the walk has not ended.
    return changes_of_walk(runs, L, last, [&](uint32_t n) {
        const uint64_t before = uint64_t{n} * steps;
        const uint8_t* row = in_ptr + n + static_cast<ptrdiff_t>(before) * row_step;
        uint32_t byte = 0;
        for (uint32_t i = 0; i <= steps && before + i < end_step; i++, row += row_step) byte |= *row & piece_mask[i];
        return static_cast<uint8_t>(byte);
    });
}

extern "C" int _kz_create_oversampled_runs(void* hBarcode, tagBITMAP* pBitmap, uint8_t* in_ptr, uint16_t* out_ptr) {
    (void)hBarcode;
    const uint32_t L = static_cast<uint32_t>(pBitmap->bmWidth);
    const uint32_t width_bytes = static_cast<uint32_t>(pBitmap->bmWidthBytes);
    const ptrdiff_t stride = pBitmap->bmWidthBytes;
    const uint8_t* base = static_cast<const uint8_t*>(pBitmap->bmBits);
    const ptrdiff_t row = (in_ptr - base) / stride;
    // The rows three above and below; near the edges of the image the row
    // itself stands in for one that does not exist.
    const ptrdiff_t above = row >= 3 ? row - 3 : row;
    const ptrdiff_t below = row + 3 < pBitmap->bmHeight ? row + 3 : row;
    const uint8_t* mid = in_ptr;
    const uint8_t* up = base + above * stride;
    const uint8_t* down = base + below * stride;

    RunBuilder runs(out_ptr);
    uint32_t p = 0;
    for (uint32_t byte = 0; byte < width_bytes && p < L; byte++) {
        for (uint32_t mask = 0x80; mask != 0 && p < L; mask >>= 1, p++) {
            const int votes = ((mid[byte] & mask) != 0) + ((up[byte] & mask) != 0) + ((down[byte] & mask) != 0);
            if (runs.feed(votes >= 2, p) && runs.count == L) return static_cast<int>(L);
        }
    }
    return runs.finish(L);
}

extern "C" int _kz_make_runs_landscape(void* hBarcode, tagBITMAP* pBitmap, int line, uint16_t* out_ptr) {
    if (line < 0 || line >= pBitmap->bmWidth || pBitmap->bmHeight <= 0) return 0;
    const uint32_t L = static_cast<uint32_t>(pBitmap->bmHeight);
    const uint32_t width_bytes = static_cast<uint32_t>(pBitmap->bmWidthBytes);
    const size_t stride = static_cast<size_t>(pBitmap->bmWidthBytes);
    uint8_t pattern;
    int direction;
    slant_of(kz_state(hBarcode), &pattern, &direction);

    // The column starts at the last row in memory and walks towards row 0.
    const uint8_t* bits = static_cast<const uint8_t*>(pBitmap->bmBits);
    const uint32_t k = static_cast<uint32_t>(line) / 8;
    const uint32_t mask = 0x80u >> (line % 8);
    RunBuilder runs(out_ptr);
    if (pattern == 0) {
        // Straight column: one byte per row, from the last row upwards. The
        // offset is unsigned, so stepping past row 0 at the end is harmless.
        size_t offset = stride * (L - 1) + k;
        for (uint32_t p = 0; p < L; p++, offset -= stride) runs.feed((bits[offset] & mask) != 0, p);
        return runs.finish(L);
    }
    // A slanted column moves one pixel sideways after the positions p whose
    // bit 0x80 >> (p % 8) the pattern has. Once it runs off either side of
    // the row (off the last byte to the right, or of the byte it started in
    // when that lies further right) it reads white to the end: the run in
    // progress ends there, if black, and no other run follows.
    const int64_t start_byte = static_cast<int64_t>(k);
    const int64_t columns = 8 * (start_byte + 1 > int64_t{width_bytes} ? start_byte + 1 : int64_t{width_bytes});
    int64_t column = line;
    size_t offset = stride * (L - 1);
    for (uint32_t p = 0; p < L; p++, offset -= stride) {
        const uint8_t byte = bits[offset + static_cast<size_t>(column >> 3)];
        runs.feed(((byte << (column & 7)) & 0x80u) != 0, p);
        if ((pattern & (0x80u >> (p % 8))) == 0) continue;
        column += direction;
        if (column < 0 || column >= columns) {
            if (p + 1 < L) runs.feed(false, p + 1);
            return runs.finish(L);
        }
    }
    return runs.finish(L);
}
