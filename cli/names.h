// SPDX-License-Identifier: Apache-2.0
// Names of the command line for symbologies and scan directions, and their
// mapping onto the reader's option fields and direction bits.
#ifndef BARSCAN_NAMES_H
#define BARSCAN_NAMES_H

#include <cstdint>
#include <string>

#include "settings.h"

namespace barscan {

// Applies a symbology list to the ReadXxx fields of options: "all", a list of
// names ("code39,ean13") that replaces the current choice, or a list where
// every name carries + or - ("+upca,-codabar") that changes it. Names are
// matched without regard to case. Returns false with a message on an
// unknown name, a mixed list, or a choice that leaves nothing to read.
bool ApplySymbologies(const std::string& list, ReaderOptions& options, std::string& error);

// Whether options reads at least one symbology.
bool AnySymbology(const ReaderOptions& options);

// The symbologies options reads, as a list ApplySymbologies accepts.
std::string SymbologyList(const ReaderOptions& options);

// Every symbology name with what it reads, one per line, for --help.
std::string SymbologyHelp();

// Parses a direction list ("all", "rows", "columns", "left-to-right" or
// "lr", "right-to-left" or "rl", "top-to-bottom" or "tb", "bottom-to-top" or
// "bt", or a bit mask from 1 to 15) into the reader's direction bits.
bool ParseDirections(const std::string& list, int32_t& mask, std::string& error);

// The mask as a list ParseDirections accepts ("all" for 15).
std::string DirectionList(int32_t mask);

// Name of one reader direction bit as printed in results; "unknown" otherwise.
const char* DirectionName(int32_t bit);

}  // namespace barscan

#endif  // BARSCAN_NAMES_H
