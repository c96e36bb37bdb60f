// SPDX-License-Identifier: Apache-2.0
// AIM symbology identifiers: one per symbology as read plainly, and the
// modifiers that full ASCII, FNC1, add-ons and Telepen's forms give.
#include "identifiers.h"

namespace barcode {
namespace core {

namespace {

struct IdentifierEntry {
    Symbology symbology;
    const char* identifier;  // "]", the symbology's letter and the plain modifier
};

// ISO/IEC 15424 identifiers. Code 39 "0": no check character checked (none is),
// no full ASCII; interleaved 2 of 5 "0": no check digit checked; EAN-13,
// UPC-A and UPC-E (sent as their EAN-13 data) "0", EAN-8 "4". Patch codes have none.
const IdentifierEntry kIdentifiers[] = {
    {Symbology::Code39, "]A0"},  {Symbology::Code128, "]C0"}, {Symbology::Code25, "]I0"},
    {Symbology::Code25NI, "]S0"},  // non-interleaved 2 of 5: AIM's letter for 2 of 5 that is not interleaved
    {Symbology::EAN8, "]E4"},    {Symbology::EAN13, "]E0"},   {Symbology::UPCA, "]E0"},
    {Symbology::UPCE, "]E0"},    {Symbology::Codabar, "]F0"}, {Symbology::Patch, ""},
    {Symbology::Code93, "]G0"},  {Symbology::DataBar, "]e0"}, {Symbology::DataBarLimited, "]e0"},
    {Symbology::DataBarExpanded, "]e0"},
    // 2 of 5 with three-bar start and stop (industrial) "S", with two-bar ones (IATA) "R".
    {Symbology::Code25Industrial, "]S0"}, {Symbology::Code25Iata, "]R0"},
    {Symbology::Code32, "]A0"},  // a Code 39 as printed, without a check character
    {Symbology::Telepen, "]B0"},  // ASCII; the other forms below
    // Code 11 "3" and MSI "1": check characters verified and not sent (both
    // readers remove them).
    {Symbology::Code11, "]H3"},  {Symbology::MSI, "]M1"},
    {Symbology::Plessey, "]P0"},  // UK Plessey: no modifiers
    {Symbology::Pharmacode, ""},  // ISO/IEC 15424 assigns pharmacode no letter
};
static_assert(sizeof(kIdentifiers) / sizeof(kIdentifiers[0]) == static_cast<size_t>(Symbology::Unknown),
              "one identifier per symbology");

// Modifiers of ISO/IEC 15424: Code 39 adds 4 for a full ASCII conversion,
// Code 128 is 1 when FNC1 comes first (GS1-128), EAN/UPC 3 with an add-on,
// and Telepen names its form (TelepenForm's order).
constexpr char kFullAscii = '4';
constexpr char kFnc1First = '1';
constexpr char kWithAddon = '3';
const char kTelepenForms[] = {'0', '1', '2', '4'};
static_assert(sizeof(kTelepenForms) == static_cast<size_t>(TelepenForm::AsciiThenNumeric) + 1,
              "one modifier per Telepen form");

bool IsEanUpc(Symbology s) {
    return s == Symbology::EAN8 || s == Symbology::EAN13 || s == Symbology::UPCA || s == Symbology::UPCE;
}

}  // namespace

std::string SymbologyIdentifier(const Result& result, const IdentifierFacts& facts) {
    Symbology symbology = result.symbology;
    // Both 2 of 5 layouts carry the type CODE25.
    if (symbology == Symbology::Code25 && (result.non_interleaved || facts.non_interleaved_only))
        symbology = Symbology::Code25NI;
    std::string identifier;
    for (const IdentifierEntry& e : kIdentifiers) {
        if (e.symbology == symbology) identifier = e.identifier;
    }
    if (identifier.empty()) return identifier;
    if (symbology == Symbology::Code39 && facts.full_ascii_converted) identifier[2] = kFullAscii;
    if (symbology == Symbology::Code128 && result.fnc1_first) identifier[2] = kFnc1First;
    if (IsEanUpc(symbology) && !result.addon.empty()) identifier[2] = kWithAddon;
    const auto form = static_cast<size_t>(result.telepen_form);
    if (symbology == Symbology::Telepen && form < sizeof(kTelepenForms)) identifier[2] = kTelepenForms[form];
    return identifier;
}

}  // namespace core
}  // namespace barcode
