// SPDX-License-Identifier: Apache-2.0
// Finding and loading the PDF module the first time a PDF is opened, so that
// a process that reads no PDF never maps the renderer's libraries.
#ifndef VANDREL_READER_CODECS_PDF_MODULE_LOADER_H
#define VANDREL_READER_CODECS_PDF_MODULE_LOADER_H

#include "PdfModule.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

// The module's table, loaded once per process (safe from any thread) and
// kept loaded. Looked for as the file BARCODE_PDF_MODULE names when that is
// set, else beside the executable or library that holds the reader, in the
// library folder of an installed tree relative to it, and in the library
// folder the build installs to. Throws ArgumentException ("PDF support is
// not installed: why") when none can be loaded; every later call throws the
// same.
const BarcodePdfModule& PdfModule();

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CODECS_PDF_MODULE_LOADER_H
