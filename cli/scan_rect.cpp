// SPDX-License-Identifier: Apache-2.0
// Parsing of --rect.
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

bool ParseScanRect(const std::string& text, barcode::Options& options, std::string& error) {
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
        return false;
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
        return false;
    }
    const bool percent = withPercent == 4;
    double values[4] = {};  // X, Y, W, H
    for (size_t i = 0; i < 4; ++i) {
        if (!ParseNumber(fields[i], !percent, values[i])) {
            error = "'" + fields[i] + "' is not a " +
                    (percent ? "non-negative number" : "non-negative whole number of pixels");
            return false;
        }
    }
    const double limit = percent ? 100.0 : kMaxPixels;
    for (double v : values) {
        if (v > limit) {
            error = percent ? "percentages run from 0 to 100" : "values are limited to 16777216 pixels";
            return false;
        }
    }
    const double x = values[0], y = values[1], width = values[2], height = values[3];
    if (width <= 0 || height <= 0) {
        error = "width and height must be greater than 0";
        return false;
    }
    if (percent) {
        options.scan_rect.reset();
        options.scan_rect_percent = barcode::PercentRect{x, y, width, height};
    } else {
        options.scan_rect_percent.reset();
        options.scan_rect = barcode::Rect{static_cast<int32_t>(x), static_cast<int32_t>(y),
                                          static_cast<int32_t>(width), static_cast<int32_t>(height)};
    }
    return true;
}

}  // namespace barscan
