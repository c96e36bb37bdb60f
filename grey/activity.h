// SPDX-License-Identifier: Apache-2.0
// Where a plane can hold edges: a coarse map of tiles whose pixels differ by
// at least the edge finder's least slope, built once per page, and the
// stretch of a scan line that crosses such tiles.
#ifndef BARCODE_GREY_ACTIVITY_H
#define BARCODE_GREY_ACTIVITY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grey_reader.h"
#include "scan_lines.h"

namespace barcode {
namespace grey {

// Samples of a line from first to last, inclusive.
struct Stretch {
    int32_t first = 0;
    int32_t last = -1;
    bool empty() const { return last < first; }
};

class ActivityMap {
public:
    // Tiles are kTile pixels a side.
    static constexpr int32_t kTile = 16;

    // Marks the tiles of the plane near which two samples one pixel apart
    // (bilinear, anywhere) can differ by min_slope or more.
    ActivityMap(const Plane& plane, float min_slope);

    // The stretch of the line outside which no two neighbouring samples
    // differ by min_slope, with a margin of flat samples on each side so that
    // an edge's neighbours are in it; empty when the whole line is flat.
    Stretch Active(const ScanLine& line) const;

    // Whether the line crosses tiles whose edges run across it: tiles with
    // one dominant gradient orientation (as the parallel bars of a symbol
    // give, and text and texture do not) within tolerance degrees of the
    // line's angle, a few of them. Tiles inside a skipped rectangle do not
    // count.
    bool Across(const ScanLine& line, float tolerance) const;
    // Where the line crosses a few tiles whose edges run across it at an
    // angle of their own, within tolerance degrees of the line's: their mean
    // orientation in *degrees and their centre in *x, *y; false where fewer
    // such tiles lie on it.
    bool SlantAlong(const ScanLine& line, float tolerance, float* degrees, float* x, float* y) const;
    // Tiles that lie wholly inside rect count no more for Across.
    void Skip(const Rect& rect);

    bool active(int32_t tx, int32_t ty) const { return active_[static_cast<size_t>(ty) * tiles_x_ + tx] != 0; }
    int32_t tiles_x() const { return tiles_x_; }
    int32_t tiles_y() const { return tiles_y_; }

private:
    int32_t tiles_x_ = 0;
    int32_t tiles_y_ = 0;
    std::vector<uint8_t> active_;
    // Each tile's dominant gradient orientation in degrees, 0 to 179, or
    // kNoOrientation where its gradients point every way, or it is flat.
    static constexpr uint8_t kNoOrientation = 255;
    std::vector<uint8_t> orientation_;
    // The tiles that have an orientation, in order: what Across and
    // SlantAlong look through when their angle changes.
    std::vector<size_t> oriented_;
    void ListOriented();
    // Across's tiles that point its last line's way (within its
    // tolerance), and how many; an angle of -1 when there is no last line.
    mutable float across_angle_ = -1.0f;
    mutable float across_tolerance_ = 0.0f;
    mutable std::vector<uint8_t> across_;
    mutable size_t across_count_ = 0;
    // How many of the tiles Across (or SlantAlong) counts for its last
    // line's direction have their centres, projected on that direction's
    // normal, in each bin of it: below[b] in the bins before b, the first of
    // them from base on, each width wide. Built for one angle, tolerance and
    // direction at a time.
    struct Band {
        float angle = -1.0f, tolerance = 0.0f, dx = 0.0f, dy = 0.0f;
        double base = 0.0, width = 1.0;
        std::vector<int32_t> below;
        bool For(float a, float t, const ScanLine& line) const {
            return a == angle && t == tolerance && line.dx == dx && line.dy == dy;
        }
    };
    mutable Band across_band_, slant_band_;
    // The active tiles' bounding box; box_x1_ < box_x0_ when none is.
    int32_t box_x0_ = 0, box_y0_ = 0, box_x1_ = -1, box_y1_ = -1;
};

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_ACTIVITY_H
