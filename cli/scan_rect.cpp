// SPDX-License-Identifier: Apache-2.0
// Parsing of --rect and its mapping from picture coordinates to the reader's,
// whose y counts rows from the bottom of the page.
#include "scan_rect.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace barscan {
namespace {

// Largest pixel value accepted: keeps X + W and the mapped corners in int32.
constexpr double kMaxPixels = 1 << 24;

bool ParseNumber(const std::string& field, bool wholeNumber, double& value) {
    if (field.empty() || field.find_first_not_of("0123456789.") != std::string::npos) return false;
    if (wholeNumber && field.find('.') != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    return errno == 0 && end == field.c_str() + field.size() && std::isfinite(value);
}

}  // namespace

std::optional<ScanRect> ParseScanRect(const std::string& text, std::string& error) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields.size() != 4) {
        error = "expected four values X,Y,W,H (pixels) or X%,Y%,W%,H% (percent of the page)";
        return std::nullopt;
    }
    size_t withPercent = 0;
    for (std::string& f : fields) {
        if (!f.empty() && f.back() == '%') {
            f.pop_back();
            ++withPercent;
        }
    }
    if (withPercent != 0 && withPercent != 4) {
        error = "give all four values in pixels or all four in percent, not a mix";
        return std::nullopt;
    }
    ScanRect rect;
    rect.percent = withPercent == 4;
    double* values[4] = {&rect.x, &rect.y, &rect.width, &rect.height};
    for (size_t i = 0; i < 4; ++i) {
        if (!ParseNumber(fields[i], !rect.percent, *values[i])) {
            error = "'" + fields[i] + "' is not a " +
                    (rect.percent ? "non-negative number" : "non-negative whole number of pixels");
            return std::nullopt;
        }
    }
    const double limit = rect.percent ? 100.0 : kMaxPixels;
    for (double* v : values) {
        if (*v > limit) {
            error = rect.percent ? "percentages run from 0 to 100" : "values are limited to 16777216 pixels";
            return std::nullopt;
        }
    }
    if (rect.width <= 0 || rect.height <= 0) {
        error = "width and height must be greater than 0";
        return std::nullopt;
    }
    return rect;
}

VandrelBarcodeLib::Drawing::Rectangle ReaderRect(const ScanRect& rect, int pageWidth, int pageHeight) {
    double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    if (rect.percent) {
        x = std::floor(pageWidth * x / 100.0);
        w = std::ceil(pageWidth * (rect.x + rect.width) / 100.0) - x;
        y = std::floor(pageHeight * y / 100.0);
        h = std::ceil(pageHeight * (rect.y + rect.height) / 100.0) - y;
        if (w < 1) w = 1;
        if (h < 1) h = 1;
    }
    // The engine keeps the rows r with pageHeight - Bottom <= r <= pageHeight - Top,
    // and row r in memory is picture row r (pages go in top row first); so
    // picture rows y to y + h - 1 take Top = pageHeight - y - h + 1 and
    // Bottom = pageHeight - y.
    const int left = static_cast<int>(x);
    const int top = pageHeight - static_cast<int>(y) - static_cast<int>(h) + 1;
    return VandrelBarcodeLib::Drawing::Rectangle(left, top, static_cast<int>(w), static_cast<int>(h) - 1);
}

}  // namespace barscan
