// SPDX-License-Identifier: Apache-2.0
// Checking of the reading options, and the direction bits the readers use
// (1 rows left to right, 2 columns top to bottom, 4 rows right to left,
// 8 columns bottom to top).
#include <cmath>
#include <sstream>
#include <string>

#include "direction_bits.h"

namespace barcode {
namespace {

constexpr int32_t kMax16 = 65535;

// Direction bits in the order of the Direction enum.
const int32_t kDirectionBits[] = {1, 2, 4, 8};
static_assert(sizeof(kDirectionBits) / sizeof(kDirectionBits[0]) == static_cast<size_t>(Direction::Unknown),
              "one bit per direction");

void Range(const char* name, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) {
        throw Error(Error::Kind::InvalidOption, std::string(name) + " is " + std::to_string(value) +
                                                    ", it must be from " + std::to_string(low) + " to " +
                                                    std::to_string(high));
    }
}

void Refuse(const std::string& message) { throw Error(Error::Kind::InvalidOption, message); }

void Percent(const char* name, double value, bool above0) {
    if (!std::isfinite(value) || value < 0 || value > 100 || (above0 && value <= 0)) {
        std::ostringstream text;
        text << name << " is " << value << ", it must be " << (above0 ? "above 0" : "at least 0")
             << " and at most 100 (percent)";
        Refuse(text.str());
    }
}

// A value cast into an enum from a number the enum does not name; Unknown
// (the last member) is refused by its own message.
template <class Enum>
void NamedValues(const char* name, const std::set<Enum>& values, const char* kind) {
    for (Enum value : values) {
        const auto number = static_cast<int64_t>(value);
        if (number < 0 || number > static_cast<int64_t>(Enum::Unknown))
            Refuse(std::string(name) + " holds the value " + std::to_string(number) + ", which names no " + kind);
    }
}

}  // namespace

void Validate(const Options& o) {
    if (o.symbologies.empty()) Refuse("symbologies is empty: give at least one symbology to read");
    NamedValues("symbologies", o.symbologies, "symbology");
    if (o.symbologies.count(Symbology::Unknown) != 0) Refuse("symbologies holds Unknown, which cannot be read");
    switch (o.addon) {
    case AddonMode::Ignore:
    case AddonMode::Read:
    case AddonMode::Require: break;
    default:
        Refuse("addon is " + std::to_string(static_cast<int64_t>(o.addon)) + ", it must be Ignore, Read or Require");
    }
    switch (o.msi_check) {
    case MsiCheck::Any:
    case MsiCheck::Mod10:
    case MsiCheck::Mod10Mod10:
    case MsiCheck::Mod11:
    case MsiCheck::Mod11Mod10: break;
    default:
        Refuse("msi_check is " + std::to_string(static_cast<int64_t>(o.msi_check)) +
               ", it must be Any, Mod10, Mod10Mod10, Mod11 or Mod11Mod10");
    }
    Range("max_length", o.max_length, 0, kMax16);
    Range("min_length", o.min_length, 0, o.max_length);
    Range("line_jump", o.line_jump, 1, kMax16);
    Range("min_occurrence", o.min_occurrence, 1, kMax16);
    Range("pref_occurrence", o.pref_occurrence, 1, kMax16);
    Range("skew_tolerance", o.skew_tolerance, 0, 5);
    Range("quiet_zone", o.quiet_zone, 0, kMax16);
    Range("color_threshold", o.color_threshold, 0, 255);
    Range("noise_reduction", o.noise_reduction, 0, kMax16);
    if (o.addon != AddonMode::Ignore && o.addon != AddonMode::Read && o.addon != AddonMode::Require)
        Refuse("addon is " + std::to_string(static_cast<int>(o.addon)) + ", not Ignore, Read or Require");
    if (o.directions.empty()) Refuse("directions is empty: give at least one direction to read in");
    NamedValues("directions", o.directions, "direction");
    if (o.directions.count(Direction::Unknown) != 0) Refuse("directions holds Unknown, which cannot be read");
    if (o.scan_rect) {
        // Keeps x + width and the mapped corners within 32 bits.
        constexpr int64_t kMaxSide = int64_t{1} << 24;
        Range("scan_rect x", o.scan_rect->x, 0, kMaxSide);
        Range("scan_rect y", o.scan_rect->y, 0, kMaxSide);
        Range("scan_rect width", o.scan_rect->width, 1, kMaxSide);
        Range("scan_rect height", o.scan_rect->height, 1, kMaxSide);
    }
    if (o.scan_rect_percent) {
        if (o.scan_rect) Refuse("scan_rect and scan_rect_percent are both set: give one of them");
        Percent("scan_rect_percent x", o.scan_rect_percent->x, false);
        Percent("scan_rect_percent y", o.scan_rect_percent->y, false);
        Percent("scan_rect_percent width", o.scan_rect_percent->width, true);
        Percent("scan_rect_percent height", o.scan_rect_percent->height, true);
    }
    Range("page", o.page, 0, kMax16);
    if (o.max_pixels < 0) Refuse("max_pixels is " + std::to_string(o.max_pixels) + ", it must be 0 (no limit) or more");
    Range("pdf_dpi", o.pdf_dpi, 20, 2400);
    if (o.max_file_bytes < 0)
        Refuse("max_file_bytes is " + std::to_string(o.max_file_bytes) + ", it must be 0 (no limit) or more");
    Range("pdf_page_seconds", o.pdf_page_seconds, 0, 86400);
}

namespace detail {

int32_t DirectionBit(Direction direction) {
    const auto index = static_cast<size_t>(direction);
    return index < sizeof(kDirectionBits) / sizeof(kDirectionBits[0]) ? kDirectionBits[index] : 0;
}

Direction DirectionFromBit(int32_t bit) {
    for (size_t i = 0; i < sizeof(kDirectionBits) / sizeof(kDirectionBits[0]); ++i) {
        if (kDirectionBits[i] == bit) return static_cast<Direction>(i);
    }
    return Direction::Unknown;
}

int32_t DirectionMask(const std::set<Direction>& directions) {
    int32_t mask = 0;
    for (Direction d : directions) mask |= DirectionBit(d);
    return mask;
}

std::set<Direction> DirectionsOfMask(int32_t mask) {
    std::set<Direction> directions;
    for (size_t i = 0; i < sizeof(kDirectionBits) / sizeof(kDirectionBits[0]); ++i) {
        if ((mask & kDirectionBits[i]) != 0) directions.insert(static_cast<Direction>(i));
    }
    return directions;
}

int32_t SwapColumnBits(int32_t bits) {
    return (bits & 5) | ((bits & 2) != 0 ? 8 : 0) | ((bits & 8) != 0 ? 2 : 0);
}

}  // namespace detail
}  // namespace barcode
