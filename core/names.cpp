// SPDX-License-Identifier: Apache-2.0
// Names of symbologies, directions and MSI checks: one table each, used for
// results, for options given by name (barscan, Python) and for printing.
#include <cctype>

#include "barcode_types.h"
#include "symbology/type_names.h"

namespace barcode {
namespace {

struct SymbologyEntry {
    Symbology symbology;
    const char* name;  // the type string of the reader's results
};

namespace names = symbology;
const SymbologyEntry kSymbologies[] = {
    {Symbology::Code39, names::kCode39Name},     {Symbology::Code128, names::kCode128Name},
    {Symbology::Code25, names::kCode25Name},     {Symbology::Code25NI, names::kCode25NiName},
    {Symbology::EAN8, names::kEan8Name},         {Symbology::EAN13, names::kEan13Name},
    {Symbology::UPCA, names::kUpcaName},         {Symbology::UPCE, names::kUpceName},
    {Symbology::Codabar, names::kCodabarName},   {Symbology::Patch, names::kPatchName},
    {Symbology::Code93, names::kCode93Name},
    {Symbology::DataBar, names::kDataBarName},   {Symbology::DataBarLimited, names::kDataBarLimitedName},
    {Symbology::DataBarExpanded, names::kDataBarExpandedName},
    {Symbology::Code25Industrial, names::kCode25IndustrialName}, {Symbology::Code25Iata, names::kCode25IataName},
    {Symbology::Code32, names::kCode32Name},
    {Symbology::Telepen, names::kTelepenName},
    {Symbology::Code11, names::kCode11Name},     {Symbology::MSI, names::kMsiName},
    {Symbology::Plessey, names::kPlesseyName},
    {Symbology::Pharmacode, names::kPharmacodeName},
};
static_assert(sizeof(kSymbologies) / sizeof(kSymbologies[0]) == static_cast<size_t>(Symbology::Unknown),
              "one name per symbology");

const char* const kDirections[] = {"left-to-right", "top-to-bottom", "right-to-left", "bottom-to-top"};
static_assert(sizeof(kDirections) / sizeof(kDirections[0]) == static_cast<size_t>(Direction::Unknown),
              "one name per direction");

const char* const kMsiChecks[] = {"any", "mod10", "mod10mod10", "mod11", "mod11mod10"};
static_assert(sizeof(kMsiChecks) / sizeof(kMsiChecks[0]) == static_cast<size_t>(MsiCheck::Mod11Mod10) + 1,
              "one name per MSI check");

bool SameLetters(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

const char* SymbologyName(Symbology symbology) {
    for (const SymbologyEntry& s : kSymbologies) {
        if (s.symbology == symbology) return s.name;
    }
    return "UNKNOWN";
}

std::optional<Symbology> SymbologyFromName(const std::string& name) {
    for (const SymbologyEntry& s : kSymbologies) {
        if (SameLetters(name, s.name)) return s.symbology;
    }
    return std::nullopt;
}

const char* DirectionName(Direction direction) {
    const auto index = static_cast<size_t>(direction);
    return index < sizeof(kDirections) / sizeof(kDirections[0]) ? kDirections[index] : "unknown";
}

const char* MsiCheckName(MsiCheck check) {
    const auto index = static_cast<size_t>(check);
    return index < sizeof(kMsiChecks) / sizeof(kMsiChecks[0]) ? kMsiChecks[index] : "unknown";
}

std::optional<MsiCheck> MsiCheckFromName(const std::string& name) {
    for (size_t i = 0; i < sizeof(kMsiChecks) / sizeof(kMsiChecks[0]); ++i)
        if (name == kMsiChecks[i]) return static_cast<MsiCheck>(i);
    return std::nullopt;
}

const std::vector<Symbology>& AllSymbologies() {
    static const std::vector<Symbology> all = [] {
        std::vector<Symbology> list;
        for (const SymbologyEntry& s : kSymbologies) list.push_back(s.symbology);
        return list;
    }();
    return all;
}

}  // namespace barcode
