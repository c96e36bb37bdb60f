// SPDX-License-Identifier: Apache-2.0
// Voting across scan lines: reads of one symbol on different lines are
// grouped by position; a symbol is reported once, with the number of lines
// that agree on its text; characters are combined across lines where no
// line reads them all, and the check decides.
#ifndef BARCODE_GREY_VOTES_H
#define BARCODE_GREY_VOTES_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "decoders/element_line.h"
#include "decoders/symbol_frames.h"
#include "grey_reader.h"

namespace barcode {
namespace grey {

// One symbol read, or framed, on one line.
struct LineRead {
    int32_t kind = 0;         // decoder of the read (reads of different decoders never group)
    bool has_family = false;  // the decoder has frame and finishing steps
    Family family = Family::kEan13;
    bool complete = false;    // read.text holds a checked (or plausible) text
    SymbolRead read;
    std::vector<CharRead> addon;  // an EAN/UPC read's add-on framed after it on the line, or empty
    int32_t direction = 0;    // Direction bit of the line's reading direction
    float x0 = 0, y0 = 0;     // where the symbol starts on the line, plane coordinates
    float x1 = 0, y1 = 0;     // where it ends
};

class Votes {
public:
    void Clear() { reads_.clear(); }
    // The agreeing lines every symbol needs (2 unless set; a picture a few
    // pixels thin has room for one line only).
    void set_min_lines(int32_t lines) { min_lines_ = lines; }
    // The picture the reads were taken on, where Resolve looks for the band
    // without bars between symbols of one text stacked close; without it a
    // group of reads stays whole.
    void set_plane(const Plane* plane) { plane_ = plane; }
    void Add(const LineRead& read) { reads_.push_back(read); }
    size_t size() const { return reads_.size(); }
    // Whether a read of a checked symbology (or a frame of one) so far lies
    // near the point: closer to its segment than a quarter of its length
    // (the lines beside it read that symbol). A piece of an unchecked
    // symbol may be all that was read of it.
    bool ReadNear(float x, float y) const;
    const std::vector<LineRead>& reads() const { return reads_; }
    // Keeps the reads of the ranges [first, second), in the ranges' order;
    // each range is then where its reads are.
    void Reorder(std::vector<std::pair<size_t, size_t>>* ranges);
    // Groups, votes and appends the symbols found to *results.
    void Resolve(const Options& options, const DecodeOptions& decode, std::vector<Result>* results) const;

private:
    std::vector<LineRead> reads_;
    int32_t min_lines_ = 2;
    const Plane* plane_ = nullptr;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_VOTES_H
