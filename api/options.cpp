// SPDX-License-Identifier: Apache-2.0
// Checking of the options struct, and its mapping onto the option fields of
// the reader class.
#include <string>

#include "reader_options.h"

namespace barcode {
namespace {

constexpr int32_t kMax16 = 65535;

// Direction bits in the order of the Direction enum.
const int32_t kDirectionBits[] = {1, 2, 4, 8};

void Range(const char* name, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) {
        throw Error(Error::Kind::InvalidOption, std::string(name) + " is " + std::to_string(value) +
                                                    ", it must be from " + std::to_string(low) + " to " +
                                                    std::to_string(high));
    }
}

void Refuse(const std::string& message) { throw Error(Error::Kind::InvalidOption, message); }

int32_t On(bool value) { return value ? 1 : 0; }

}  // namespace

void Validate(const Options& o) {
    if (o.symbologies.empty()) Refuse("symbologies is empty: give at least one symbology to read");
    if (o.symbologies.count(Symbology::Unknown) != 0) Refuse("symbologies holds Unknown, which cannot be read");
    Range("max_length", o.max_length, 0, kMax16);
    Range("min_length", o.min_length, 0, o.max_length);
    Range("line_jump", o.line_jump, 1, kMax16);
    Range("min_occurrence", o.min_occurrence, 1, kMax16);
    Range("pref_occurrence", o.pref_occurrence, 1, kMax16);
    Range("skew_tolerance", o.skew_tolerance, 0, 5);
    Range("quiet_zone", o.quiet_zone, 0, kMax16);
    Range("color_threshold", o.color_threshold, 0, 255);
    Range("noise_reduction", o.noise_reduction, 0, kMax16);
    if (o.directions.empty()) Refuse("directions is empty: give at least one direction to read in");
    if (o.directions.count(Direction::Unknown) != 0) Refuse("directions holds Unknown, which cannot be read");
    if (o.scan_rect) {
        // Keeps x + width and the mapped corners within 32 bits.
        constexpr int64_t kMaxSide = int64_t{1} << 24;
        Range("scan_rect x", o.scan_rect->x, 0, kMaxSide);
        Range("scan_rect y", o.scan_rect->y, 0, kMaxSide);
        Range("scan_rect width", o.scan_rect->width, 1, kMaxSide);
        Range("scan_rect height", o.scan_rect->height, 1, kMaxSide);
    }
    if (o.max_pixels < 0) Refuse("max_pixels is " + std::to_string(o.max_pixels) + ", it must be 0 (no limit) or more");
    Range("pdf_dpi", o.pdf_dpi, 36, 2400);
}

namespace detail {

void ApplyOptions(const Options& o, VandrelBarcodeLib::BarcodeReader& reader) {
    auto has = [&o](Symbology s) { return On(o.symbologies.count(s) != 0); };
    reader.ReadCode39 = has(Symbology::Code39);
    reader.ReadCode128 = has(Symbology::Code128);
    reader.ReadCode25 = has(Symbology::Code25);
    reader.ReadCode25ni = has(Symbology::Code25NI);
    reader.ReadEAN8 = has(Symbology::EAN8);
    reader.ReadEAN13 = has(Symbology::EAN13);
    reader.ReadUPCA = has(Symbology::UPCA);
    reader.ReadUPCE = has(Symbology::UPCE);
    reader.ReadCodabar = has(Symbology::Codabar);
    reader.ReadPatchCodes = has(Symbology::Patch);

    reader.TryHarder = On(o.try_harder);
    reader.MultipleRead = On(o.multiple);
    reader.ShowCheckDigit = On(o.show_check_digit);
    reader.ConvertUPCEToEAN13 = On(o.upce_as_ean13);
    reader.Code39NeedStartStop = On(o.code39_need_start_stop);
    reader.AllowDuplicateValues = On(o.allow_duplicates);
    reader.MinLength = o.min_length;
    reader.MaxLength = o.max_length;
    reader.LineJump = o.line_jump;
    reader.MinOccurrence = o.min_occurrence;
    reader.PrefOccurrence = o.pref_occurrence;
    reader.SkewTolerance = o.skew_tolerance;
    reader.QuietZoneSize = o.quiet_zone;
    reader.ColorThreshold = o.color_threshold;
    reader.NoiseReduction = o.noise_reduction;
    reader.Despeckle = On(o.despeckle);
    reader.UseOverSampling = On(o.oversampling);
    int32_t mask = 0;
    for (Direction d : o.directions) mask |= DirectionBit(d);
    reader.ScanDirection = mask;
    reader.PageNo = 0;
    reader.MaxPixels = o.max_pixels;
    reader.PdfDpi = o.pdf_dpi;
}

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

}  // namespace detail
}  // namespace barcode
