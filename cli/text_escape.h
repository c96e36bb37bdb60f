// SPDX-License-Identifier: Apache-2.0
// Barcode texts and file names made safe to print: control characters in
// line-based output become \xHH.
#ifndef BARSCAN_TEXT_ESCAPE_H
#define BARSCAN_TEXT_ESCAPE_H

#include <string>

namespace barscan {

// The text with every control character (below 0x20, and 0x7F) written as
// \xHH, so that no text can start or fake an output line; a backslash
// becomes \x5C, so that \xHH in the output always stands for one byte.
std::string EscapeControls(const std::string& text);

}  // namespace barscan

#endif  // BARSCAN_TEXT_ESCAPE_H
