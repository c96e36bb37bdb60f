// SPDX-License-Identifier: Apache-2.0
// Barcode texts and file names made safe to print: control characters and
// bytes that are not UTF-8 in line-based output become \xHH.
#ifndef BARSCAN_TEXT_ESCAPE_H
#define BARSCAN_TEXT_ESCAPE_H

#include <string>

namespace barscan {

// The text with every control character (below 0x20, and 0x7F) written as
// \xHH, so that no text can start or fake an output line; a backslash
// becomes \x5C, so that \xHH in the output always stands for one byte.
// A byte that is not part of well-formed UTF-8 (file names need not be) is
// written as \xHH too, so that the name can be found again.
std::string EscapeControls(const std::string& text);

// Whether text is well-formed UTF-8.
bool IsUtf8(const std::string& text);

}  // namespace barscan

#endif  // BARSCAN_TEXT_ESCAPE_H
