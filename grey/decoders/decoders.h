// SPDX-License-Identifier: Apache-2.0
// Every decoder of the grey-level reader, one signature: the line, the index
// of a bar that may start a symbol (widths[start - 1] is the space before it,
// its quiet zone), the options. Each returns true and fills *read when a
// whole symbol that passes its checks starts there.
#ifndef BARCODE_GREY_DECODERS_DECODERS_H
#define BARCODE_GREY_DECODERS_DECODERS_H

#include "element_line.h"

namespace barcode {
namespace grey {

// EAN-13, UPC-A (as UPC-A or EAN-13 as the options say), EAN-8, UPC-E.
bool DecodeEan13(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
bool DecodeEan8(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
bool DecodeUpce(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Code 128, sets A, B and C with shifts, check character verified.
bool DecodeCode128(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Code 39 with its optional check character and full-ASCII conversion.
bool DecodeCode39(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Interleaved 2 of 5 ("CODE25") and non-interleaved 2 of 5 ("CODE25NI").
bool DecodeCode25Interleaved(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
bool DecodeCode25NonInterleaved(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Industrial 2 of 5 ("CODE25_INDUSTRIAL") and IATA 2 of 5 ("CODE25_IATA"):
// digits in the bars alone, no check digit.
bool DecodeCode25Industrial(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
bool DecodeCode25Iata(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Codabar, start and stop letters A to D kept in the text.
bool DecodeCodabar(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Code 93, check characters C and K verified and removed, full-ASCII shift
// pairs converted.
bool DecodeCode93(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// GS1 DataBar Limited, mod-89 check character verified; the text "01" and the GTIN.
bool DecodeDataBarLimited(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Telepen, parity of every byte and the check character verified; Numeric
// symbols spelt as digits.
bool DecodeTelepen(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// Code 11, check character C (and K where present) verified and removed.
bool DecodeCode11(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// MSI, the check digits DecodeOptions::msi_check names verified and removed.
bool DecodeMsi(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// UK Plessey, its CRC verified and removed; hexadecimal digits.
bool DecodePlessey(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);
// One-track pharmacode, its value in decimal with the line's first bar the
// most significant; no check (SymbolRead::checked stays false).
bool DecodePharmacode(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read);

}  // namespace grey
}  // namespace barcode

#endif  // BARCODE_GREY_DECODERS_DECODERS_H
