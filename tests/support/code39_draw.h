// SPDX-License-Identifier: Apache-2.0
// Code 39 symbols drawn by the tests themselves, with any narrow width and
// wide-to-narrow ratio, as width strings, run arrays or one-bit images.
#ifndef CODE39_DRAW_H
#define CODE39_DRAW_H

#include <cstdint>
#include <string>
#include <vector>

#include "test_image.h"

namespace testsupport {

// Narrow/wide pattern of one Code 39 character: nine letters, 'n' narrow and
// 'w' wide, bar first. Empty for a character outside the set.
std::string Code39Pattern(char c);

// Element widths in pixels of the characters as given (start and stop '*'
// are not added), bar first, with a gap of gap_px between characters
// (narrow_px when gap_px < 0). Empty when a character is outside the set.
std::vector<int> Code39Widths(const std::string& chars, int narrow_px, int wide_px, int gap_px = -1);

// Run array of the characters behind a leading white run of quiet_px and
// followed by a white run of trailing_px (none when 0).
std::vector<uint16_t> Code39Runs(const std::string& chars, int narrow_px, int wide_px, int quiet_px,
                                 int trailing_px = 0);

// The characters drawn as an image: wide elements of narrow_px * ratio
// pixels (rounded), a white margin of quiet_px on every side.
OneBitImage DrawCode39(const std::string& chars, int narrow_px, double ratio, int height_px = 60,
                       int quiet_px = 40);

}  // namespace testsupport

#endif  // CODE39_DRAW_H
