// SPDX-License-Identifier: Apache-2.0
// The data of GS1 DataBar Expanded: its compressed encodation methods and
// the general-purpose numeric, alphanumeric and ISO 646 fields, spelled out
// as a GS1 element string (ISO/IEC 24724 data encodation).
#ifndef BARCODE_SYMBOLOGY_DATABAR_EXPANDED_DATA_H
#define BARCODE_SYMBOLOGY_DATABAR_EXPANDED_DATA_H

#include <cstdint>
#include <string>
#include <vector>

namespace barcode {
namespace symbology {
namespace databar {

// The element string of the data characters' values (12 bits each, the check
// character left out): AIs without parentheses, GS (0x1D) after a
// variable-length field that another follows. False when the bits hold no
// valid encodation (an unknown method, a character no mode has, too few bits).
bool ExpandedElementString(const std::vector<int32_t>& values, std::string* text);

}  // namespace databar
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_DATABAR_EXPANDED_DATA_H
