// SPDX-License-Identifier: Apache-2.0
// Symbols drawn by hand where zint draws none: patch codes and the plain
// (non-interleaved) 2 of 5 layout, as element widths, run arrays or images.
#ifndef DRAW_SYMBOLS_H
#define DRAW_SYMBOLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "test_image.h"

namespace testsupport {

enum class PatchType { I, II, III, IV, VI, T };

// The name a read reports for the type ("Type I" ... "Type T").
std::string PatchName(PatchType type);

// The seven element widths in pixels, bar first; spaces are narrow.
std::vector<int> PatchWidths(PatchType type, int narrow_px, int wide_px);
OneBitImage DrawPatch(PatchType type, int narrow_px, int wide_px, int height_px = 60, int quiet_px = 40);

// Element widths of one 2 of 5 digit ('0' to '9'), first element first.
std::vector<int> Code25DigitWidths(char digit, int narrow_px, int wide_px);

// Element widths in pixels, bar first, of a plain 2 of 5 symbol: start (bar,
// space, bar, space, all narrow), per digit five elements and a white gap of
// gap_px, stop (wide bar, narrow space, narrow bar). gap_px < 0 means narrow.
std::vector<int> Code25PlainWidths(const std::string& digits, int narrow_px, int wide_px, int gap_px = -1);
OneBitImage DrawCode25Plain(const std::string& digits, int narrow_px, int wide_px, int height_px = 60,
                            int quiet_px = 40);

// The same for the interleaved layout (an even number of digits): the first
// digit of a pair in the bars, the second in the spaces.
std::vector<int> Code25InterleavedWidths(const std::string& digits, int narrow_px, int wide_px);

// A run array: the leading white run, the widths (bar first) and, when
// trail_px >= 0, a trailing white run.
std::vector<uint16_t> RunsFromWidths(int lead_px, const std::vector<int>& widths, int trail_px);

}  // namespace testsupport

#endif  // DRAW_SYMBOLS_H
