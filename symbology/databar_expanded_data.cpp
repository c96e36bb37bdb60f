// SPDX-License-Identifier: Apache-2.0
// DataBar Expanded data decoding: a bit reader over the 12-bit characters,
// the encodation methods by their leading bits, and the general-purpose
// field with its numeric, alphanumeric and ISO 646 modes and latches.
#include "symbology/databar_expanded_data.h"

#include <cctype>
#include <cstdio>

#include "symbology/upc_ean.h"

namespace barcode {
namespace symbology {
namespace databar {

namespace {

constexpr char kGs = '\x1d';

class Bits {
public:
    explicit Bits(const std::vector<int32_t>& values) {
        for (int32_t v : values)
            for (int b = 11; b >= 0; --b) bits_.push_back(static_cast<uint8_t>(v >> b & 1));
    }
    size_t size() const { return bits_.size(); }
    // count bits from at as a number, most significant first; the caller keeps them in range.
    uint32_t Get(size_t at, size_t count) const {
        uint32_t v = 0;
        for (size_t i = 0; i < count; ++i) v = v << 1 | bits_[at + i];
        return v;
    }
    // The same where bits past the end read as 0.
    uint32_t Peek(size_t at, size_t count) const {
        uint32_t v = 0;
        for (size_t i = 0; i < count; ++i) v = v << 1 | (at + i < bits_.size() ? bits_[at + i] : 0);
        return v;
    }

private:
    std::vector<uint8_t> bits_;
};

// ISO 646 punctuation by 8-bit value from 232 (ISO/IEC 24724, ISO 646 encodation table).
const char kIsoPunctuation[] = "!\"%&'()*+,-./:;<=>?_ ";
static_assert(sizeof kIsoPunctuation - 1 == 21, "values 232 to 252");
// Alphanumeric punctuation by 6-bit value from 58.
const char kAlphaPunctuation[] = "*,-./";

void Fnc1(std::string* out) { out->push_back(kGs); }

// The general-purpose field from bit at: numeric first.
bool GeneralPurpose(const Bits& bits, size_t at, bool skip_stray_latch, std::string* out) {
    enum class Mode { kNumeric, kAlpha, kIso } mode = Mode::kNumeric;
    const size_t size = bits.size();
    while (at < size) {
        const size_t left = size - at;
        if (mode == Mode::kNumeric) {
            if (left < 4) break;  // padding
            if (left < 7) {
                // A last digit in four bits (its value plus one), or none.
                const uint32_t v = bits.Get(at, 4);
                if (v > 10) return false;
                if (v > 0) out->push_back(static_cast<char>('0' + v - 1));
                break;
            }
            if (bits.Get(at, 4) == 0) {  // latch to alphanumeric
                mode = Mode::kAlpha;
                at += 4;
                continue;
            }
            const uint32_t v = bits.Get(at, 7) - 8;
            const uint32_t d1 = v / 11, d2 = v % 11;
            if (d1 > 10) return false;
            if (d1 == 10) Fnc1(out); else out->push_back(static_cast<char>('0' + d1));
            if (d2 == 10) Fnc1(out); else out->push_back(static_cast<char>('0' + d2));
            at += 7;
            continue;
        }
        // Alphanumeric and ISO 646 share digits, FNC1 and both latches.
        if (bits.Peek(at, 3) == 0) {  // latch to numeric
            mode = Mode::kNumeric;
            at += 3;
            continue;
        }
        if (left >= 5) {
            const uint32_t five = bits.Get(at, 5);
            if (five == 4) {  // 00100: latch to the other of alphanumeric and ISO 646
                mode = mode == Mode::kAlpha ? Mode::kIso : Mode::kAlpha;
                at += 5;
                continue;
            }
            if (five >= 5 && five < 15) {
                out->push_back(static_cast<char>('0' + five - 5));
                at += 5;
                continue;
            }
            if (five == 15) {
                // FNC1 ends the field and latches to numeric. Some encoders
                // write a numeric latch after it as well: with
                // skip_stray_latch, three zero bits there are passed over.
                Fnc1(out);
                mode = Mode::kNumeric;
                at += 5;
                if (skip_stray_latch && size - at >= 3 && bits.Get(at, 3) == 0) at += 3;
                continue;
            }
        }
        if (mode == Mode::kAlpha) {
            if (left < 6) break;
            const uint32_t six = bits.Get(at, 6);
            if (six >= 32 && six < 58) {
                out->push_back(static_cast<char>('A' + six - 32));
            } else if (six >= 58 && six < 63) {
                out->push_back(kAlphaPunctuation[six - 58]);
            } else {
                return false;
            }
            at += 6;
            continue;
        }
        if (left >= 7) {
            const uint32_t seven = bits.Get(at, 7);
            if (seven >= 64 && seven < 90) {
                out->push_back(static_cast<char>('A' + seven - 64));
                at += 7;
                continue;
            }
            if (seven >= 90 && seven < 116) {
                out->push_back(static_cast<char>('a' + seven - 90));
                at += 7;
                continue;
            }
        }
        if (left < 8) break;
        const uint32_t eight = bits.Get(at, 8);
        if (eight < 232 || eight > 252) return false;
        out->push_back(kIsoPunctuation[eight - 232]);
        at += 8;
    }
    while (!out->empty() && out->back() == kGs) out->pop_back();
    return true;
}

// The first two digits an AI can have (GS1 General Specifications, the AI
// table): 00-02, 10-17 (not 14), 20-25, 30-37, 39-43, 70-72, 80-82, 90-99.
bool AiStart(char a, char b) {
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b))) return false;
    const int v = (a - '0') * 10 + (b - '0');
    return v <= 2 || (v >= 10 && v <= 17 && v != 14) || (v >= 20 && v <= 25) || (v >= 30 && v <= 37) ||
           (v >= 39 && v <= 43) || (v >= 70 && v <= 72) || (v >= 80 && v <= 82) || v >= 90;
}

// Whether every field separator is followed by the start of an AI.
bool SeparatorsFit(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == kGs && (i + 2 >= text.size() || !AiStart(text[i + 1], text[i + 2]))) return false;
    return true;
}

// The general-purpose field as the standard has it; where that leaves a
// separator that no AI follows, as the encoders with a stray latch after
// FNC1 meant it, if that reads.
bool GeneralField(const Bits& bits, size_t at, std::string* out) {
    std::string plain = *out, skipping = *out;
    const bool read = GeneralPurpose(bits, at, false, &plain);
    if (read && SeparatorsFit(plain)) {
        *out = plain;
        return true;
    }
    if (GeneralPurpose(bits, at, true, &skipping) && SeparatorsFit(skipping)) {
        *out = skipping;
        return true;
    }
    if (!read) return false;
    *out = plain;
    return true;
}

// "01" and a GTIN of 13 digits (indicator first) with its check digit.
void Gtin(const char* digits13, std::string* out) {
    out->append("01");
    out->append(digits13, 13);
    out->push_back(static_cast<char>('0' + Mod10CheckDigit(digits13, 13)));
}

// Twelve GTIN digits in four 10-bit groups of three from bit at.
bool TwelveDigits(const Bits& bits, size_t at, char* digits) {
    for (int g = 0; g < 4; ++g) {
        const uint32_t v = bits.Get(at + 10 * g, 10);
        if (v > 999) return false;
        std::snprintf(digits + 3 * g, 4, "%03u", v);
    }
    return true;
}

void Digits(uint32_t value, int width, std::string* out) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*u", width, value);
    out->append(buffer);
}

}  // namespace

bool ExpandedElementString(const std::vector<int32_t>& values, std::string* text) {
    const Bits bits(values);
    const size_t size = bits.size();
    std::string out;
    char gtin[14] = {};
    // Bit 0 is the composite linkage flag; the method follows.
    if (size < 8) return false;
    if (bits.Get(1, 1) == 1) {
        // Method 1: AI 01 (indicator digit in four bits, twelve digits), then general purpose.
        if (size < 48) return false;
        const uint32_t first = bits.Get(4, 4);
        if (first > 9) return false;
        gtin[0] = static_cast<char>('0' + first);
        if (!TwelveDigits(bits, 8, gtin + 1)) return false;
        Gtin(gtin, &out);
        if (!GeneralField(bits, 48, &out)) return false;
    } else if (bits.Get(1, 2) == 0) {
        // Method 00: general purpose only.
        if (!GeneralField(bits, 5, &out)) return false;
    } else if (bits.Get(1, 3) == 2) {
        // 0100: AI 01 (indicator 9) and a net weight in kg, AI 3103; 0101:
        // in pounds, AI 3202 (or 3203 for 10000 more, in hundredths).
        if (size < 60) return false;
        gtin[0] = '9';
        if (!TwelveDigits(bits, 5, gtin + 1)) return false;
        Gtin(gtin, &out);
        const uint32_t weight = bits.Get(45, 15);
        if (bits.Get(4, 1) == 0) {
            out.append("3103");
            Digits(weight, 6, &out);
        } else {
            out.append(weight < 10000 ? "3202" : "3203");
            Digits(weight < 10000 ? weight : weight - 10000, 6, &out);
        }
    } else if (bits.Get(1, 4) == 6) {
        // 01100: AI 01 and a price, AI 392x; 01101: with its currency, AI 393x.
        // (Method, then two bits of symbol length, then the GTIN.)
        if (size < 50) return false;
        gtin[0] = '9';
        if (!TwelveDigits(bits, 8, gtin + 1)) return false;
        Gtin(gtin, &out);
        const bool currency = bits.Get(5, 1) == 1;
        out.append(currency ? "393" : "392");
        Digits(bits.Get(48, 2), 1, &out);
        size_t at = 50;
        if (currency) {
            if (size < 60) return false;
            const uint32_t code = bits.Get(50, 10);
            if (code > 999) return false;
            Digits(code, 3, &out);
            at = 60;
        }
        if (!GeneralField(bits, at, &out)) return false;
    } else if (bits.Get(1, 4) == 7) {
        // 0111 and three bits: AI 01, a weight in kg (310x) or pounds (320x)
        // with its decimal point, and a date (AI 11, 13, 15 or 17) unless none.
        if (size < 84) return false;
        const uint32_t variant = bits.Get(5, 3);
        gtin[0] = '9';
        if (!TwelveDigits(bits, 8, gtin + 1)) return false;
        Gtin(gtin, &out);
        const uint32_t weight = bits.Get(48, 20);
        const uint32_t point = weight / 100000;
        if (point > 9) return false;
        out.append(variant % 2 == 0 ? "310" : "320");
        Digits(point, 1, &out);
        Digits(weight % 100000, 6, &out);
        const uint32_t date = bits.Get(68, 16);
        if (date != 38400) {
            const uint32_t day = date % 32, month = date / 32 % 12 + 1, year = date / 32 / 12;
            if (year > 99) return false;
            static const char* const kDateAis[] = {"11", "13", "15", "17"};
            out.append(kDateAis[variant / 2]);
            Digits(year, 2, &out);
            Digits(month, 2, &out);
            Digits(day, 2, &out);
        }
    } else {
        return false;
    }
    *text = out;
    return true;
}

}  // namespace databar
}  // namespace symbology
}  // namespace barcode
