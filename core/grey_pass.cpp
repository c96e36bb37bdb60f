// SPDX-License-Identifier: Apache-2.0
// The grey-level reader's read of a page: the options in its terms, and its
// results with rectangles spanned as the engine's are.
#include "grey_pass.h"

#include <algorithm>
#include <new>

#include "direction_bits.h"
#include "grey_reader.h"
#include "symbology/msi.h"
#include "symbology/telepen.h"
#include "symbology/type_names.h"

namespace barcode {
namespace core {

namespace {

// Both 2 of 5 variants carry one type name, as the engine reports them.
std::string TypeName(const std::string& type) { return type == "CODE25NI" ? "CODE25" : type; }

// The symbologies the grey-level reader reads, and its flag for each.
struct GreyKind {
    Symbology symbology;
    bool grey::Options::*flag;
};
const GreyKind kGreyKinds[] = {
    {Symbology::Code39, &grey::Options::code39},
    {Symbology::Code128, &grey::Options::code128},
    {Symbology::Code25, &grey::Options::code25},
    {Symbology::Code25NI, &grey::Options::code25ni},
    {Symbology::EAN8, &grey::Options::ean8},
    {Symbology::EAN13, &grey::Options::ean13},
    {Symbology::UPCA, &grey::Options::upca},
    {Symbology::UPCE, &grey::Options::upce},
    {Symbology::Codabar, &grey::Options::codabar},
    {Symbology::Code93, &grey::Options::code93},
    {Symbology::DataBar, &grey::Options::databar},
    {Symbology::DataBarLimited, &grey::Options::databar_limited},
    {Symbology::DataBarExpanded, &grey::Options::databar_expanded},
    {Symbology::Code25Industrial, &grey::Options::code25_industrial},
    {Symbology::Code25Iata, &grey::Options::code25_iata},
    {Symbology::Telepen, &grey::Options::telepen},
    {Symbology::Code11, &grey::Options::code11},
    {Symbology::MSI, &grey::Options::msi},
    {Symbology::Plessey, &grey::Options::plessey},
    {Symbology::Pharmacode, &grey::Options::pharmacode},
};

}  // namespace

bool GreyOptions(const Options& o, const std::optional<EngineRect>& rect, int32_t width, int32_t height,
                 grey::Options* out) {
    auto has = [&o](Symbology s) { return o.symbologies.count(s) != 0; };
    grey::Options& options = *out;
    options = grey::Options();
    for (const GreyKind& kind : kGreyKinds) options.*kind.flag = has(kind.symbology);
    options.code39 = options.code39 || has(Symbology::Code32);  // Code 32 is a Code 39
    // grey::Options counts the kinds without Any, in the same order.
    options.msi_check = o.msi_check == MsiCheck::Any ? -1 : static_cast<int32_t>(o.msi_check) - 1;
    options.show_check_digit = o.show_check_digit;
    options.upce_as_ean13 = o.upce_as_ean13;
    options.code39_need_start_stop = o.code39_need_start_stop;
    options.allow_duplicates = o.allow_duplicates;
    // Require is kept after the merge (KeepAddonSymbols): the grey reads of
    // symbols without an add-on still take part in it, where they confirm
    // the engine's reads or show its fragments for what they are.
    options.addons = o.addon == AddonMode::Ignore ? grey::Addons::kIgnore : grey::Addons::kRead;
    options.min_length = o.min_length;
    options.max_length = o.max_length;
    options.directions = detail::DirectionMask(o.directions);
    const int64_t w = width;
    const int64_t h = height;
    if (rect) {
        // Memory rows height - bottom to height - top, which are picture rows.
        options.use_rect = true;
        options.rect.left = static_cast<int32_t>(std::clamp<int64_t>(rect->left, 0, w));
        options.rect.right = static_cast<int32_t>(std::clamp<int64_t>(rect->right, 0, w));
        options.rect.top = static_cast<int32_t>(std::clamp<int64_t>(h - rect->bottom, 0, h));
        options.rect.bottom = static_cast<int32_t>(std::clamp<int64_t>(h - rect->top + 1, 0, h));
        if (options.rect.left >= options.rect.right || options.rect.top >= options.rect.bottom) return false;
    }
    return options.directions != 0;
}

void ReadWithGreyLevels(const grey::Plane& plane, const Options& options, const std::optional<EngineRect>& rect,
                        std::vector<Result>* results) {
    grey::Options greyOptions;
    if (GreyOptions(options, rect, plane.width, plane.height, &greyOptions))
        ReadGreyPlane(plane, greyOptions, results);
}

void ReadGreyPlane(const grey::Plane& plane, const grey::Options& options, std::vector<Result>* results) {
    const int64_t height = plane.height;
    std::vector<grey::Result> found;
    const int32_t status = grey::Read(plane, options, &found);
    if (status == grey::kErrorMemory) throw std::bad_alloc();
    if (status <= 0) return;
    for (grey::Result& g : found) {
        Result r;
        r.type = TypeName(g.type);
        r.symbology = SymbologyFromName(r.type).value_or(Symbology::Unknown);
        r.raw = std::move(g.text);
        r.fnc1_first = g.gs1;
        r.non_interleaved = g.type == symbology::kCode25NiName;
        // The grey-level reader's forms count from 0 in the same order; MsiCheck has Any first.
        static_assert(static_cast<int>(symbology::TelepenForm::kAsciiThenNumeric) ==
                          static_cast<int>(TelepenForm::AsciiThenNumeric),
                      "Telepen forms in one order");
        static_assert(static_cast<int>(symbology::msi::Check::kMod11Mod10) + 1 == static_cast<int>(MsiCheck::Mod11Mod10),
                      "MSI checks in one order");
        if (r.symbology == Symbology::Telepen && g.form >= 0) r.telepen_form = static_cast<TelepenForm>(g.form);
        if (r.symbology == Symbology::MSI && g.form >= 0) r.msi_check = static_cast<MsiCheck>(g.form + 1);
        r.addon = std::move(g.addon);
        r.direction = detail::DirectionFromBit(g.direction);
        // Spans as the engine gives them: from the first to the last row and
        // column, the last row kept on the page.
        const int64_t last = std::max<int64_t>(height - 1, 0);
        const int64_t top = std::clamp<int64_t>(g.rect.top, 0, last);
        const int64_t bottom = std::clamp<int64_t>(std::min<int64_t>(g.rect.bottom, height - 1), 0, last);
        const int32_t right = std::max(g.rect.left, g.rect.right);
        r.rect = Rect{g.rect.left, static_cast<int32_t>(std::min(top, bottom)), right - g.rect.left,
                      static_cast<int32_t>(std::max(top, bottom) - std::min(top, bottom))};
        r.grey_lines = g.lines;
        r.lines = g.lines;
        r.readers = kGreyLevel;
        results->push_back(std::move(r));
    }
}

}  // namespace core
}  // namespace barcode
