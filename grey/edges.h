// SPDX-License-Identifier: Apache-2.0
// From grey samples along a line to element widths: edges where the first
// difference peaks high against a running local contrast, alternating in
// sign, placed to a fraction of a sample; then the widths between them.
#ifndef BARCODE_GREY_EDGES_H
#define BARCODE_GREY_EDGES_H

#include <cstddef>
#include <vector>

#include "decoders/element_line.h"

namespace barcode {
namespace grey {

// The elements of one line: widths in the ElementLine layout (a space
// first and last), and where each element starts along the line, in samples.
struct Elements {
    std::vector<float> widths;
    std::vector<float> starts;
    ElementLine View() const { return ElementLine{widths.data(), widths.size()}; }
};

// The least slope of an edge by default, in grey levels per sample: paper
// grain and sensor noise on a blank area stay below it.
constexpr float kMinSlope = 5.0f;

// Finds edges in n samples; keeps its buffers between calls, so one finder
// per thread reads every line of a page without allocating.
class EdgeFinder {
public:
    // The local contrast is kept per block of this many differences, from
    // the first sample on.
    static constexpr size_t kBlock = 8;

    EdgeFinder();
    // Fills *out (cleared first); returns the number of edges found. With
    // fewer than min_edges edges the line is given up early and *out left empty.
    size_t Find(const float* samples, size_t n, Elements* out, size_t min_edges = 0);
    // The least slope of an edge in grey levels per sample (5 unless set):
    // raised on noisy pictures, so that noise gives no edges.
    void set_min_slope(float slope) { min_slope_ = slope; }

private:
    void PlaceAtMidLevel(const float* samples, size_t n);

    float min_slope_;
    std::vector<float> placed_;
    std::vector<float> lows_;
    std::vector<float> highs_;
    std::vector<float> diff_;
    std::vector<float> block_max_;
    std::vector<float> envelope_;
    std::vector<float> edges_;
    std::vector<float> strength_;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_EDGES_H
