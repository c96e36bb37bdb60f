// SPDX-License-Identifier: Apache-2.0
// The driver of one scan line: samples, edges, then for both reading
// directions each bar behind a plausible quiet zone is offered to every
// enabled decoder; what they read or frame goes to the votes.
#ifndef BARCODE_GREY_LINE_SCANNER_H
#define BARCODE_GREY_LINE_SCANNER_H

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
    const DecodeOptions& decode_options() const { return decode_; }
    void set_min_slope(float slope) { finder_.set_min_slope(slope); }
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
    bool ScanDirection(const ElementLine& line, bool reversed, const ScanLine& geometry, Votes* votes);

    Plane plane_;
    const ActivityMap* activity_ = nullptr;
    int32_t directions_;
    DecodeOptions decode_;
    std::vector<Decoder> decoders_;
    std::vector<float> samples_;
    std::vector<float> reversed_;
    EdgeFinder finder_;
    Elements elements_;
    SymbolRead read_;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_LINE_SCANNER_H
