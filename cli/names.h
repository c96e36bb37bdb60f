// SPDX-License-Identifier: Apache-2.0
// Names of the command line for symbologies and scan directions, and their
// mapping onto the reading options' symbology and direction sets.
#ifndef BARSCAN_NAMES_H
#define BARSCAN_NAMES_H

#include <set>
#include <string>

#include "barcode_types.h"

namespace barscan {

using Symbologies = std::set<barcode::Symbology>;
using Directions = std::set<barcode::Direction>;

// Applies a symbology list to a set: "all", a list of names
// ("code39,ean13") that replaces the current choice, or a list where every
// name carries + or - ("+upca,-codabar") that changes it. Names are the
// core's type names in lower case, matched without regard to case. Returns
// false with a message on an unknown name, a mixed list, or a choice that
// leaves nothing to read.
bool ApplySymbologies(const std::string& list, Symbologies& symbologies, std::string& error);

// The set as a list ApplySymbologies accepts ("all" for every symbology).
std::string SymbologyList(const Symbologies& symbologies);

// Every symbology name with what it reads, one per line, for --help.
std::string SymbologyHelp();

// Parses a direction list ("all", "rows", "columns", "left-to-right" or
// "lr", "right-to-left" or "rl", "top-to-bottom" or "tb", "bottom-to-top" or
// "bt", or a mask from 1 to 15 of the bits 1 lr, 2 tb, 4 rl, 8 bt) into a set.
bool ParseDirections(const std::string& list, Directions& directions, std::string& error);

// The set as a list ParseDirections accepts ("all" for every direction).
std::string DirectionList(const Directions& directions);

}  // namespace barscan

#endif  // BARSCAN_NAMES_H
