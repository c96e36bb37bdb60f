// SPDX-License-Identifier: Apache-2.0
// The UTF-8 form a decoded text is handed out in, beside its ISO 8859-1
// bytes. Shared by the core and barscan's output.
#ifndef BARCODE_CORE_TEXT_FORMS_H
#define BARCODE_CORE_TEXT_FORMS_H

#include <string>

namespace barcode {

// A text whose bytes are ISO 8859-1 characters, in UTF-8.
std::string Latin1ToUtf8(const std::string& text);

}  // namespace barcode

#endif  // BARCODE_CORE_TEXT_FORMS_H
