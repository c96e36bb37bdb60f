// SPDX-License-Identifier: Apache-2.0
// Barcode texts and file names made safe to print: texts are ISO 8859-1 and
// go out as UTF-8; control characters in line-based output become \xHH.
#ifndef BARSCAN_TEXT_ESCAPE_H
#define BARSCAN_TEXT_ESCAPE_H

#include <string>

#include "text_forms.h"

namespace barscan {

using barcode::Latin1ToUtf8;

// The text with every control character (below 0x20, and 0x7F) written as
// \xHH, so that no text can start or fake an output line; a backslash
// becomes \x5C, so that \xHH in the output always stands for one byte.
std::string EscapeControls(const std::string& text);

}  // namespace barscan

#endif  // BARSCAN_TEXT_ESCAPE_H
