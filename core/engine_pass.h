// SPDX-License-Identifier: Apache-2.0
// Internal: the engine's read of a page, with the options put into its
// numbered parameters and its results turned into typed results in picture
// coordinates.
#ifndef BARCODE_CORE_ENGINE_PASS_H
#define BARCODE_CORE_ENGINE_PASS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "barcode_types.h"
#include "page_input.h"

namespace barcode {
namespace core {

// Largest width and height of a page the engine reads: it measures runs
// and positions in 16 bits.
constexpr int32_t kEngineMaxSide = 65535;

// The scan rectangle in the engine's terms: x the column, y counting rows
// from the last row in memory (the page's bottom row), corners inclusive.
struct EngineRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The scan rectangle of the options for a page of width x height pixels, or
// nothing when the whole page is read. *outside is set when the rectangle
// lies wholly beyond the page.
std::optional<EngineRect> PageRect(const Options& options, int32_t width, int32_t height, bool* outside);

// Puts every option into the session's parameters, and the scan rectangle
// when there is one.
void SetEngineOptions(void* session, const Options& options, const std::optional<EngineRect>& rect);

// Reads the page and appends its results. Returns the engine's count or its
// negative status; *why says what a negative status means.
int32_t ReadWithEngine(void* session, PageInput& input, std::vector<Result>* results, std::string* why);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_ENGINE_PASS_H
