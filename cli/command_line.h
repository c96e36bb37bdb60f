// SPDX-License-Identifier: Apache-2.0
// The command line of barscan: every option with its default, the help text
// with the exit codes, and the checks that refuse bad values before any scan.
#ifndef BARSCAN_COMMAND_LINE_H
#define BARSCAN_COMMAND_LINE_H

#include "settings.h"

namespace barscan {

// Exit codes.
constexpr int kExitFound = 0;       // every file held at least one barcode
constexpr int kExitUnreadable = 1;  // some file could not be read
constexpr int kExitUsage = 2;       // bad arguments; nothing was scanned
constexpr int kExitNothing = 4;     // some file held no barcode

// barscan's own defaults, from the reader class's (engine): every barcode of
// every page, the grey-level reader too, full EAN/UPC texts with their check
// digits, UPC-A reported as such, UPC-E in its 8-digit form and full-ASCII
// Code 39 in plain ASCII, as other scanners print them. --engine-defaults
// goes back to the reader class's values.
barcode::Options BarscanDefaults(const barcode::Options& engine);

// Parses the arguments into settings, starting from barscan's defaults made
// from the reader class's (engine).
// Returns -1 when the scan should run; otherwise the exit code, after
// printing the help, the version or the reason the arguments were refused.
int ParseCommandLine(int argc, char** argv, const barcode::Options& engine, Settings& settings);

}  // namespace barscan

#endif  // BARSCAN_COMMAND_LINE_H
