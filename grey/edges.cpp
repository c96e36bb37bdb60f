// SPDX-License-Identifier: Apache-2.0
// The edge finder: first difference, a local contrast envelope that decays
// along the line both ways (so it follows the lighting), peaks above a
// fraction of it, alternation of signs, parabolic sub-sample placement.
#include "edges.h"

#include <algorithm>
#include <cmath>

namespace barcode {
namespace grey {

namespace {

// The envelope halves in about 30 samples: long enough to span a wide
// element or a quiet zone, short enough to follow a shadow.
constexpr float kDecay = 0.977f;
// An edge's slope must reach this fraction of the local contrast: narrow
// elements under blur keep about a third of the full swing.
constexpr float kRelative = 0.2f;
// How far the mid-level crossing may lie from the derivative peak, in samples.
constexpr float kMaxShift = 1.5f;
// Elements on each side of an edge whose extremes set its black and white.
constexpr size_t kLevelSpan = 4;

}  // namespace

// Derivative peaks of two close edges push each other apart under blur (a
// narrow element looks wider); the crossing of the level halfway between the
// local black and white does not. Each edge moves to that crossing when one
// lies near its peak. White is the mean of the maxima of the light elements
// among the four on each side of the edge, black the mean of the dark ones'
// minima: a mean cancels a gradient of the lighting, and four elements
// include wide ones that reach full contrast.
void EdgeFinder::PlaceAtMidLevel(const float* s, size_t n) {
    const size_t count = edges_.size();
    // Extremes of each element; element e + 1 runs from edge e to edge e + 1
    // (element 0 from the line's start, element count to its end).
    lows_.resize(count + 1);
    highs_.resize(count + 1);
    for (size_t e = 0; e <= count; ++e) {
        const float from = e == 0 ? 0.0f : edges_[e - 1];
        const float to = e == count ? static_cast<float>(n - 1) : edges_[e];
        const size_t a = static_cast<size_t>(from), b = std::min(n - 1, static_cast<size_t>(to) + 1);
        float lo = s[a], hi = s[a];
        for (size_t j = a + 1; j <= b; ++j) {
            lo = std::min(lo, s[j]);
            hi = std::max(hi, s[j]);
        }
        lows_[e] = lo;
        highs_[e] = hi;
    }
    placed_.resize(count);
    for (size_t k = 0; k < count; ++k) {
        placed_[k] = edges_[k];
        float light = 0.0f, dark = 0.0f;
        int lights = 0, darks = 0;
        const size_t first = k + 1 > kLevelSpan ? k + 1 - kLevelSpan : 0;
        const size_t last = std::min(count, k + kLevelSpan);
        // Edges alternate from a falling first one, so the even elements are
        // the light ones (the first starts the line) and the odd ones dark.
        for (size_t e = first + (first & 1); e <= last; e += 2) {
            light += highs_[e];
            ++lights;
        }
        for (size_t e = first | 1; e <= last; e += 2) {
            dark += lows_[e];
            ++darks;
        }
        if (lights == 0 || darks == 0) continue;
        const float mid = 0.5f * (light / lights + dark / darks);
        const bool falling = strength_[k] < 0;
        // The crossing nearest the peak, within kMaxShift of it and between
        // the neighbouring edges.
        const float lower = std::max(k > 0 ? edges_[k - 1] : 0.0f, edges_[k] - kMaxShift);
        const float upper = std::min(k + 1 < count ? edges_[k + 1] : static_cast<float>(n - 1), edges_[k] + kMaxShift);
        float best = -1.0f, best_distance = 1e9f;
        for (size_t j = static_cast<size_t>(std::max(0.0f, lower)); j + 1 < n && static_cast<float>(j) < upper; ++j) {
            const float v0 = s[j] - mid, v1 = s[j + 1] - mid;
            const bool crosses = falling ? (v0 > 0 && v1 <= 0) : (v0 < 0 && v1 >= 0);
            if (!crosses) continue;
            const float x = static_cast<float>(j) + v0 / (v0 - v1);
            if (x < lower || x > upper) continue;
            const float distance = std::fabs(x - edges_[k]);
            if (distance < best_distance) {
                best_distance = distance;
                best = x;
            }
        }
        if (best >= 0.0f) placed_[k] = best;
    }
    for (size_t k = 0; k < count; ++k) edges_[k] = placed_[k];
}

EdgeFinder::EdgeFinder() : min_slope_(kMinSlope) {}

size_t EdgeFinder::Find(const float* s, size_t n, Elements* out, size_t min_edges) {
    out->widths.clear();
    out->starts.clear();
    edges_.clear();
    strength_.clear();
    if (n < 3) return 0;
    const size_t m = n - 1;  // differences, d[i] between samples i and i + 1
    diff_.resize(m);
    size_t steep = 0;
    for (size_t i = 0; i < m; ++i) {
        diff_[i] = s[i + 1] - s[i];
        steep += std::fabs(diff_[i]) >= min_slope_ ? 1 : 0;
    }
    // Every edge needs a difference of its own at least this steep.
    if (steep < min_edges) return 0;
    // The envelope is kept per block of kBlock differences (the block's
    // steepest, decayed from the blocks around it both ways): the same
    // contrast to a few percent, at an eighth of the serial work.
    const size_t blocks = (m + kBlock - 1) / kBlock;
    block_max_.assign(blocks, 0.0f);
    for (size_t i = 0; i < m; ++i) block_max_[i / kBlock] = std::max(block_max_[i / kBlock], std::fabs(diff_[i]));
    envelope_.resize(blocks);
    const float decay = std::pow(kDecay, static_cast<float>(kBlock));
    float env = 0.0f;
    for (size_t b = 0; b < blocks; ++b) {
        env = std::max(env * decay, block_max_[b]);
        envelope_[b] = env;
    }
    env = 0.0f;
    for (size_t b = blocks; b-- > 0;) {
        env = std::max(env * decay, block_max_[b]);
        envelope_[b] = std::max(envelope_[b], env);
    }

    // Peaks of alternating sign; of two of one sign in a row the stronger.
    for (size_t i = 0; i < m; ++i) {
        const float d = diff_[i];
        const float a = std::fabs(d);
        if (a < min_slope_ || a < kRelative * envelope_[i / kBlock]) continue;
        // At the line's ends the missing neighbour counts as flat.
        const float before = i > 0 ? diff_[i - 1] : 0.0f, after = i + 1 < m ? diff_[i + 1] : 0.0f;
        const bool peak = d > 0 ? (d >= before && d > after) : (d <= before && d < after);
        if (!peak) continue;
        // Parabola through the three differences; its vertex is the edge.
        const float den = before - 2.0f * d + after;
        float offset = den != 0.0f ? 0.5f * (before - after) / den : 0.0f;
        if (offset > 0.5f) offset = 0.5f;
        if (offset < -0.5f) offset = -0.5f;
        const float pos = static_cast<float>(i) + 0.5f + offset;
        const float signed_strength = d;
        if (!edges_.empty() && (strength_.back() > 0) == (signed_strength > 0)) {
            if (a > std::fabs(strength_.back())) {
                edges_.back() = pos;
                strength_.back() = signed_strength;
            }
            continue;
        }
        if (edges_.empty() && signed_strength > 0) continue;  // the line starts inside a bar
        edges_.push_back(pos);
        strength_.push_back(signed_strength);
    }
    if (!edges_.empty() && strength_.back() < 0) {
        edges_.pop_back();  // the line ends inside a bar
        strength_.pop_back();
    }
    const size_t count = edges_.size();
    if (count < min_edges) return count;
    PlaceAtMidLevel(s, n);
    out->widths.reserve(count + 1);
    out->starts.reserve(count + 1);
    float previous = 0.0f;
    for (size_t k = 0; k < count; ++k) {
        out->starts.push_back(previous);
        // The first sample's pixel reaches half a sample before it.
        out->widths.push_back(edges_[k] - previous + (k == 0 ? 0.5f : 0.0f));
        previous = edges_[k];
    }
    out->starts.push_back(previous);
    out->widths.push_back(static_cast<float>(n) - 0.5f - previous + (count == 0 ? 0.5f : 0.0f));
    return count;
}

}  // namespace grey
}  // namespace barcode
