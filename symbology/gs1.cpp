// SPDX-License-Identifier: Apache-2.0
// The GS1 Application Identifier table as data, the check of a field against
// an AI's format, and the split of element strings built on them.
#include "symbology/gs1.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace barcode {
namespace symbology {

namespace {

// GS1 Application Identifiers with the format of their data, as the GS1
// Barcode Syntax Dictionary gives them (lengths and character sets; the
// content checks of its linters, such as check digits and dates, are left
// out). true: predefined length, as the GS1 table of AIs that need no FNC1.
const Gs1Ai kAis[] = {
    {"00", "00", true, "N18"},
    {"01", "01", true, "N14"},
    {"02", "02", true, "N14"},
    {"10", "10", false, "X..20"},
    {"11", "11", true, "N6"},
    {"12", "12", true, "N6"},
    {"13", "13", true, "N6"},
    {"15", "15", true, "N6"},
    {"16", "16", true, "N6"},
    {"17", "17", true, "N6"},
    {"20", "20", true, "N2"},
    {"21", "21", false, "X..20"},
    {"22", "22", false, "X..20"},
    {"235", "235", false, "X..28"},
    {"240", "240", false, "X..30"},
    {"241", "241", false, "X..30"},
    {"242", "242", false, "N..6"},
    {"243", "243", false, "X..20"},
    {"250", "250", false, "X..30"},
    {"251", "251", false, "X..30"},
    {"253", "253", false, "N13 [X..17]"},
    {"254", "254", false, "X..20"},
    {"255", "255", false, "N13 [N..12]"},
    {"30", "30", false, "N..8"},
    // Measures: the fourth digit places the decimal point.
    {"3100", "3105", true, "N6"}, {"3110", "3115", true, "N6"}, {"3120", "3125", true, "N6"},
    {"3130", "3135", true, "N6"}, {"3140", "3145", true, "N6"}, {"3150", "3155", true, "N6"},
    {"3160", "3165", true, "N6"},
    {"3200", "3205", true, "N6"}, {"3210", "3215", true, "N6"}, {"3220", "3225", true, "N6"},
    {"3230", "3235", true, "N6"}, {"3240", "3245", true, "N6"}, {"3250", "3255", true, "N6"},
    {"3260", "3265", true, "N6"}, {"3270", "3275", true, "N6"}, {"3280", "3285", true, "N6"},
    {"3290", "3295", true, "N6"},
    {"3300", "3305", true, "N6"}, {"3310", "3315", true, "N6"}, {"3320", "3325", true, "N6"},
    {"3330", "3335", true, "N6"}, {"3340", "3345", true, "N6"}, {"3350", "3355", true, "N6"},
    {"3360", "3365", true, "N6"}, {"3370", "3375", true, "N6"},
    {"3400", "3405", true, "N6"}, {"3410", "3415", true, "N6"}, {"3420", "3425", true, "N6"},
    {"3430", "3435", true, "N6"}, {"3440", "3445", true, "N6"}, {"3450", "3455", true, "N6"},
    {"3460", "3465", true, "N6"}, {"3470", "3475", true, "N6"}, {"3480", "3485", true, "N6"},
    {"3490", "3495", true, "N6"},
    {"3500", "3505", true, "N6"}, {"3510", "3515", true, "N6"}, {"3520", "3525", true, "N6"},
    {"3530", "3535", true, "N6"}, {"3540", "3545", true, "N6"}, {"3550", "3555", true, "N6"},
    {"3560", "3565", true, "N6"}, {"3570", "3575", true, "N6"},
    {"3600", "3605", true, "N6"}, {"3610", "3615", true, "N6"}, {"3620", "3625", true, "N6"},
    {"3630", "3635", true, "N6"}, {"3640", "3645", true, "N6"}, {"3650", "3655", true, "N6"},
    {"3660", "3665", true, "N6"}, {"3670", "3675", true, "N6"}, {"3680", "3685", true, "N6"},
    {"3690", "3695", true, "N6"},
    {"37", "37", false, "N..8"},
    {"3900", "3909", false, "N..15"},
    {"3910", "3919", false, "N3 N..15"},
    {"3920", "3929", false, "N..15"},
    {"3930", "3939", false, "N3 N..15"},
    {"3940", "3943", false, "N4"},
    {"3950", "3955", false, "N6"},
    {"400", "400", false, "X..30"},
    {"401", "401", false, "X..30"},
    {"402", "402", false, "N17"},
    {"403", "403", false, "X..30"},
    {"410", "417", true, "N13"},
    {"420", "420", false, "X..20"},
    {"421", "421", false, "N3 X..9"},
    {"422", "422", false, "N3"},
    {"423", "423", false, "N..15"},
    {"424", "424", false, "N3"},
    {"425", "425", false, "N..15"},
    {"426", "426", false, "N3"},
    {"427", "427", false, "X..3"},
    {"4300", "4301", false, "X..35"},
    {"4302", "4306", false, "X..70"},
    {"4307", "4307", false, "X2"},
    {"4308", "4308", false, "X..30"},
    {"4309", "4309", false, "N10 N10"},
    {"4310", "4311", false, "X..35"},
    {"4312", "4316", false, "X..70"},
    {"4317", "4317", false, "X2"},
    {"4318", "4318", false, "X..20"},
    {"4319", "4319", false, "X..30"},
    {"4320", "4320", false, "X..35"},
    {"4321", "4323", false, "N1"},
    {"4324", "4325", false, "N6 N4"},
    {"4326", "4326", false, "N6"},
    {"4330", "4333", false, "N6 [X1]"},
    {"7001", "7001", false, "N13"},
    {"7002", "7002", false, "X..30"},
    {"7003", "7003", false, "N6 N4"},
    {"7004", "7004", false, "N..4"},
    {"7005", "7005", false, "X..12"},
    {"7006", "7006", false, "N6"},
    {"7007", "7007", false, "N6 [N6]"},
    {"7008", "7008", false, "X..3"},
    {"7009", "7009", false, "X..10"},
    {"7010", "7010", false, "X..2"},
    {"7011", "7011", false, "N6 [N4]"},
    {"7020", "7022", false, "X..20"},
    {"7023", "7023", false, "X..30"},
    {"7030", "7039", false, "N3 X..27"},
    {"7040", "7040", false, "N1 X1 X1 X1"},
    {"710", "715", false, "X..20"},
    {"7230", "7239", false, "X2 X..28"},
    {"7240", "7240", false, "X..20"},
    {"7241", "7241", false, "N2"},
    {"7242", "7242", false, "X..25"},
    {"8001", "8001", false, "N4 N5 N3 N1 N1"},
    {"8002", "8002", false, "X..20"},
    {"8003", "8003", false, "N1 N13 [X..16]"},
    {"8004", "8004", false, "X..30"},
    {"8005", "8005", false, "N6"},
    {"8006", "8006", false, "N14 N4"},
    {"8007", "8007", false, "X..34"},
    {"8008", "8008", false, "N8 [N..4]"},
    {"8009", "8009", false, "X..50"},
    {"8010", "8010", false, "Y..30"},
    {"8011", "8011", false, "N..12"},
    {"8012", "8012", false, "X..20"},
    {"8013", "8013", false, "X..25"},
    {"8017", "8018", false, "N18"},
    {"8019", "8019", false, "N..10"},
    {"8020", "8020", false, "X..25"},
    {"8026", "8026", false, "N14 N4"},
    {"8030", "8030", false, "Z..90"},
    {"8110", "8110", false, "X..70"},
    {"8111", "8111", false, "N4"},
    {"8112", "8112", false, "X..70"},
    {"8200", "8200", false, "X..70"},
    {"90", "90", false, "X..30"},
    {"91", "99", false, "X..90"},
};

// GS1 character sets: CSET 82 (X), CSET 39 (Y), CSET 64 (Z, URI-safe base64
// with its padding).
bool InSet(char set, char c) {
    const bool digit = c >= '0' && c <= '9';
    const bool upper = c >= 'A' && c <= 'Z';
    switch (set) {
        case 'N': return digit;
        case 'X': return digit || upper || (c >= 'a' && c <= 'z') || (c != '\0' && std::strchr("!\"%&'()*+,-./:;<=>?_", c));
        case 'Y': return digit || upper || c == '#' || c == '-' || c == '/';
        case 'Z': return digit || upper || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '=';
        default: return false;
    }
}

bool AllDigits(const std::string& s, std::size_t pos, std::size_t count) {
    if (pos + count > s.size()) return false;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// The total length of a predefined-length format: its components are all fixed.
std::size_t FixedLength(const char* format) {
    std::size_t total = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9' && (p == format || p[-1] < '0' || p[-1] > '9')) total += std::strtoul(p, nullptr, 10);
    }
    return total;
}

}  // namespace

const std::vector<Gs1Ai>& Gs1AiTable() {
    static const std::vector<Gs1Ai> table(std::begin(kAis), std::end(kAis));
    return table;
}

const Gs1Ai* FindGs1Ai(const std::string& text, std::size_t pos, std::size_t* ai_length) {
    for (std::size_t length = 2; length <= 4; ++length) {
        if (!AllDigits(text, pos, length)) return nullptr;
        const std::string ai = text.substr(pos, length);
        for (const Gs1Ai& entry : Gs1AiTable()) {
            if (std::strlen(entry.first) == length && ai >= entry.first && ai <= entry.last) {
                *ai_length = length;
                return &entry;
            }
        }
    }
    return nullptr;
}

bool Gs1DataFits(const char* format, const std::string& data) {
    std::size_t pos = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const bool optional = *p == '[';
        if (optional) ++p;
        const char set = *p++;
        const bool variable = p[0] == '.' && p[1] == '.';
        if (variable) p += 2;
        char* end = nullptr;
        const std::size_t length = std::strtoul(p, &end, 10);
        p = end;
        if (optional && *p == ']') ++p;
        const std::size_t left = data.size() - pos;
        if (optional && left == 0) continue;
        const std::size_t take = variable ? std::min(length, left) : length;
        if (take == 0 || take > left) return false;
        for (std::size_t i = pos; i < pos + take; ++i) {
            if (!InSet(set, data[i])) return false;
        }
        pos += take;
    }
    return pos == data.size();
}

bool SplitGs1(const std::string& s, std::vector<Gs1Element>* elements) {
    elements->clear();
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t aiLength = 0;
        const Gs1Ai* ai = FindGs1Ai(s, pos, &aiLength);
        Gs1Element element;
        if (ai != nullptr) element.ai = s.substr(pos, aiLength);
        pos += aiLength;
        std::size_t end = s.size();
        if (ai != nullptr && ai->predefined) {
            end = std::min(s.size(), pos + FixedLength(ai->format));
        } else if (ai != nullptr) {
            end = std::min(s.size(), s.find(kGs1Separator, pos));
        }
        element.data = s.substr(pos, end - pos);
        pos = end;
        // One separator between two elements; a last one ends no field.
        if (pos < s.size() && s[pos] == kGs1Separator) ++pos;
        if (ai == nullptr || !Gs1DataFits(ai->format, element.data) || (pos == s.size() && end < s.size())) {
            elements->clear();
            return false;
        }
        elements->push_back(std::move(element));
    }
    return !elements->empty();
}

std::string Gs1HumanReadable(const std::string& element_string) {
    std::vector<Gs1Element> elements;
    if (!SplitGs1(element_string, &elements)) return std::string();
    std::string text;
    for (const Gs1Element& e : elements) text += "(" + e.ai + ")" + e.data;
    return text;
}

}  // namespace symbology
}  // namespace barcode
