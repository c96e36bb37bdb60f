// SPDX-License-Identifier: Apache-2.0
// Code 39 full ASCII, shared by the readers: the shift pairs ($, %, / or +
// and a letter) and the conversion of a Code 39 text to the ASCII it stands for.
#ifndef BARCODE_SYMBOLOGY_CODE39_FULL_ASCII_H
#define BARCODE_SYMBOLOGY_CODE39_FULL_ASCII_H

#include <string>

namespace barcode {
namespace symbology {

// The character that the pair (shift, letter) stands for, or 0 when the pair
// is not accepted. %U gives DEL like %T and %X to %Z: a NUL would cut a
// zero-terminated text short.
char FullAsciiChar(char shift, char letter);

// Converts the zero-terminated Code 39 text input into output, a buffer of
// len bytes, and returns the characters written before the terminator. 0
// when input holds a character outside Code 39 or an unaccepted pair, when
// output has no room for the text and its terminator, and for an empty text.
// A shift at the very end of input is dropped.
int ConvertFullAscii(const char* input, char* output, int len);

// The text converted, or text itself when ConvertFullAscii gives 0 for it
// (a text that is not written in full ASCII stays as read).
std::string FullAsciiOrSame(const std::string& text);

}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_CODE39_FULL_ASCII_H
