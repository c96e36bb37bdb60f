// SPDX-License-Identifier: Apache-2.0
// GS1 element strings: the table of Application Identifiers with the length
// and character set of their data, the split of an element string into its
// elements, and its human-readable form "(01)09501101530003(10)AB12".
#ifndef BARCODE_SYMBOLOGY_GS1_H
#define BARCODE_SYMBOLOGY_GS1_H

#include <cstddef>
#include <string>
#include <vector>

namespace barcode {
namespace symbology {

// The separator between a variable-length field and the next element: GS,
// the byte an FNC1 after the first stands for.
constexpr char kGs1Separator = '\x1d';

// One entry of the AI table: an AI, or a range of AIs of one length.
struct Gs1Ai {
    const char* first;  // "01", "3100"
    const char* last;   // the range's last AI, equal to first for a single AI
    bool predefined;    // of predefined length: no separator follows the field
    // The data field, in GS1 notation: components apart by spaces, each a
    // character set (N digits, X the 82 characters of CSET 82, Y CSET 39,
    // Z CSET 64) and a length ("N18" exactly, "X..20" 1 to 20), the last one
    // optional in brackets: "N13 [X..17]".
    const char* format;
};

// The table, in AI order.
const std::vector<Gs1Ai>& Gs1AiTable();

// The entry whose AI the text starts with at pos (an AI is 2 to 4 digits,
// and none is the start of another), with the AI's length in *ai_length;
// nullptr when no AI of the table starts there.
const Gs1Ai* FindGs1Ai(const std::string& text, std::size_t pos, std::size_t* ai_length);

// Whether data has the characters and length that format allows.
bool Gs1DataFits(const char* format, const std::string& data);

struct Gs1Element {
    std::string ai;
    std::string data;
};

// Splits an element string (AIs and their data, without the leading FNC1, a
// separator after each variable-length field that another element follows)
// into *elements. False, with *elements empty, when it is malformed: an AI
// not in the table, data of the wrong length or characters, a separator
// missing (a field longer than its AI allows) or one that ends the string,
// or nothing at all. A separator after a predefined-length field is allowed.
// Check digits and dates are not checked.
bool SplitGs1(const std::string& element_string, std::vector<Gs1Element>* elements);

// "(01)09501101530003(17)140704(10)AB-123" for the element string, empty
// when it is malformed (see SplitGs1).
std::string Gs1HumanReadable(const std::string& element_string);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_GS1_H
