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

// Finds edges in n samples; keeps its buffers between calls, so one finder
// per thread reads every line of a page without allocating.
class EdgeFinder {
public:
    // Fills *out (cleared first); returns the number of edges found.
    size_t Find(const float* samples, size_t n, Elements* out);

private:
    std::vector<float> diff_;
    std::vector<float> envelope_;
    std::vector<float> edges_;
    std::vector<float> strength_;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_EDGES_H
