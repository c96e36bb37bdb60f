// SPDX-License-Identifier: Apache-2.0
// The _barscan extension: the C++ entry point's enums, results and read
// functions for Python, with the interpreter's lock released while reading
// so that threads read at the same time.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <sstream>
#include <type_traits>

#include <barcode/barcode_version.h>

#include "barcode_api.h"
#include "keyword_options.h"
#include "scanner.h"

namespace py = pybind11;
using barcode::Direction;
using barcode::PixelFormat;
using barcode::Result;
using barcode::Symbology;

namespace {

// The package's Results (a list of Barcode with page_errors) and PageError,
// defined in Python so that they behave as a list and a named tuple do.
struct ResultTypes {
    py::object results;
    py::object pageError;
};

// Set once when the module is imported, before any read, and never freed:
// the interpreter may be gone when static objects are destroyed.
const ResultTypes* resultTypes = nullptr;

py::object ToResults(barcode::Results&& results) {
    const ResultTypes& types = *resultTypes;
    py::list barcodes;
    for (Result& r : results) barcodes.append(py::cast(std::move(r)));
    py::list pageErrors;
    for (const barcode::PageError& e : results.page_errors) pageErrors.append(types.pageError(e.page, e.message));
    py::list pageWarnings;
    for (const barcode::PageError& w : results.page_warnings) pageWarnings.append(types.pageError(w.page, w.message));
    return types.results(barcodes, pageErrors, pageWarnings);
}

py::tuple ReaderNames(uint32_t readers) {
    py::list names;
    if (readers & barcode::kEngine) names.append("engine");
    if (readers & barcode::kGreyLevel) names.append("grey");
    return py::tuple(names);
}

// Every field of a result, in one order. Equality, hashing and pickling go
// through it, so a field added to Result is added here alone.
template <class R, class Visit>
void VisitFields(R& r, Visit&& visit) {
    visit(r.symbology), visit(r.type), visit(r.text), visit(r.raw);
    visit(r.rect.x), visit(r.rect.y), visit(r.rect.width), visit(r.rect.height);
    visit(r.direction), visit(r.page), visit(r.lines), visit(r.engine_lines), visit(r.grey_lines), visit(r.readers);
    visit(r.addon), visit(r.identifier), visit(r.gs1), visit(r.msi_check);
}

// The fields as a tuple of ints and bytes (texts as their bytes, so that raw
// keeps every byte): the result's value for ==, hash() and pickle.
py::tuple State(const Result& r) {
    py::list fields;
    VisitFields(r, [&fields](const auto& field) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::string>) {
            fields.append(py::bytes(field));
        } else if constexpr (std::is_enum_v<T>) {
            fields.append(static_cast<int64_t>(field));
        } else {
            fields.append(field);
        }
    });
    return py::tuple(fields);
}

Result FromState(const py::tuple& state) {
    Result r;
    size_t count = 0;
    VisitFields(r, [&count](const auto&) { ++count; });
    if (state.size() != count) throw std::runtime_error("not the state of a Barcode of this version");
    size_t i = 0;
    VisitFields(r, [&state, &i](auto& field) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_enum_v<T>) {
            field = static_cast<T>(state[i++].cast<int64_t>());
        } else {
            field = state[i++].cast<T>();
        }
    });
    return r;
}

std::string Repr(const Result& r) {
    std::ostringstream out;
    out << "Barcode(" << r.type << ", " << std::string(py::repr(py::str(r.text))) << ", page=" << r.page << ", rect=("
        << r.rect.x << ", " << r.rect.y << ", " << r.rect.width << ", " << r.rect.height << "), "
        << barcode::DirectionName(r.direction) << ", lines=" << r.lines << ", readers="
        << std::string(py::repr(ReaderNames(r.readers))) << ")";
    return out.str();
}

int ChannelsOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::Grey8: return 1;
        case PixelFormat::Rgb24:
        case PixelFormat::Bgr24: return 3;
        case PixelFormat::Rgba32:
        case PixelFormat::Bgra32: return 4;
        case PixelFormat::Bits1SetBlack:
        case PixelFormat::Bits1SetWhite: return 0;
    }
    return -1;
}

// A view over a uint8 array of rows: (height, width) for grey, (height,
// width, channels) for colour, (height, row bytes) of packed bits with the
// pixel width given. Within a row the bytes must follow each other; rows
// may be anywhere (padded, reversed).
barcode::ImageView ViewOf(const py::array& array, PixelFormat format, int64_t bitWidth, int32_t dpi) {
    if (!py::isinstance<py::array_t<uint8_t>>(array) || array.itemsize() != 1)
        throw py::type_error("pixels must be a uint8 array, not " + std::string(py::str(array.dtype())));
    const int channels = ChannelsOf(format);
    const py::ssize_t ndim = array.ndim();
    const bool colour = channels > 1;
    if (ndim != (colour ? 3 : 2) || (colour && array.shape(2) != channels))
        throw py::value_error("pixels of this format must be an array of shape (height, width" +
                              std::string(colour ? ", " + std::to_string(channels) : "") + "), got " +
                              std::to_string(ndim) + " dimensions");
    // An empty array's strides say nothing of its layout.
    if (array.size() == 0) {
        std::string shape;
        for (py::ssize_t i = 0; i < ndim; ++i) shape += (i > 0 ? ", " : "") + std::to_string(array.shape(i));
        throw py::value_error("the image is empty (shape (" + shape + "))");
    }
    if ((colour && (array.strides(1) != channels || array.strides(2) != 1)) || (!colour && array.strides(1) != 1))
        throw py::value_error("the bytes of a row must follow each other (make the array C-contiguous)");
    barcode::ImageView view;
    view.data = array.data();
    view.height = array.shape(0) > INT32_MAX ? INT32_MAX : static_cast<int32_t>(array.shape(0));
    const int64_t columns = array.shape(1);
    int64_t width = columns;
    if (channels == 0) {
        if (bitWidth < 1 || (bitWidth + 7) / 8 > columns)
            throw py::value_error("the width of a one-bit image must be from 1 to 8 times its row bytes (" +
                                  std::to_string(columns) + ")");
        width = bitWidth;
    }
    view.width = width > INT32_MAX ? INT32_MAX : static_cast<int32_t>(width);
    view.stride = array.strides(0);
    view.format = format;
    view.dpi = dpi;
    return view;
}

void TranslateError(const barcode::Error& e, const py::object& readError) {
    switch (e.kind()) {
        case barcode::Error::Kind::InvalidOption:
        case barcode::Error::Kind::InvalidImage: PyErr_SetString(PyExc_ValueError, e.what()); return;
        case barcode::Error::Kind::FileNotFound: PyErr_SetString(PyExc_FileNotFoundError, e.what()); return;
        case barcode::Error::Kind::OutOfMemory: PyErr_SetString(PyExc_MemoryError, e.what()); return;
        case barcode::Error::Kind::Unreadable:
        case barcode::Error::Kind::ReadFailed: break;
    }
    PyErr_SetString(readError.ptr(), e.what());
}

}  // namespace

PYBIND11_MODULE(_barscan, m) {
    m.doc() = "Reads one-dimensional barcodes from images (the compiled part of the barscan package).";

    static py::object readError = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc("barscan.ReadError",
                                  "A file or buffer could not be read: it is no image, or none of its pages could be read.\n"
                                  "(A page that fails while others read is in the results' page_errors.)",
                                  PyExc_RuntimeError, nullptr));
    m.attr("ReadError") = readError;

    const py::module_ results = py::module_::import("barscan._results");
    resultTypes = new ResultTypes{results.attr("Results"), results.attr("PageError")};
    m.attr("Results") = resultTypes->results;
    m.attr("PageError") = resultTypes->pageError;
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const barcode::Error& e) {
            TranslateError(e, readError);
        }
    });

    py::enum_<Symbology> symbology(m, "Symbology", "Barcode symbologies; the name of a member is the result's type.");
    for (Symbology s : barcode::AllSymbologies()) symbology.value(barcode::SymbologyName(s), s);
    symbology.value("UNKNOWN", Symbology::Unknown);

    py::enum_<Direction>(m, "Direction", "The direction in which a symbol was read, in picture terms.")
        .value("LEFT_TO_RIGHT", Direction::LeftToRight)
        .value("TOP_TO_BOTTOM", Direction::TopToBottom)
        .value("RIGHT_TO_LEFT", Direction::RightToLeft)
        .value("BOTTOM_TO_TOP", Direction::BottomToTop)
        .value("UNKNOWN", Direction::Unknown);

    py::enum_<PixelFormat>(m, "PixelFormat", "Layouts of raw pixel rows.")
        .value("GREY8", PixelFormat::Grey8)
        .value("RGB24", PixelFormat::Rgb24)
        .value("BGR24", PixelFormat::Bgr24)
        .value("RGBA32", PixelFormat::Rgba32)
        .value("BGRA32", PixelFormat::Bgra32)
        .value("BITS1_SET_BLACK", PixelFormat::Bits1SetBlack)
        .value("BITS1_SET_WHITE", PixelFormat::Bits1SetWhite);

    py::class_<Result>(m, "Barcode", "One barcode found on a page.")
        .def_property_readonly("symbology", [](const Result& r) { return r.symbology; })
        .def_property_readonly("type", [](const Result& r) { return r.type; }, "Type name, e.g. 'EAN13'.")
        .def_property_readonly("text", [](const Result& r) { return r.text; },
                               "Decoded text (the bytes read as ISO 8859-1).")
        // bytes of the string's size: NUL and every control character kept.
        .def_property_readonly("raw", [](const Result& r) { return py::bytes(r.raw.data(), r.raw.size()); },
                               "Decoded bytes, every NUL and control character kept.")
        .def_property_readonly("identifier", [](const Result& r) { return r.identifier; },
                               "AIM symbology identifier, e.g. ']C1' for GS1-128; '' for patch codes and pharmacode.")
        .def_property_readonly("gs1", [](const Result& r) { return r.gs1; },
                               "GS1 human-readable form, e.g. '(01)09501101530003(10)AB12'; '' for other symbols.")
        .def_property_readonly(
            "msi_check",
            [](const Result& r) -> py::object {
                if (r.msi_check == barcode::MsiCheck::Any) return py::none();
                return py::str(barcode::MsiCheckName(r.msi_check));
            },
            "An MSI's check digits, verified and removed: 'mod10', 'mod10mod10', 'mod11' or 'mod11mod10' "
            "(with msi_check 'any', the first that fitted); None for other symbols.")
        .def_property_readonly("rect", [](const Result& r) { return py::make_tuple(r.rect.x, r.rect.y, r.rect.width, r.rect.height); },
                               "(x, y, width, height), origin top-left, y downwards.")
        .def_property_readonly("x", [](const Result& r) { return r.rect.x; })
        .def_property_readonly("y", [](const Result& r) { return r.rect.y; })
        .def_property_readonly("width", [](const Result& r) { return r.rect.width; })
        .def_property_readonly("height", [](const Result& r) { return r.rect.height; })
        .def_property_readonly("direction", [](const Result& r) { return r.direction; })
        .def_property_readonly("direction_name", [](const Result& r) { return std::string(barcode::DirectionName(r.direction)); },
                               "'left-to-right', 'top-to-bottom', 'right-to-left' or 'bottom-to-top'.")
        .def_property_readonly("page", [](const Result& r) { return r.page; }, "Page number from 1.")
        .def_property_readonly("lines", [](const Result& r) { return r.lines; },
                               "Agreeing reads merged into the result, 0 when not known.")
        .def_property_readonly("engine_lines", [](const Result& r) { return r.engine_lines; },
                               "The black-and-white engine's agreeing reads, 0 when it did not find the symbol.")
        .def_property_readonly("grey_lines", [](const Result& r) { return r.grey_lines; },
                               "The grey-level reader's agreeing lines, 0 when it did not find the symbol.")
        .def_property_readonly("addon", [](const Result& r) { return r.addon; },
                               "Digits of the EAN-2 or EAN-5 add-on read with an EAN/UPC symbol (text then ends "
                               "with them); '' without one.")
        .def_property_readonly("readers", [](const Result& r) { return ReaderNames(r.readers); },
                               "The readers that found the symbol: a tuple of 'engine' and 'grey'.")
        .def("__repr__", &Repr)
        .def("__eq__",
             [](const Result& a, const py::object& b) -> py::object {
                 if (!py::isinstance<Result>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 return py::bool_(State(a).equal(State(b.cast<const Result&>())));
             })
        .def("__hash__", [](const Result& r) { return py::hash(State(r)); })
        .def(py::pickle(&State, &FromState));
    m.attr("__version__") = BARCODE_VERSION_STRING;

    m.def(
        "read_pixels",
        [](const py::array& pixels, PixelFormat format, const py::object& width, const py::object& dpi,
           const py::kwargs& keywords) {
            const barcode::Options options = barscan_python::OptionsFromKeywords(keywords);
            // Taken as objects, so that a number beyond 32 bits is a ValueError naming it.
            const barcode::ImageView view = ViewOf(pixels, format, barscan_python::AsInt32("width", width),
                                                   barscan_python::AsInt32("dpi", dpi));
            barcode::Results results;
            {
                py::gil_scoped_release release;
                results = barcode::ReadBarcodes(view, options);
            }
            return ToResults(std::move(results));
        },
        py::arg("pixels"), py::arg("format"), py::arg("width") = 0, py::arg("dpi") = 96,
        "Reads a uint8 array of pixel rows in the given format (width: pixels of a one-bit row) as page 1.\n"
        "Returns Results (a list of Barcode; page_errors stays empty: a failed read raises).");

    m.def(
        "read_file",
        [](const std::string& path, const py::kwargs& keywords) {
            const barcode::Options options = barscan_python::OptionsFromKeywords(keywords);
            barcode::Results results;
            {
                py::gil_scoped_release release;
                results = barcode::ReadFile(path, options);
            }
            return ToResults(std::move(results));
        },
        py::arg("path"),
        "Reads every page of an image file (only page n with page=n). Returns Results: a list of Barcode\n"
        "in page order, with page_errors naming the pages that could not be read. Raises ReadError when no\n"
        "page could be read.");

    // The page loop without read_file's rule that a file of which no page
    // could be read is an error: every failed page stays a page error, as
    // barscan reports them. The page count tells the batches' rows whether
    // any page was read. For the batches only.
    m.def(
        "_read_file_pages",
        [](const std::string& path, const py::kwargs& keywords) {
            const barcode::Options options = barscan_python::OptionsFromKeywords(keywords);
            barcode::Results results;
            int32_t count = 0;
            {
                py::gil_scoped_release release;
                barcode::core::Scanner scanner(options);
                barcode::core::FilePages pages = barcode::core::FilePages::Open(path, options);
                count = pages.count();
                results = barcode::core::ReadAllPages(pages, scanner);
            }
            return py::make_tuple(ToResults(std::move(results)), count);
        },
        py::arg("path"),
        "Reads an image file as read_file does and returns (Results, pages in the file); a page that could\n"
        "not be read is a page error even when no page could. Raises only for a file that cannot be opened\n"
        "or decoded, or that has fewer pages than the page asked for.");

    m.def(
        "read_memory",
        [](const py::bytes& data, const py::kwargs& keywords) {
            const barcode::Options options = barscan_python::OptionsFromKeywords(keywords);
            char* bytes = nullptr;
            py::ssize_t size = 0;
            if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0) throw py::error_already_set();
            barcode::Results results;
            {
                // bytes objects cannot change, so the pointer stays good.
                py::gil_scoped_release release;
                results = barcode::ReadMemory(bytes, static_cast<size_t>(size), options);
            }
            return ToResults(std::move(results));
        },
        py::arg("data"), "Reads every page of an image file held in bytes; as read_file.");

    m.def(
        "check_options", [](const py::kwargs& keywords) { barscan_python::OptionsFromKeywords(keywords); },
        "Raises TypeError or ValueError as a read would for these keyword options.");

    m.def("option_names", &barscan_python::OptionNames, "The keyword options the read functions take.");
    m.attr("_DEFAULT_MAX_FILE_BYTES") = barcode::Options().max_file_bytes;
}
