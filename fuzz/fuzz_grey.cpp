// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the grey-level reader on a raw luminance plane. The first
// bytes choose the options and the plane's shape, the rest are the pixels;
// a result that breaks what grey_reader.h promises aborts. Seeds:
// fuzz/make_seeds.py (zint symbols of every kind as raw planes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_choices.h"
#include "grey_reader.h"
#include "type_names.h"

namespace grey = barcode::grey;
namespace sym = barcode::symbology;

namespace {

// Small planes keep one input fast.
constexpr int kMaxWidth = 512;
constexpr int kMaxHeight = 256;

void Require(bool ok, const char* what, const grey::Result* r = nullptr) {
    if (ok) return;
    std::fprintf(stderr, "grey check failed: %s", what);
    if (r != nullptr) std::fprintf(stderr, " (%s \"%s\")", r->type.c_str(), r->text.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

// Each type name and the option that enables it (EAN13 also holds UPC-A
// and the EAN-13 form of UPC-E); digits: texts of decimal digits only.
struct Kind {
    const char* name;
    bool grey::Options::*on;
    bool digits;
};
const Kind kKinds[] = {
    {sym::kEan13Name, &grey::Options::ean13, true},
    {sym::kUpcaName, &grey::Options::upca, true},
    {sym::kEan8Name, &grey::Options::ean8, true},
    {sym::kUpceName, &grey::Options::upce, true},
    {sym::kCode128Name, &grey::Options::code128, false},
    {sym::kCode39Name, &grey::Options::code39, false},
    {sym::kCode25Name, &grey::Options::code25, true},
    {sym::kCode25NiName, &grey::Options::code25ni, true},
    {sym::kCodabarName, &grey::Options::codabar, false},
    {sym::kCode93Name, &grey::Options::code93, false},
    {sym::kDataBarName, &grey::Options::databar, true},
    {sym::kDataBarLimitedName, &grey::Options::databar_limited, true},
    {sym::kDataBarExpandedName, &grey::Options::databar_expanded, false},
    {sym::kCode25IndustrialName, &grey::Options::code25_industrial, true},
    {sym::kCode25IataName, &grey::Options::code25_iata, true},
    {sym::kTelepenName, &grey::Options::telepen, false},
    {sym::kCode11Name, &grey::Options::code11, false},
    {sym::kMsiName, &grey::Options::msi, true},
    {sym::kPlesseyName, &grey::Options::plessey, false},
    {sym::kPharmacodeName, &grey::Options::pharmacode, true},
};
// The symbology switches, in the order of the first flag bits.
bool grey::Options::*const kSwitches[] = {
    &grey::Options::code39,          &grey::Options::code128,          &grey::Options::code25,
    &grey::Options::code25ni,        &grey::Options::ean8,             &grey::Options::ean13,
    &grey::Options::upca,            &grey::Options::upce,             &grey::Options::codabar,
    &grey::Options::code93,          &grey::Options::databar,          &grey::Options::databar_limited,
    &grey::Options::databar_expanded, &grey::Options::code25_industrial, &grey::Options::code25_iata,
    &grey::Options::telepen,         &grey::Options::code11,           &grey::Options::msi,
    &grey::Options::plessey,         &grey::Options::pharmacode,
};
static_assert(sizeof kSwitches / sizeof kSwitches[0] == sizeof kKinds / sizeof kKinds[0],
              "every type name has its switch");
// Further flags, after the symbologies.
bool grey::Options::*const kFlags[] = {
    &grey::Options::show_check_digit,       &grey::Options::upce_as_ean13,
    &grey::Options::code39_need_start_stop, &grey::Options::code39_check_character,
    &grey::Options::code39_full_ascii,      &grey::Options::allow_duplicates,
    &grey::Options::angles,                 &grey::Options::use_rect,
};
static_assert(sizeof kSwitches / sizeof kSwitches[0] + sizeof kFlags / sizeof kFlags[0] <= 32,
              "the flags fit one word");

const Kind* KindOf(const std::string& type) {
    for (const Kind& k : kKinds)
        if (type == k.name) return &k;
    return nullptr;
}

bool Digits(const std::string& s) {
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Options: one word of flags, then a byte each for the add-on mode, the
// lengths, Codabar's least data, the MSI check, the least lines, and the
// directions with the resolution; the scan rectangle as four 16-bit values.
grey::Options ReadOptions(fuzzinputs::Choices& c, float* dpi) {
    grey::Options o;
    const uint32_t flags = c.Bits();
    int bit = 0;
    for (bool grey::Options::*s : kSwitches) o.*s = (flags >> bit++) & 1;
    for (bool grey::Options::*f : kFlags) o.*f = (flags >> bit++) & 1;
    o.addons = static_cast<grey::Addons>(c.Below(3));
    o.min_length = static_cast<int32_t>(c.Below(21));
    o.max_length = o.min_length + c.Byte();
    o.min_codabar_data = static_cast<int32_t>(c.Below(8));
    o.msi_check = static_cast<int32_t>(c.Below(5)) - 1;
    o.min_lines = 1 + static_cast<int32_t>(c.Below(4));
    const uint8_t b = c.Byte();
    o.directions = b & 15;
    static const float kDpi[] = {0, 96, 300, 600};
    *dpi = kDpi[b >> 6];
    int16_t rect[4];
    for (int16_t& v : rect) v = static_cast<int16_t>(c.Word());
    o.rect = {rect[0], rect[1], rect[2], rect[3]};
    return o;
}

void CheckResult(const grey::Result& r, const grey::Options& o, const grey::Plane& p) {
    const Kind* kind = KindOf(r.type);
    Require(kind != nullptr, "unknown type", &r);
    Require(o.*(kind->on) || (kind->on == &grey::Options::ean13 && (o.upca || o.upce)) ||
                (kind->on == &grey::Options::code25 && o.code25ni),
            "type not enabled", &r);
    Require(0 <= r.rect.left && r.rect.left <= r.rect.right && r.rect.right <= p.width, "rect across", &r);
    Require(0 <= r.rect.top && r.rect.top <= r.rect.bottom && r.rect.bottom <= p.height, "rect down", &r);
    if (o.use_rect) {
        Require(r.rect.left >= o.rect.left && r.rect.right <= o.rect.right && r.rect.top >= o.rect.top &&
                    r.rect.bottom <= o.rect.bottom,
                "result outside the scan rectangle", &r);
    }
    const int32_t d = r.direction;
    Require(d == grey::kLeftToRight || d == grey::kTopToBottom || d == grey::kRightToLeft || d == grey::kBottomToTop,
            "direction not one bit", &r);
    Require(r.lines >= 1, "no agreeing line", &r);
    Require(!r.text.empty(), "empty text", &r);
    Require(r.text.find('\0') == std::string::npos || r.type == sym::kCode128Name || r.type == sym::kCode93Name ||
                r.type == sym::kCode39Name || r.type == sym::kTelepenName,
            "NUL in a text that holds none", &r);
    if (kind->digits) Require(Digits(r.text), "not digits", &r);
    if (!r.addon.empty()) {
        Require(o.addons != grey::Addons::kIgnore, "add-on while ignored", &r);
        Require((r.addon.size() == 2 || r.addon.size() == 5) && Digits(r.addon), "add-on not 2 or 5 digits", &r);
        Require(r.text.size() > r.addon.size() &&
                    r.text.compare(r.text.size() - r.addon.size(), r.addon.size(), r.addon) == 0,
                "text does not end with its add-on", &r);
        Require(kind->on == &grey::Options::ean13 || kind->on == &grey::Options::upca ||
                    kind->on == &grey::Options::ean8 || kind->on == &grey::Options::upce,
                "add-on after no EAN/UPC", &r);
    } else {
        Require(o.addons != grey::Addons::kRequire ||
                    !(kind->on == &grey::Options::ean13 || kind->on == &grey::Options::upca ||
                      kind->on == &grey::Options::ean8 || kind->on == &grey::Options::upce),
                "EAN/UPC without the add-on required", &r);
    }
    if (r.gs1) {
        Require(r.type == sym::kCode128Name || r.type == sym::kDataBarName || r.type == sym::kDataBarLimitedName ||
                    r.type == sym::kDataBarExpandedName,
                "GS1 flag on a symbology without FNC1", &r);
    }
    if (r.type == sym::kTelepenName) {
        Require(r.form >= 0 && r.form <= 3, "Telepen form out of range", &r);
    } else if (r.type == sym::kMsiName) {
        Require(r.form >= 0 && r.form <= 3, "MSI check out of range", &r);
        Require(o.msi_check < 0 || r.form == o.msi_check, "MSI check not the one asked for", &r);
    } else {
        Require(r.form == -1, "form on a symbology of one form", &r);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinputs::Choices c(data, size);
    float dpi = 0;
    const grey::Options options = ReadOptions(c, &dpi);
    const int width = 1 + c.Word() % kMaxWidth;
    const int height = 1 + c.Word() % kMaxHeight;
    const int padding = static_cast<int>(c.Below(8));
    // 0: bytes alone; 1: bytes and their bits; 2: bits alone.
    const int layout = static_cast<int>(c.Below(3));

    // The pixels as given, repeated when they run out (a short input is a
    // row or a band, tiled down the plane); a plane of exactly its size.
    const size_t stride = static_cast<size_t>(width + padding);
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height - 1) + static_cast<size_t>(width), 255);
    std::vector<uint8_t> given;
    while (!c.Exhausted() && given.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        given.push_back(c.Byte());
    if (!given.empty()) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] =
                    given[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) % given.size()];
    }
    const size_t words = (static_cast<size_t>(width) + 31) / 32;
    std::vector<uint32_t> bits;
    if (layout > 0) {
        bits.assign(words * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] < 128)
                    bits[static_cast<size_t>(y) * words + static_cast<size_t>(x) / 32] |= 0x80000000u >> (x % 32);
    }

    grey::Plane plane;
    plane.pixels = layout == 2 ? nullptr : pixels.data();
    plane.width = width;
    plane.height = height;
    plane.stride = static_cast<ptrdiff_t>(stride);
    plane.dpi = dpi;
    plane.bits = bits.empty() ? nullptr : bits.data();
    plane.bits_stride = static_cast<ptrdiff_t>(words);

    std::vector<grey::Result> results;
    const int32_t status = grey::Read(plane, options, &results);
    Require(status >= 0 || status == grey::kErrorMemory, "status neither a count nor out of memory");
    Require(status < 0 ? results.empty() : static_cast<size_t>(status) == results.size(), "count not the results");
    for (const grey::Result& r : results) CheckResult(r, options, plane);
    if (!options.allow_duplicates) {
        for (size_t i = 0; i < results.size(); ++i)
            for (size_t j = i + 1; j < results.size(); ++j)
                Require(results[i].type != results[j].type || results[i].text != results[j].text,
                        "a duplicate reported", &results[j]);
    }
    return 0;
}
