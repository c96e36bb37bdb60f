// SPDX-License-Identifier: Apache-2.0
// Internal: the checks a page's merged results pass before they are
// reported, against fragments and misreads no reader contradicted.
#ifndef BARCODE_CORE_GUARDS_H
#define BARCODE_CORE_GUARDS_H

#include <vector>

#include "barcode_types.h"
#include "grey_reader.h"

namespace barcode {
namespace core {

// Whether a result is a Code 128 the engine alone read whose text may have
// lost characters: the engine writes FNC1, FNC3, FNC4 and control
// characters as spaces.
bool MayBeLossyCode128(const Result& r);

// Keeps the results that pass every rule of guards.cpp; plane is the page's
// grey samples (or bits), on which quiet zones are measured.
std::vector<Result> GuardResults(std::vector<Result> results, const grey::Plane& plane);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_GUARDS_H
