// SPDX-License-Identifier: Apache-2.0
// Keyword arguments of the Python functions turned into the C++ options
// struct, under the struct's own field names.
#ifndef BARSCAN_PYTHON_KEYWORD_OPTIONS_H
#define BARSCAN_PYTHON_KEYWORD_OPTIONS_H

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "barcode_api.h"

namespace barscan_python {

// Options from keywords, then checked. Raises TypeError for an unknown
// keyword or a value of the wrong type, ValueError for a value out of range
// or an unknown name (barcode::Error InvalidOption for range errors).
barcode::Options OptionsFromKeywords(const pybind11::kwargs& keywords);

// A whole number of 32 bits named name: TypeError for another type (bool
// too), ValueError beyond 32 bits. For arguments of the read functions.
int32_t AsInt32(const std::string& name, pybind11::handle value);

// The keyword names, in the struct's order.
std::vector<std::string> OptionNames();

}  // namespace barscan_python

#endif  // BARSCAN_PYTHON_KEYWORD_OPTIONS_H
