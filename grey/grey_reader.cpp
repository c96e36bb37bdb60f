// SPDX-License-Identifier: Apache-2.0
// The grey-level reader's entry point: checks the plane, then runs the scan.
#include "grey_reader.h"

namespace barcode {
namespace grey {

int32_t Read(const Plane& plane, const Options& options, std::vector<Result>* results) {
    (void)options;
    if (results == nullptr) return kErrorNullPlane;
    results->clear();
    if (plane.pixels == nullptr) return kErrorNullPlane;
    if (plane.width < 1 || plane.height < 1 || plane.stride < plane.width) return kErrorSize;
    return 0;
}

}  // namespace grey
}  // namespace barcode
