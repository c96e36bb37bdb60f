// SPDX-License-Identifier: Apache-2.0
// The type names that the readers report with each text, one per symbology
// (interleaved and plain 2 of 5 apart, as the grey-level reader tells them).
#ifndef BARCODE_SYMBOLOGY_TYPE_NAMES_H
#define BARCODE_SYMBOLOGY_TYPE_NAMES_H

namespace barcode {
namespace symbology {

// Internal linkage: every file that uses a name holds its own constant, so
// the engine's archive defines no C++ symbol for them.
constexpr char kCode39Name[] = "CODE39";
constexpr char kCode128Name[] = "CODE128";
constexpr char kCode25Name[] = "CODE25";      // interleaved 2 of 5 (the engine: both layouts)
constexpr char kCode25NiName[] = "CODE25NI";  // non-interleaved 2 of 5
constexpr char kEan8Name[] = "EAN8";
constexpr char kEan13Name[] = "EAN13";
constexpr char kUpcaName[] = "UPCA";
constexpr char kUpceName[] = "UPCE";
constexpr char kCodabarName[] = "CODABAR";
constexpr char kPatchName[] = "PATCH";
constexpr char kCode93Name[] = "CODE93";
constexpr char kDataBarName[] = "DATABAR";  // Omnidirectional, Truncated, Stacked, Stacked Omnidirectional
constexpr char kDataBarLimitedName[] = "DATABAR_LIMITED";
constexpr char kDataBarExpandedName[] = "DATABAR_EXPANDED";  // and Expanded Stacked
constexpr char kCode25IndustrialName[] = "CODE25_INDUSTRIAL";  // industrial 2 of 5: digits in the bars
constexpr char kCode25IataName[] = "CODE25_IATA";              // IATA 2 of 5: the same with a shorter start/stop
constexpr char kCode32Name[] = "CODE32";                       // Italian pharmacy code, carried in a Code 39
constexpr char kTelepenName[] = "TELEPEN";
constexpr char kCode11Name[] = "CODE11";
constexpr char kMsiName[] = "MSI";
constexpr char kPlesseyName[] = "PLESSEY";
constexpr char kPharmacodeName[] = "PHARMACODE";  // one-track pharmacode (Laetus)

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_TYPE_NAMES_H
