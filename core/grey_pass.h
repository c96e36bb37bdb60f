// SPDX-License-Identifier: Apache-2.0
// Internal: the grey-level reader's read of a page with the options, its
// results as typed results in picture coordinates.
#ifndef BARCODE_CORE_GREY_PASS_H
#define BARCODE_CORE_GREY_PASS_H

#include <optional>
#include <vector>

#include "barcode_types.h"
#include "engine_pass.h"
#include "page_input.h"

namespace barcode {
namespace core {

// The grey-level reader's options for a page of width x height read inside
// rect (the engine's scan rectangle, when there is one); false when there is
// nothing to read (no direction, or no part of the page in the rectangle).
bool GreyOptions(const Options& options, const std::optional<EngineRect>& rect, int32_t width, int32_t height,
                 grey::Options* grey);

// Reads a plane (rows top first in the picture) and appends its results.
// Throws std::bad_alloc when memory runs out.
void ReadGreyPlane(const grey::Plane& plane, const grey::Options& options, std::vector<Result>* results);

// Both for a page's plane.
void ReadWithGreyLevels(const grey::Plane& plane, const Options& options, const std::optional<EngineRect>& rect,
                        std::vector<Result>* results);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_GREY_PASS_H
