// SPDX-License-Identifier: Apache-2.0
// What the page-reading targets require of the core's typed results and page
// errors: a type, identifier and text that agree with the bytes, rectangles
// inside the picture, facts that belong to the symbology. A broken promise
// aborts, as a sanitizer does.
#ifndef BARCODE_FUZZ_CORE_CHECKS_H
#define BARCODE_FUZZ_CORE_CHECKS_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "barcode_types.h"

namespace corechecks {

inline void Require(bool ok, const char* what, const barcode::Result* r = nullptr) {
    if (ok) return;
    std::fprintf(stderr, "core check failed: %s", what);
    if (r != nullptr)
        std::fprintf(stderr, " (%s \"%s\" at %d,%d %dx%d, readers %u)", r->type.c_str(), r->text.c_str(),
                     static_cast<int>(r->rect.x), static_cast<int>(r->rect.y), static_cast<int>(r->rect.width),
                     static_cast<int>(r->rect.height), static_cast<unsigned>(r->readers));
    std::fprintf(stderr, "\n");
    std::abort();
}

// The UTF-8 text read back as ISO 8859-1 bytes equals raw: each byte below
// 0x80 as itself, each above as the two bytes of its code point.
inline bool TextIsRaw(const std::string& text, const std::string& raw) {
    std::string back;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            back += static_cast<char>(lead);
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            back += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return back == raw;
}

inline bool Digits(const std::string& s) {
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// A result of page `page` read with options; width and height are the
// picture's, or 0 when not known (the rectangle is then only checked to be
// in the positive quadrant). The box may end on the picture's edge: the
// grey-level reader's spans end one past the last column or row it read.
inline void CheckResult(const barcode::Result& r, const barcode::Options& o, int32_t page, int32_t width,
                        int32_t height) {
    using barcode::Symbology;
    Require(r.symbology != Symbology::Unknown, "symbology not known", &r);
    Require(r.type == barcode::SymbologyName(r.symbology), "type not the symbology's name", &r);
    Require(o.symbologies.count(r.symbology) != 0, "symbology not asked for", &r);
    // Patch codes and pharmacode have no symbology identifier; every other kind has one.
    const bool unnamed = r.symbology == Symbology::Patch || r.symbology == Symbology::Pharmacode;
    Require(unnamed ? r.identifier.empty() : r.identifier.size() == 3 && r.identifier[0] == ']',
            "symbology identifier not of its kind", &r);
    Require(!r.raw.empty(), "no bytes", &r);
    Require(TextIsRaw(r.text, r.raw), "text is not the bytes in UTF-8", &r);
    Require(r.page == page, "page not the one read", &r);
    Require(r.rect.x >= 0 && r.rect.y >= 0 && r.rect.width >= 0 && r.rect.height >= 0, "rect negative", &r);
    if (width > 0) Require(r.rect.x + r.rect.width <= width, "rect past the right edge", &r);
    if (height > 0) Require(r.rect.y + r.rect.height <= height, "rect past the bottom edge", &r);
    Require(r.direction != barcode::Direction::Unknown, "no direction", &r);
    Require(r.readers != 0 && (r.readers & ~uint32_t{barcode::kEngine | barcode::kGreyLevel}) == 0,
            "readers not named", &r);
    Require(((r.readers & barcode::kEngine) != 0) == (r.engine_lines > 0), "engine lines without the engine", &r);
    Require(((r.readers & barcode::kGreyLevel) != 0) == (r.grey_lines > 0), "grey lines without the grey reader",
            &r);
    const bool ean_upc = r.symbology == Symbology::EAN13 || r.symbology == Symbology::EAN8 ||
                         r.symbology == Symbology::UPCA || r.symbology == Symbology::UPCE;
    if (ean_upc) Require(Digits(r.raw), "EAN/UPC of other than digits", &r);
    if (!r.addon.empty()) {
        Require(ean_upc && o.addon != barcode::AddonMode::Ignore, "add-on not asked for", &r);
        Require((r.addon.size() == 2 || r.addon.size() == 5) && Digits(r.addon), "add-on not 2 or 5 digits", &r);
        Require(r.raw.size() > r.addon.size() && r.raw.compare(r.raw.size() - r.addon.size(), r.addon.size(), r.addon) == 0,
                "bytes do not end with the add-on", &r);
    } else if (ean_upc) {
        Require(o.addon != barcode::AddonMode::Require, "EAN/UPC without the add-on required", &r);
    }
    if (!r.gs1.empty()) Require(r.gs1[0] == '(', "GS1 form without an AI", &r);
    if (r.symbology == Symbology::MSI) {
        Require(r.msi_check != barcode::MsiCheck::Any, "MSI without its check kind", &r);
        Require(o.msi_check == barcode::MsiCheck::Any || r.msi_check == o.msi_check, "MSI check not asked for", &r);
    } else {
        Require(r.msi_check == barcode::MsiCheck::Any, "MSI check on another symbology", &r);
    }
}

// An error of a page: a reason for a person, on one line.
inline void CheckPageError(const std::string& message) {
    Require(!message.empty(), "page error without a reason");
    for (char ch : message) Require(static_cast<unsigned char>(ch) >= 0x20, "control character in a page error");
}

}  // namespace corechecks

#endif  // BARCODE_FUZZ_CORE_CHECKS_H
