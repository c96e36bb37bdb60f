// SPDX-License-Identifier: Apache-2.0
// From grey samples along a line to element widths: edges where the first
// difference peaks high against a running local contrast, alternating in
// sign, placed to a fraction of a sample; then the widths between them.
#ifndef BARCODE_GREY_EDGES_H
#define BARCODE_GREY_EDGES_H

#include <cstddef>
#include <cstdint>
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

// The edge passes' instruction sets: the vector ones give exactly the scalar
// results (the same operations on the same floats, lane by lane).
enum class EdgeKernel { kScalar, kSse2, kAvx2 };
// The widest the processor runs (checked once).
EdgeKernel BestEdgeKernel();

// The first, cheap pass, lane-parallel. The differences d[i] = s[i + 1] -
// s[i] of n samples (n >= 2) go to padded[i + 1], with padded[0] = 0 and
// zeros after them to the block's end and one more (padded holds
// EdgePadding(n) values), the steepest |d| of each block of 8 to block_max;
// returns how many |d| reach min_slope (> 0).
size_t EdgePadding(size_t n);
size_t Differences(const float* s, size_t n, float min_slope, float* padded, float* block_max, EdgeKernel kernel);
// The i (ascending) whose d[i] is a peak of its sign (>= the one before,
// > the one after; the opposite for a fall) at least min_slope and
// relative * envelope[i / 8] steep: the candidate edges.
void PeakCandidates(const float* padded, size_t m, const float* envelope, float min_slope, float relative,
                    EdgeKernel kernel, std::vector<uint32_t>* out);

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
    // The instruction set of the first pass and of the placement (the best
    // there is unless set).
    void set_kernel(EdgeKernel kernel) { kernel_ = kernel; }

private:
    // Moves the first count edges_ to their mid-level crossings, in placed_.
    void PlaceAtMidLevel(const float* samples, size_t n, size_t count);

    float min_slope_;
    EdgeKernel kernel_;
    std::vector<uint32_t> candidates_;
    std::vector<float> placed_;
    std::vector<float> levels_;
    std::vector<float> diff_;
    std::vector<float> block_max_;
    std::vector<float> envelope_;
    std::vector<float> edges_;
    std::vector<float> strength_;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_EDGES_H
