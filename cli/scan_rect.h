// SPDX-License-Identifier: Apache-2.0
// The scan rectangle of --rect: parsed from "X,Y,W,H" in pixels or in percent
// of the page, in picture coordinates (origin top-left, y downwards), into
// the reading options.
#ifndef BARSCAN_SCAN_RECT_H
#define BARSCAN_SCAN_RECT_H

#include <string>

#include "barcode_types.h"

namespace barscan {

// Parses "X,Y,W,H" (non-negative whole pixels, width and height at least 1)
// into options.scan_rect or "X%,Y%,W%,H%" (numbers from 0 to 100, width and
// height above 0) into options.scan_rect_percent. On failure leaves options
// as they are and sets error to a sentence saying why.
bool ParseScanRect(const std::string& text, barcode::Options& options, std::string& error);

}  // namespace barscan

#endif  // BARSCAN_SCAN_RECT_H
