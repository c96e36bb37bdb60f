// SPDX-License-Identifier: Apache-2.0
// UK Plessey over real element widths: the start bits 1101, hexadecimal
// digits of four bits each, least significant first, eight CRC bits, and
// the stop pattern; the CRC verified and removed.
#include <string>
#include <utility>

#include "bit_pairs.h"
#include "decoders.h"
#include "symbology/type_names.h"

namespace barcode {
namespace grey {

namespace {

// Group value v prints bit k of v k-th: a hexadecimal digit's value.
struct GroupMasks {
    uint32_t masks[16];
    GroupMasks() {
        for (uint32_t v = 0; v < 16; ++v) masks[v] = PairMask(v);
    }
};

constexpr int32_t kStartGroup = 0xB;  // the bits 1, 1, 0, 1
constexpr size_t kStopElements = 9;
constexpr size_t kCrcGroups = 2;
// x^8 + x^7 + x^6 + x^5 + x^3 + 1, the x^8 term left out.
constexpr uint32_t kCrcPolynomial = 0xE9;

// Wide bar, wide space, narrow bar, wide space, narrow bar, narrow space,
// wide bar, narrow space, wide bar: its first pair is no bit.
bool StopFits(const ElementLine& line, size_t pos, const PatternFit& fit) {
    static const char kStop[] = "wwnwnnwnw";
    if (pos + kStopElements >= line.count) return false;
    for (size_t i = 0; i < kStopElements; ++i) {
        const float w = i % 2 == 0 ? fit.Bar(line[pos + i]) : fit.Space(line[pos + i]);
        if (!(kStop[i] == 'w' ? IsWide(w, fit) : IsNarrow(w, fit))) return false;
    }
    return true;
}

// The CRC of the data groups' bits in print order: the remainder of their
// polynomial times x^8, first bit highest, by the generator.
uint32_t Crc(const std::vector<CharRead>& groups, size_t count) {
    uint32_t crc = 0;
    for (size_t g = 0; g < count; ++g)
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t bit = (static_cast<uint32_t>(groups[g].value) >> k) & 1u;
            const bool top = ((crc >> 7) & 1u) != bit;
            crc = (crc << 1) & 0xFFu;
            if (top) crc ^= kCrcPolynomial;
        }
    return crc;
}

// The CRC's bits as printed, the first highest.
uint32_t PrintedCrc(const std::vector<CharRead>& groups, size_t first) {
    uint32_t crc = 0;
    for (size_t g = first; g < first + kCrcGroups; ++g)
        for (uint32_t k = 0; k < 4; ++k) crc = crc << 1 | ((static_cast<uint32_t>(groups[g].value) >> k) & 1u);
    return crc;
}

}  // namespace

bool DecodePlessey(const ElementLine& line, size_t start, const DecodeOptions& options, SymbolRead* read) {
    if (read == nullptr || line.widths == nullptr || start < 1 || start % 2 != 1) return false;
    if (start + 2 * kGroupElements + kStopElements >= line.count) return false;
    // A cheap look first: the start's first bar wider than its space.
    if (!(line[start] > line[start + 1])) return false;
    static const GroupMasks groups;
    const PatternFit first = FitPattern(line, start, kGroupElements, groups.masks, 16);
    if (first.pattern != kStartGroup) return false;
    SymbolFits fits(kGroupElements, groups.masks, 16);
    fits.Add(start, first);
    std::vector<CharRead> chars;
    PatternFit last = first;
    size_t pos = 0;
    if (!ReadGroups(line, start + kGroupElements, groups.masks, 16, StopFits, kStopElements, &fits, &chars, &last,
                    &pos))
        return false;
    if (chars.size() < kCrcGroups + 1 || !fits.Agree(line)) return false;
    const size_t data = chars.size() - kCrcGroups;
    if (Crc(chars, data) != PrintedCrc(chars, data)) return false;
    const size_t end = pos + kStopElements;
    if (!BothQuietZonesFit(line, start, end, first, last)) return false;

    std::string text;
    for (size_t i = 0; i < data; ++i) text += "0123456789ABCDEF"[chars[i].value];
    if (!LengthFits(text, options)) return false;
    CheckedRead(symbology::kPlesseyName, text, start, end, std::move(chars), read);
    return true;
}

}  // namespace grey
}  // namespace barcode
