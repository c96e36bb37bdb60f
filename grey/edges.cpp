// SPDX-License-Identifier: Apache-2.0
// The edge finder: first difference, a local contrast envelope that decays
// along the line both ways (so it follows the lighting), peaks above a
// fraction of it, alternation of signs, parabolic sub-sample placement.
#include "edges.h"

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
// And this many grey levels per sample, so that paper grain and sensor
// noise on a blank area give no edges.
constexpr float kMinSlope = 5.0f;

}  // namespace

size_t EdgeFinder::Find(const float* s, size_t n, Elements* out) {
    out->widths.clear();
    out->starts.clear();
    edges_.clear();
    strength_.clear();
    if (n < 3) return 0;
    const size_t m = n - 1;  // differences, d[i] between samples i and i + 1
    diff_.resize(m);
    envelope_.resize(m);
    for (size_t i = 0; i < m; ++i) diff_[i] = s[i + 1] - s[i];
    float env = 0.0f;
    for (size_t i = 0; i < m; ++i) {
        env *= kDecay;
        const float a = std::fabs(diff_[i]);
        if (a > env) env = a;
        envelope_[i] = env;
    }
    env = 0.0f;
    for (size_t i = m; i-- > 0;) {
        env *= kDecay;
        const float a = std::fabs(diff_[i]);
        if (a > env) env = a;
        if (env > envelope_[i]) envelope_[i] = env;
    }

    // Peaks of alternating sign; of two of one sign in a row the stronger.
    for (size_t i = 1; i + 1 < m; ++i) {
        const float d = diff_[i];
        const float a = std::fabs(d);
        if (a < kMinSlope || a < kRelative * envelope_[i]) continue;
        const float before = diff_[i - 1], after = diff_[i + 1];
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
    out->widths.reserve(count + 1);
    out->starts.reserve(count + 1);
    float previous = 0.0f;
    for (size_t k = 0; k < count; ++k) {
        out->starts.push_back(previous);
        out->widths.push_back(edges_[k] - previous);
        previous = edges_[k];
    }
    out->starts.push_back(previous);
    out->widths.push_back(static_cast<float>(n - 1) - previous);
    return count;
}

}  // namespace grey
}  // namespace barcode
