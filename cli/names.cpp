// SPDX-License-Identifier: Apache-2.0
// Symbology and direction names: one table each, shared by parsing, the
// defaults shown in --help and the direction printed with every result.
#include "names.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace barscan {
namespace {

struct Symbology {
    const char* name;
    int32_t ReaderOptions::*field;
    const char* reads;
};

const Symbology kSymbologies[] = {
    {"code39", &ReaderOptions::ReadCode39, "Code 39"},
    {"code128", &ReaderOptions::ReadCode128, "Code 128"},
    {"code25", &ReaderOptions::ReadCode25, "interleaved 2 of 5"},
    {"code25ni", &ReaderOptions::ReadCode25ni, "non-interleaved 2 of 5"},
    {"ean8", &ReaderOptions::ReadEAN8, "EAN-8"},
    {"ean13", &ReaderOptions::ReadEAN13, "EAN-13 (also UPC-A, reported as EAN-13 with a leading 0, when upca is off)"},
    {"upca", &ReaderOptions::ReadUPCA, "UPC-A"},
    {"upce", &ReaderOptions::ReadUPCE, "UPC-E"},
    {"codabar", &ReaderOptions::ReadCodabar, "Codabar"},
    {"patch", &ReaderOptions::ReadPatchCodes, "patch codes"},
};

struct Direction {
    const char* name;
    const char* shortName;
    int32_t bit;
};

// The reader's direction bits: 1 and 4 along rows, 2 and 8 along columns.
const Direction kDirections[] = {
    {"left-to-right", "lr", 1},
    {"top-to-bottom", "tb", 2},
    {"right-to-left", "rl", 4},
    {"bottom-to-top", "bt", 8},
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
        size_t first = 0;
        while (first < item.size() && std::isspace(static_cast<unsigned char>(item[first]))) ++first;
        items.push_back(Lower(item.substr(first)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string KnownSymbologies() {
    std::string names;
    for (const Symbology& s : kSymbologies) names += std::string(names.empty() ? "" : ", ") + s.name;
    return names + ", all";
}

const Symbology* FindSymbology(const std::string& name) {
    for (const Symbology& s : kSymbologies) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

}  // namespace

bool ApplySymbologies(const std::string& list, ReaderOptions& options, std::string& error) {
    const std::vector<std::string> items = SplitList(list);
    size_t signedItems = 0;
    for (const std::string& item : items) {
        if (!item.empty() && (item[0] == '+' || item[0] == '-')) ++signedItems;
    }
    if (signedItems != 0 && signedItems != items.size()) {
        error = "give either a list of symbologies or a list of changes (+name, -name), not both";
        return false;
    }
    ReaderOptions result = options;
    if (signedItems == 0) {
        for (const Symbology& s : kSymbologies) result.*s.field = 0;
    }
    for (const std::string& item : items) {
        const bool change = signedItems != 0;
        const std::string name = change ? item.substr(1) : item;
        const int32_t on = change && item[0] == '-' ? 0 : 1;
        if (name == "all") {
            for (const Symbology& s : kSymbologies) result.*s.field = on;
            continue;
        }
        const Symbology* s = FindSymbology(name);
        if (s == nullptr) {
            error = "unknown symbology '" + name + "' (known: " + KnownSymbologies() + ")";
            return false;
        }
        result.*s->field = on;
    }
    if (!AnySymbology(result)) {
        error = "no symbology left to read";
        return false;
    }
    options = result;
    return true;
}

bool AnySymbology(const ReaderOptions& options) {
    for (const Symbology& s : kSymbologies) {
        if (options.*s.field != 0) return true;
    }
    return false;
}

std::string SymbologyList(const ReaderOptions& options) {
    std::string list;
    bool all = true;
    for (const Symbology& s : kSymbologies) {
        if (options.*s.field != 0) {
            list += std::string(list.empty() ? "" : ",") + s.name;
        } else {
            all = false;
        }
    }
    return all ? "all" : list;
}

std::string SymbologyHelp() {
    std::string help;
    for (const Symbology& s : kSymbologies) {
        std::string name = s.name;
        name.resize(10, ' ');
        help += "  " + name + s.reads + "\n";
    }
    return help;
}

bool ParseDirections(const std::string& list, int32_t& mask, std::string& error) {
    int32_t result = 0;
    for (const std::string& item : SplitList(list)) {
        if (item == "all") {
            result |= 15;
        } else if (item == "rows") {
            result |= 1 | 4;
        } else if (item == "columns") {
            result |= 2 | 8;
        } else if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos) {
            const long bits = item.size() <= 2 ? std::strtol(item.c_str(), nullptr, 10) : 0;
            if (bits < 1 || bits > 15) {
                error = "a direction mask runs from 1 to 15";
                return false;
            }
            result |= static_cast<int32_t>(bits);
        } else {
            const Direction* found = nullptr;
            for (const Direction& d : kDirections) {
                if (item == d.name || item == d.shortName) found = &d;
            }
            if (found == nullptr) {
                error = "unknown direction '" + item +
                        "' (known: left-to-right or lr, right-to-left or rl, top-to-bottom or tb, "
                        "bottom-to-top or bt, rows, columns, all)";
                return false;
            }
            result |= found->bit;
        }
    }
    mask = result;
    return true;
}

std::string DirectionList(int32_t mask) {
    if ((mask & 15) == 15) return "all";
    std::string list;
    for (const Direction& d : kDirections) {
        if (mask & d.bit) list += std::string(list.empty() ? "" : ",") + d.shortName;
    }
    return list;
}

const char* DirectionName(int32_t bit) {
    for (const Direction& d : kDirections) {
        if (bit == d.bit) return d.name;
    }
    return "unknown";
}

}  // namespace barscan
