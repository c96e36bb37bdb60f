// SPDX-License-Identifier: Apache-2.0
// Symbology and direction names of the command line. Symbologies go by the
// core's type names in lower case; directions have one table, shared by
// parsing and the default shown in --help.
#include "names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "direction_bits.h"

namespace barscan {
namespace {

using barcode::Direction;
using barcode::Symbology;

// What a symbology reads, for --help.
const char* Reads(Symbology symbology) {
    switch (symbology) {
        case Symbology::Code39: return "Code 39";
        case Symbology::Code128: return "Code 128";
        case Symbology::Code25: return "interleaved 2 of 5";
        case Symbology::Code25NI: return "non-interleaved 2 of 5";
        case Symbology::EAN8: return "EAN-8";
        case Symbology::EAN13: return "EAN-13 (also UPC-A, reported as EAN-13 with a leading 0, when upca is off)";
        case Symbology::UPCA: return "UPC-A";
        case Symbology::UPCE: return "UPC-E";
        case Symbology::Codabar: return "Codabar";
        case Symbology::Patch: return "patch codes";
        case Symbology::Code93: return "Code 93 (full ASCII always converted)";
        case Symbology::DataBar: return "GS1 DataBar (Omnidirectional, Truncated, Stacked, Stacked Omnidirectional)";
        case Symbology::DataBarLimited: return "GS1 DataBar Limited";
        case Symbology::DataBarExpanded: return "GS1 DataBar Expanded and Expanded Stacked";
        case Symbology::Code25Industrial: return "industrial 2 of 5 (digits in the bars)";
        case Symbology::Code25Iata: return "IATA 2 of 5";
        case Symbology::Code32: return "Code 32, the Italian pharmacy code (a Code 39), reported as A and 9 digits";
        case Symbology::Telepen: return "Telepen, Alpha and Numeric (check character verified)";
        case Symbology::Code11: return "Code 11 (check characters C and K verified and removed)";
        case Symbology::MSI: return "MSI (check digits of --msi-check verified and removed)";
        case Symbology::Plessey: return "UK Plessey (CRC verified and removed)";
        case Symbology::Pharmacode: return "one-track pharmacode, 3 to 131070 (no check: strict quiet zones and lines)";
        case Symbology::Unknown: break;
    }
    return "";
}

struct DirectionEntry {
    Direction direction;
    const char* name;
    const char* shortName;
    int32_t bit;  // in a mask of --directions
};

// 1 and 4 along rows, 2 and 8 along columns, as in the reader class's ScanDirection.
const DirectionEntry kDirections[] = {
    {Direction::LeftToRight, "left-to-right", "lr", 1},
    {Direction::TopToBottom, "top-to-bottom", "tb", 2},
    {Direction::RightToLeft, "right-to-left", "rl", 4},
    {Direction::BottomToTop, "bottom-to-top", "bt", 8},
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Name(Symbology symbology) { return Lower(barcode::SymbologyName(symbology)); }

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
    for (Symbology s : barcode::AllSymbologies()) names += (names.empty() ? "" : ", ") + Name(s);
    return names + ", all";
}

// Directions of a mask from 1 to 15.
Directions FromMask(long mask) { return barcode::detail::DirectionsOfMask(static_cast<int32_t>(mask)); }

}  // namespace

bool ApplySymbologies(const std::string& list, Symbologies& symbologies, std::string& error) {
    const std::vector<std::string> items = SplitList(list);
    size_t signedItems = 0;
    for (const std::string& item : items) {
        if (!item.empty() && (item[0] == '+' || item[0] == '-')) ++signedItems;
    }
    if (signedItems != 0 && signedItems != items.size()) {
        error = "give either a list of symbologies or a list of changes (+name, -name), not both";
        return false;
    }
    const bool change = signedItems != 0;
    Symbologies result = change ? symbologies : Symbologies{};
    for (const std::string& item : items) {
        const std::string name = change ? item.substr(1) : item;
        const bool on = !change || item[0] == '+';
        std::vector<Symbology> named;
        if (name == "all") {
            named = barcode::AllSymbologies();
        } else if (const std::optional<Symbology> s = barcode::SymbologyFromName(name)) {
            named = {*s};
        } else {
            error = "unknown symbology '" + name + "' (known: " + KnownSymbologies() + ")";
            return false;
        }
        for (Symbology s : named) {
            if (on) {
                result.insert(s);
            } else {
                result.erase(s);
            }
        }
    }
    if (result.empty()) {
        error = "no symbology left to read";
        return false;
    }
    symbologies = result;
    return true;
}

std::string SymbologyList(const Symbologies& symbologies) {
    std::string list;
    bool all = true;
    for (Symbology s : barcode::AllSymbologies()) {
        if (symbologies.count(s) != 0) {
            list += (list.empty() ? "" : ",") + Name(s);
        } else {
            all = false;
        }
    }
    return all ? "all" : list;
}

std::string SymbologyHelp() {
    std::string help;
    for (Symbology s : barcode::AllSymbologies()) {
        std::string name = Name(s);
        name.resize(std::max<size_t>(name.size() + 1, 10), ' ');
        help += "  " + name + Reads(s) + "\n";
    }
    return help;
}

bool ParseDirections(const std::string& list, Directions& directions, std::string& error) {
    Directions result;
    for (const std::string& item : SplitList(list)) {
        long mask = 0;
        if (item == "all") {
            mask = 15;
        } else if (item == "rows") {
            mask = 1 | 4;
        } else if (item == "columns") {
            mask = 2 | 8;
        } else if (!item.empty() && item.find_first_not_of("0123456789") == std::string::npos) {
            mask = item.size() <= 2 ? std::strtol(item.c_str(), nullptr, 10) : 0;
            if (mask < 1 || mask > 15) {
                error = "a direction mask runs from 1 to 15";
                return false;
            }
        } else {
            for (const DirectionEntry& d : kDirections) {
                if (item == d.name || item == d.shortName) mask = d.bit;
            }
            if (mask == 0) {
                error = "unknown direction '" + item +
                        "' (known: left-to-right or lr, right-to-left or rl, top-to-bottom or tb, "
                        "bottom-to-top or bt, rows, columns, all)";
                return false;
            }
        }
        const Directions named = FromMask(mask);
        result.insert(named.begin(), named.end());
    }
    directions = result;
    return true;
}

std::string DirectionList(const Directions& directions) {
    if (directions.size() == sizeof(kDirections) / sizeof(kDirections[0])) return "all";
    std::string list;
    for (const DirectionEntry& d : kDirections) {
        if (directions.count(d.direction) != 0) list += std::string(list.empty() ? "" : ",") + d.shortName;
    }
    return list;
}

}  // namespace barscan
