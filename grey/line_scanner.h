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
    // The decoders that read one way only (see OneWayReads), or the others.
    LineScanner(const Plane& plane, const Options& options, bool one_way);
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
    // Whether the last line Scan had edges but read no EAN/UPC (with those enabled).
    bool ean_missed() const { return ean_missed_; }
    // Whether the line's slopes say it is strongly blurred: worth ScanSharpened.
    bool Blurred(const ScanLine& line);
    // Scans the line sharpened against its blur (see deblur.h) for complete
    // EAN/UPC reads alone; false on a line that is not blurred.
    bool ScanSharpened(const ScanLine& line, Votes* votes);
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
        size_t reach;      // a start i needs elements up to i + reach: its shortest symbol
        bool averaged;     // also offered the line averaged with its neighbours
    };
    // The part of the line to sample; false when there is none.
    bool ActiveStretch(const ScanLine& line, Stretch* stretch) const;
    // Both directions of elements_, taken from the samples of stretch;
    // averaged: samples of the line averaged with its neighbours, offered
    // to the decoders that take them only.
    bool ScanElements(const ScanLine& line, const Stretch& stretch, bool averaged, Votes* votes);
    bool ScanDirection(const ElementLine& line, bool reversed, bool averaged, const ScanLine& geometry,
                       Votes* votes);
    // The line whose samples_ hold stretch, averaged with the lines beside
    // it and scanned for the decoders that take averaged lines; false with
    // none of those decoders.
    bool ScanAveraged(const ScanLine& line, const Stretch& stretch, Votes* votes);
    // samples_, which hold stretch of line, averaged with the lines beside
    // it; false when none of those lies in the plane.
    bool AverageNeighbours(const ScanLine& line, const Stretch& stretch, int32_t side);
    static bool IsEanFamily(const Decoder& d) {
        return d.has_family && (d.family == Family::kEan13 || d.family == Family::kEan8 || d.family == Family::kUpce);
    }
    // Samples the line's active stretch into samples_; returns its blur in
    // samples (BlurOf), 0 with no EAN/UPC decoder or nothing to sample.
    float SampleBlur(const ScanLine& line, Stretch* stretch);
    // Whether read_, an EAN/UPC read of family on the sharpened line el,
    // fits the line's samples before sharpening (see upc_ean_profile.h).
    bool ProfileFits(Family family, const ElementLine& el, bool reversed) const;
    // Sets to -1 the 1, 7, 2 and 8 of read_, a frame of family on the plain
    // line el, that fit the line's samples worse than their partners, where
    // the line is blurred enough for such swaps (see upc_ean_profile.h).
    void DropSwappedDigits(Family family, const ElementLine& el, bool reversed);
    // Narrows samples *first to *last of a line to those inside the plane;
    // false when none is.
    bool InsidePart(const ScanLine& line, int32_t* first, int32_t* last) const;

    Plane plane_;
    const ActivityMap* activity_ = nullptr;
    int32_t directions_;
    bool addons_;
    bool one_way_;  // its decoders read along left-to-right and top-to-bottom lines only (see OneWayReads)
    DecodeOptions decode_;
    std::vector<Decoder> decoders_;
    size_t min_edges_ = 0;  // edges a line needs for the decoders' shortest symbol
    size_t min_reach_ = 0;  // the least reach of the decoders
    std::vector<float> samples_;
    std::vector<float> reversed_;
    std::vector<float> fine_;
    std::vector<float> neighbour_;
    std::vector<float> summed_;  // lines summed into each averaged sample
    bool narrow_ = false;
    bool averaged_ = false;      // some decoder takes averaged lines
    bool averaged_hit_ = false;  // one of those read or framed on the line as sampled
    std::vector<float> sharp_;
    std::vector<float> sharp_scratch_;
    bool ean_ = false;           // some decoder reads EAN/UPC
    bool ean_read_ = false;      // an EAN/UPC read complete on the line
    bool ean_missed_ = false;    // the last line scanned had edges and read no EAN/UPC
    int32_t sharp_first_ = 0;    // the sharpened line's stretch: first sample, count, blur
    size_t sharp_count_ = 0;
    float sharp_sigma_ = 0.0f;
    bool plain_ = false;         // scanning the line's samples_ as sampled
    int32_t plain_first_ = 0;    // their stretch: first sample, count
    size_t plain_count_ = 0;
    std::vector<float> plain_edges_;
    bool sharpened_ = false;     // scanning the sharpened line: EAN/UPC only, complete reads only
    bool edges_ = false;         // the last line scanned had edges and read nothing
    EdgeFinder finder_;
    EdgeFinder fine_finder_;
    Elements elements_;
    SymbolRead read_;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_LINE_SCANNER_H
