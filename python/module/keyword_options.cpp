// SPDX-License-Identifier: Apache-2.0
// One table of option keywords, each with the conversion of its value:
// booleans, whole numbers, sets of names, the add-on mode and the scan
// rectangle (in pixels or in percent of the page).
#include "keyword_options.h"

#include <array>
#include <functional>
#include <limits>

namespace py = pybind11;

namespace barscan_python {
namespace {

using barcode::Direction;
using barcode::Options;
using barcode::Symbology;

[[noreturn]] void WrongType(const std::string& name, const std::string& expected, py::handle value) {
    throw py::type_error(name + " must be " + expected + ", not " +
                         std::string(py::str(py::type::handle_of(value).attr("__name__"))));
}

bool AsBool(const std::string& name, py::handle value) {
    if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
    // 0 and 1 as well, as C callers pass flags; any other number is a mistake.
    if (py::isinstance<py::int_>(value)) {
        const long long v = value.cast<long long>();
        if (v == 0 || v == 1) return v == 1;
        throw py::value_error(name + " is " + std::to_string(v) + ", it must be True or False");
    }
    WrongType(name, "a bool", value);
}

int64_t AsInt(const std::string& name, py::handle value) {
    if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) WrongType(name, "an int", value);
    try {
        return value.cast<int64_t>();
    } catch (const py::cast_error&) {
        throw py::value_error(name + " is " + std::string(py::str(value)) + ", which is far out of range");
    }
}

// A whole number or a float; bool is refused as it is no measure.
double AsNumber(const std::string& name, py::handle value) {
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)))
        WrongType(name, "a number", value);
    try {
        return value.cast<double>();
    } catch (const py::cast_error&) {
        throw py::value_error(name + " is " + std::string(py::str(value)) + ", which is far out of range");
    }
}

// The four items of a rectangle (x, y, width, height), each converted by as.
template <class Item>
std::array<Item, 4> AsQuad(const std::string& name, py::handle value, Item (*as)(const std::string&, py::handle)) {
    if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) || py::len(value) != 4)
        WrongType(name, "None or a sequence (x, y, width, height)", value);
    py::sequence s = py::reinterpret_borrow<py::sequence>(value);
    return {as(name + " x", s[0]), as(name + " y", s[1]), as(name + " width", s[2]), as(name + " height", s[3])};
}

// A rectangle option: None leaves it unset.
template <class Rectangle, class Item>
void SetRect(std::optional<Rectangle>& field, const std::string& name, py::handle value,
             Item (*as)(const std::string&, py::handle)) {
    if (value.is_none()) {
        field.reset();
        return;
    }
    const std::array<Item, 4> r = AsQuad(name, value, as);
    field = Rectangle{r[0], r[1], r[2], r[3]};
}

// Items of a str ("a,b"), or of any iterable of str or enum members.
template <class Enum>
std::set<Enum> AsSet(const std::string& name, py::handle value, const std::function<std::optional<Enum>(const std::string&)>& find,
                     const std::string& known) {
    std::vector<py::object> items;
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            items.push_back(py::str(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    } else if (py::isinstance<py::iterable>(value)) {
        for (py::handle item : value) items.push_back(py::reinterpret_borrow<py::object>(item));
    } else {
        WrongType(name, "a set of names", value);
    }
    std::set<Enum> result;
    for (const py::object& item : items) {
        if (py::isinstance<Enum>(item)) {
            result.insert(item.cast<Enum>());
        } else if (py::isinstance<py::str>(item)) {
            std::string text = item.cast<std::string>();
            const size_t first = text.find_first_not_of(' ');
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
            const std::optional<Enum> found = find(text);
            if (!found) throw py::value_error(name + ": unknown name '" + text + "' (known: " + known + ")");
            result.insert(*found);
        } else {
            WrongType(name + " items", "str", item);
        }
    }
    return result;
}

std::optional<Direction> DirectionFromName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(Direction::Unknown); ++i) {
        const auto d = static_cast<Direction>(i);
        if (name == barcode::DirectionName(d)) return d;
    }
    return std::nullopt;
}

barcode::AddonMode AsAddonMode(const std::string& name, py::handle value) {
    if (!py::isinstance<py::str>(value)) WrongType(name, "a str", value);
    const std::string text = value.cast<std::string>();
    if (text == "ignore") return barcode::AddonMode::Ignore;
    if (text == "read") return barcode::AddonMode::Read;
    if (text == "require") return barcode::AddonMode::Require;
    throw py::value_error(name + ": unknown mode '" + text + "' (known: ignore, read, require)");
}

barcode::MsiCheck AsMsiCheck(const std::string& name, py::handle value) {
    if (!py::isinstance<py::str>(value)) WrongType(name, "a str", value);
    const std::string text = value.cast<std::string>();
    if (const auto check = barcode::MsiCheckFromName(text)) return *check;
    throw py::value_error(name + ": unknown check '" + text + "' (known: any, mod10, mod10mod10, mod11, mod11mod10)");
}

std::string KnownSymbologies() {
    std::string list;
    for (Symbology s : barcode::AllSymbologies()) list += std::string(list.empty() ? "" : ", ") + barcode::SymbologyName(s);
    return list;
}

struct Keyword {
    const char* name;
    std::function<void(Options&, const std::string&, py::handle)> set;
};

#define BOOL_OPTION(field) {#field, [](Options& o, const std::string& n, py::handle v) { o.field = AsBool(n, v); }}
#define INT_OPTION(field) {#field, [](Options& o, const std::string& n, py::handle v) { o.field = AsInt32(n, v); }}

const std::vector<Keyword>& Keywords() {
    static const std::vector<Keyword> table = {
        {"symbologies",
         [](Options& o, const std::string& n, py::handle v) {
             o.symbologies = AsSet<Symbology>(n, v, barcode::SymbologyFromName, KnownSymbologies());
         }},
        BOOL_OPTION(try_harder),
        BOOL_OPTION(multiple),
        BOOL_OPTION(show_check_digit),
        BOOL_OPTION(upce_as_ean13),
        BOOL_OPTION(code39_need_start_stop),
        BOOL_OPTION(code39_full_ascii),
        BOOL_OPTION(codabar_as_printed),
        BOOL_OPTION(allow_duplicates),
        {"addon", [](Options& o, const std::string& n, py::handle v) { o.addon = AsAddonMode(n, v); }},
        {"msi_check", [](Options& o, const std::string& n, py::handle v) { o.msi_check = AsMsiCheck(n, v); }},
        INT_OPTION(min_length),
        INT_OPTION(max_length),
        INT_OPTION(line_jump),
        INT_OPTION(min_occurrence),
        INT_OPTION(pref_occurrence),
        INT_OPTION(skew_tolerance),
        INT_OPTION(quiet_zone),
        INT_OPTION(color_threshold),
        INT_OPTION(noise_reduction),
        BOOL_OPTION(despeckle),
        BOOL_OPTION(oversampling),
        {"directions",
         [](Options& o, const std::string& n, py::handle v) {
             o.directions = AsSet<Direction>(n, v, DirectionFromName,
                                             "left-to-right, top-to-bottom, right-to-left, bottom-to-top");
         }},
        {"scan_rect", [](Options& o, const std::string& n, py::handle v) { SetRect(o.scan_rect, n, v, AsInt32); }},
        {"scan_rect_percent",
         [](Options& o, const std::string& n, py::handle v) { SetRect(o.scan_rect_percent, n, v, AsNumber); }},
        INT_OPTION(page),
        {"max_pixels", [](Options& o, const std::string& n, py::handle v) { o.max_pixels = AsInt(n, v); }},
        INT_OPTION(pdf_dpi),
        {"max_file_bytes", [](Options& o, const std::string& n, py::handle v) { o.max_file_bytes = AsInt(n, v); }},
        INT_OPTION(pdf_page_seconds),
    };
    return table;
}

#undef BOOL_OPTION
#undef INT_OPTION

}  // namespace

int32_t AsInt32(const std::string& name, py::handle value) {
    const int64_t v = AsInt(name, value);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw py::value_error(name + " is " + std::to_string(v) + ", which is far out of range");
    return static_cast<int32_t>(v);
}

barcode::Options OptionsFromKeywords(const py::kwargs& keywords) {
    Options options;
    for (auto item : keywords) {
        const std::string name = item.first.cast<std::string>();
        const Keyword* found = nullptr;
        for (const Keyword& k : Keywords()) {
            if (name == k.name) found = &k;
        }
        if (found == nullptr) throw py::type_error("unexpected keyword argument '" + name + "'");
        found->set(options, name, item.second);
    }
    barcode::Validate(options);
    return options;
}

std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    for (const Keyword& k : Keywords()) names.push_back(k.name);
    return names;
}

}  // namespace barscan_python
