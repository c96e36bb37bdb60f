// SPDX-License-Identifier: Apache-2.0
// The scan rectangle of --rect: parsed from "X,Y,W,H" in pixels or in percent
// of the page, in picture coordinates (origin top-left, y downwards), and
// turned into the reader's rectangle for a page of a given size.
#ifndef BARSCAN_SCAN_RECT_H
#define BARSCAN_SCAN_RECT_H

#include <optional>
#include <string>

#include "Drawing.h"

namespace barscan {

struct ScanRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool percent = false;
};

// Parses "X,Y,W,H" (non-negative whole pixels, width and height at least 1)
// or "X%,Y%,W%,H%" (numbers from 0 to 100, width and height above 0). On
// failure returns nothing and sets error to a sentence saying why.
std::optional<ScanRect> ParseScanRect(const std::string& text, std::string& error);

// The rectangle to hand to BarcodeReader::SetScanRect for a page of
// pageWidth x pageHeight pixels, whose engine rows count from the bottom.
VandrelBarcodeLib::Drawing::Rectangle ReaderRect(const ScanRect& rect, int pageWidth, int pageHeight);

}  // namespace barscan

#endif  // BARSCAN_SCAN_RECT_H
