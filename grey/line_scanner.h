// SPDX-License-Identifier: Apache-2.0
// The driver of one scan line: samples, edges, then for both reading
// directions each bar behind a plausible quiet zone is offered to every
// enabled decoder; what they read or frame goes to the votes.
#ifndef BARCODE_GREY_LINE_SCANNER_H
#define BARCODE_GREY_LINE_SCANNER_H

#include <algorithm>
#include <vector>

#include "activity.h"
#include "decoders/element_line.h"
#include "edges.h"
#include "grey_reader.h"
#include "scan_lines.h"
#include "votes.h"

namespace barcode {
namespace grey {

class LineScanner {
public:
    LineScanner(const Plane& plane, const Options& options);
    // Scans one line; returns whether any decoder read or framed a symbol on it.
    bool Scan(const ScanLine& line, Votes* votes);
    // Whether the last line Scan read nothing but is a row or column with
    // many edges and elements narrow enough for ScanFine to be worth its time.
    bool narrow() const { return narrow_; }
    // Whether the last line Scan read nothing but had edges enough for a symbol.
    bool edges() const { return edges_; }
    // Scans the line sampled twice as densely, bicubically: elements of a
    // module and a half or less, whose swing blur leaves short of the slope
    // tests and the mid-level, keep their edges and widths there.
    bool ScanFine(const ScanLine& line, Votes* votes);
    const DecodeOptions& decode_options() const { return decode_; }
    void set_min_slope(float slope) {
        finder_.set_min_slope(slope);
        // Twice as many samples per edge halve its slope per sample.
        fine_finder_.set_min_slope(std::max(kMinSlope, 0.5f * slope));
    }
    // Lines are sampled only where the map (built with the same least slope)
    // says they can hold edges; without a map, whole.
    void set_activity(const ActivityMap* activity) { activity_ = activity; }

private:
    struct Decoder {
        int32_t kind;
        bool has_family;
        Family family;
        bool (*decode)(const ElementLine&, size_t, const DecodeOptions&, SymbolRead*);
    };
    // The part of the line to sample; false when there is none.
    bool ActiveStretch(const ScanLine& line, Stretch* stretch) const;
    // Both directions of elements_, taken from the samples of stretch.
    bool ScanElements(const ScanLine& line, const Stretch& stretch, Votes* votes);
    bool ScanDirection(const ElementLine& line, bool reversed, const ScanLine& geometry, Votes* votes);

    Plane plane_;
    const ActivityMap* activity_ = nullptr;
    int32_t directions_;
    bool addons_;
    DecodeOptions decode_;
    std::vector<Decoder> decoders_;
    std::vector<float> samples_;
    std::vector<float> reversed_;
    std::vector<float> fine_;
    std::vector<float> narrow_widths_;
    bool narrow_ = false;
    bool edges_ = false;
    EdgeFinder finder_;
    EdgeFinder fine_finder_;
    Elements elements_;
    SymbolRead read_;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_LINE_SCANNER_H
