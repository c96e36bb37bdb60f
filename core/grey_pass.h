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

// Reads the page inside rect (the engine's scan rectangle, when there is
// one) and appends its results. Throws std::bad_alloc when memory runs out.
void ReadWithGreyLevels(PageInput& input, const Options& options, const std::optional<EngineRect>& rect,
                        std::vector<Result>* results);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_GREY_PASS_H
