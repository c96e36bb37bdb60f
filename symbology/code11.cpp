// SPDX-License-Identifier: Apache-2.0
// Code 11 check characters: C over the data (weights up to 10), K over the
// data and C (weights up to 9), both modulo 11.
#include "code11.h"

namespace barcode {
namespace symbology {
namespace code11 {

int32_t CheckValue(const std::vector<int32_t>& values, size_t count, int32_t max_weight) {
    int32_t sum = 0, weight = 1;
    for (size_t i = count; i-- > 0;) {
        sum += values[i] * weight;
        weight = weight == max_weight ? 1 : weight + 1;
    }
    return sum % kModulus;
}

size_t CheckCount(const std::vector<int32_t>& values) {
    const size_t n = values.size();
    if (n >= 3 && values[n - 2] == CheckValue(values, n - 2, 10) && values[n - 1] == CheckValue(values, n - 1, 9))
        return 2;
    if (n >= 2 && values[n - 1] == CheckValue(values, n - 1, 10)) return 1;
    return 0;
}

}  // namespace code11
}  // namespace symbology
}  // namespace barcode
