// SPDX-License-Identifier: Apache-2.0
// The forms a decoded text is handed out in: ISO 8859-1 bytes as UTF-8, and
// Code 39 full-ASCII texts converted. Shared by the entry point and barscan.
#ifndef BARCODE_API_TEXT_FORMS_H
#define BARCODE_API_TEXT_FORMS_H

#include <string>

namespace barcode {

// A text whose bytes are ISO 8859-1 characters, in UTF-8.
std::string Latin1ToUtf8(const std::string& text);

// A Code 39 full-ASCII text in plain ASCII; a text not in that form stays as read.
std::string FullAsciiText(const std::string& text);

}  // namespace barcode

#endif  // BARCODE_API_TEXT_FORMS_H
