// SPDX-License-Identifier: Apache-2.0
// The row and the run arrays of the direct decoder calls, as the scan driver
// and the dispatcher hand them over.
#include "decoder_fixture.h"

namespace testsupport {

void OnForwardRow(tagKZ_BARCODE_STATE* s) {
    s->pass_axis = KZ_PASS_HORIZONTAL;
    s->line_direction = KZ_DIR_ROWS_FORWARD;
    s->line_mirror_width = 0;
    s->skew_offset = 0;
}

std::vector<uint16_t> DispatchedRuns(const std::vector<uint16_t>& runs) {
    const size_t length = runs.size() & ~size_t{1};
    return std::vector<uint16_t>(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace testsupport
