// SPDX-License-Identifier: Apache-2.0
// The reader class's option fields as the scanning core's options: the one
// place where the fields are mapped onto the core's settings.
#ifndef VANDREL_READER_CORE_OPTIONS_H
#define VANDREL_READER_CORE_OPTIONS_H

#include "BarcodeReader.h"
#include "barcode_types.h"

namespace VandrelBarcodeLib {

// The fields as the engine sees them (16-bit fields cut to their low 16
// bits, LineJump whole), unchecked: values the core would refuse are passed
// as they are. Code 39 texts are kept as read, as the class reports them.
barcode::Options CoreOptions(const BarcodeReader& reader);

}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_CORE_OPTIONS_H
