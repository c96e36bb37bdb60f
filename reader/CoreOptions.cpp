// SPDX-License-Identifier: Apache-2.0
// The reader class's option fields mapped onto the scanning core's options.
#include "CoreOptions.h"

#include <utility>

#include "direction_bits.h"

namespace VandrelBarcodeLib {

namespace {

// Options reach the engine cut to 16 bits; the core reads them alike.
int32_t Cut(int32_t field) { return static_cast<uint16_t>(field); }
// The test follows the cut, so only the low 16 bits count: 65536 is off, while -1 becomes 65535
// and is on.
bool On(int32_t field) { return Cut(field) != 0; }

}  // namespace

barcode::Options CoreOptions(const BarcodeReader& r) {
    using barcode::Symbology;
    barcode::Options o;
    // Emptied first so that the set holds just the kinds whose fields are on, whatever a default
    // Options starts with; with no field on it stays empty.
    o.symbologies.clear();
    const std::pair<int32_t, Symbology> kinds[] = {
        {r.ReadCode39, Symbology::Code39},     {r.ReadCode128, Symbology::Code128}, {r.ReadCode25, Symbology::Code25},
        {r.ReadCode25ni, Symbology::Code25NI}, {r.ReadEAN8, Symbology::EAN8},       {r.ReadEAN13, Symbology::EAN13},
        {r.ReadUPCA, Symbology::UPCA},         {r.ReadUPCE, Symbology::UPCE},       {r.ReadCodabar, Symbology::Codabar},
        {r.ReadPatchCodes, Symbology::Patch}};
    for (const auto& [field, symbology] : kinds) {
        if (On(field)) o.symbologies.insert(symbology);
    }
    // Tested without the cut, as ReadDib tests the same field against 0.
    o.try_harder = r.TryHarder != 0;
    o.multiple = On(r.MultipleRead);
    o.show_check_digit = On(r.ShowCheckDigit);
    o.upce_as_ean13 = On(r.ConvertUPCEToEAN13);
    o.code39_need_start_stop = On(r.Code39NeedStartStop);
    o.code39_full_ascii = false;
    o.codabar_as_printed = false;
    o.allow_duplicates = On(r.AllowDuplicateValues);
    o.addon = barcode::AddonMode::Ignore;  // the reader class has no add-ons
    // Cut widens without sign, so a field of -1 arrives as 65535 and no limit turns negative.
    o.min_length = Cut(r.MinLength);
    o.max_length = Cut(r.MaxLength);
    o.line_jump = r.LineJump;
    o.min_occurrence = Cut(r.MinOccurrence);
    o.pref_occurrence = Cut(r.PrefOccurrence);
    o.skew_tolerance = Cut(r.SkewTolerance);
    o.quiet_zone = Cut(r.QuietZoneSize);
    o.color_threshold = Cut(r.ColorThreshold);
    o.noise_reduction = Cut(r.NoiseReduction);
    o.despeckle = On(r.Despeckle);
    o.oversampling = On(r.UseOverSampling);
    // GreyPass replaces this value: it keeps the low four mask bits and, for a bottom-up DIB,
    // swaps column bits 2 and 8, so that a mask of 2 asks for 8.
    o.directions = barcode::detail::DirectionsOfMask(Cut(r.ScanDirection));
    // From here on values pass without the cut.
    o.page = r.PageNo;
    o.max_pixels = r.MaxPixels;
    o.pdf_dpi = r.PdfDpi;
    return o;
}

}  // namespace VandrelBarcodeLib
