// SPDX-License-Identifier: Apache-2.0
// GS1 DataBar rules shared by its decoders: the (n,k) width-to-value
// computation, the character groups, finder patterns and checksum weights of
// Omnidirectional, Limited and Expanded (ISO/IEC 24724).
#ifndef BARCODE_SYMBOLOGY_DATABAR_H
#define BARCODE_SYMBOLOGY_DATABAR_H

#include <cstddef>
#include <cstdint>

namespace barcode {
namespace symbology {
namespace databar {

// One group of character values: its odd elements (first, third ...) add up
// to odd_modules, none wider than odd_widest; likewise the even ones. The
// value is base + major * minor_count + minor, where major is the value of
// the odd widths when odd_major, of the even widths otherwise.
struct Group {
    int32_t base;
    int8_t odd_modules, even_modules;
    int8_t odd_widest, even_widest;
    int32_t minor_count;  // how many values the minor widths take
};

// The characters of one kind: elements widths each, modules wide.
struct CharSet {
    const Group* groups;
    size_t group_count;
    int32_t elements;          // 8 or 14
    int32_t modules;
    bool odd_major;
    bool odd_needs_narrow;     // the odd widths hold a one-module element
    bool even_needs_narrow;
    int32_t values;            // one past the greatest value
};

extern const CharSet kOmniOuter;     // characters 1 and 3, 16 modules
extern const CharSet kOmniInner;     // characters 2 and 4, 15 modules
extern const CharSet kLimitedData;   // 26 modules, 14 elements
extern const CharSet kExpandedData;  // 17 modules, 12-bit values

// The value of count widths among the compositions of their sum into count
// parts of at most widest (at least one of them 1 when needs_narrow).
int32_t WidthsValue(const int* widths, int count, int widest, bool needs_narrow);
// The first composition of modules into count parts (as for WidthsValue)
// whose value is value, in lexicographic order; false when none has it.
bool CompositionOfValue(int32_t value, int modules, int count, int widest, bool needs_narrow, int* widths);

// The value of one character's widths (set.elements of them, its first
// element first), or -1 when they are no character of the set.
int32_t CharacterValue(const int* widths, const CharSet& set);
// The widths of a value; false when the value is out of range.
bool CharacterWidths(int32_t value, const CharSet& set, int* widths);

// Omnidirectional and Stacked: the nine finder patterns, five widths each
// in the order of the left finder read left to right (space first).
constexpr int32_t kOmniFinders = 9;
extern const uint8_t kOmniFinder[kOmniFinders][5];
// Weights of the 32 data elements for the mod-79 checksum: character 1 to 4,
// each in its own element order.
extern const uint8_t kOmniWeights[32];
constexpr int32_t kOmniPairFactor = 4537077;  // left pair value times this plus the right
constexpr int32_t kOmniCharFactor = 1597;     // outer character times this plus the inner

// Limited: the 89 check character patterns (14 widths, 18 modules) by
// checksum value, and the weights of the 28 data elements for mod 89.
constexpr int32_t kLimitedChecks = 89;
extern const uint8_t kLimitedCheck[kLimitedChecks][14];
// The checksum whose check character has these 14 widths, or -1.
int32_t LimitedCheckValue(const int* widths);
extern const uint8_t kLimitedWeights[28];
constexpr int32_t kLimitedFactor = 2013571;  // left character times this plus the right

// Expanded: the finder patterns A1, A2, B1, B2 ... F2 (codes 0 to 11; A2 is
// A1 mirrored, and so on), five widths each in the order the symbol shows
// them left to right.
constexpr int32_t kExpandedFinders = 12;
extern const uint8_t kExpandedFinder[kExpandedFinders][5];
// The finder codes of a symbol of n finders (2 to 11): row n - 2, -1 past its end.
constexpr int32_t kExpandedSequences = 10;
extern const int8_t kExpandedSequence[kExpandedSequences][11];
// Mod-211 weights, eight per character: the character left of finder code f
// takes row 2 * f - 1, the one right of it row 2 * f (the check character,
// left of A1, takes none).
extern const uint8_t kExpandedWeights[23][8];
constexpr int32_t kExpandedCheckModulus = 211;

// GTIN text: "01" and the 13 digits of value (zero-padded) with their
// check digit, into out (17 characters with the terminating zero).
void GtinElementString(int64_t value, char* out);

}  // namespace databar
}  // namespace symbology
}  // namespace barcode

#endif  // BARCODE_SYMBOLOGY_DATABAR_H
