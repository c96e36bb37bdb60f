// SPDX-License-Identifier: Apache-2.0
// Internal: the exact text of a Code 128 the engine read with spaces where
// its function and control characters were, read again by grey levels.
#ifndef BARCODE_CORE_EXACT_TEXT_H
#define BARCODE_CORE_EXACT_TEXT_H

#include "barcode_types.h"
#include "grey_reader.h"

namespace barcode {
namespace core {

// Reads the rectangle of the engine's result r (a Code 128) with the
// grey-level reader, on a copy of it with a white margin around it (the
// engine reads symbols without a quiet zone, the grey-level reader does
// not). When it finds a Code 128 whose text is the engine's but for the
// characters the engine writes as spaces, r takes its exact text and its
// lines and the grey-level reader is named among its readers; returns
// whether it did. Throws std::bad_alloc when memory runs out.
bool ReadExactText(const grey::Plane& plane, const Options& options, Result* r);

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_EXACT_TEXT_H
