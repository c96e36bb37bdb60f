// SPDX-License-Identifier: Apache-2.0
// Base64 of a result's bytes, for the JSON and CSV outputs that carry them
// beside the text, and of file names that are not UTF-8, for JSON.
#ifndef BARSCAN_BASE64_H
#define BARSCAN_BASE64_H

#include <string>

namespace barscan {

// The standard alphabet of RFC 4648 with '=' padding, no line breaks.
std::string Base64(const std::string& bytes);

}  // namespace barscan

#endif  // BARSCAN_BASE64_H
