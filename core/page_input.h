// SPDX-License-Identifier: Apache-2.0
// Internal: a page as the two readers take it. The engine gets rows of one
// bit (a set bit white), 8-bit grey or 24-bit blue, green, red; the
// grey-level reader grey samples or the page's bits. Each form is made only
// when a reader asks for it, from the caller's pixels or the decoder's rows.
#ifndef BARCODE_CORE_PAGE_INPUT_H
#define BARCODE_CORE_PAGE_INPUT_H

#include <cstddef>
#include <cstdint>

#include "grey_reader.h"

namespace barcode {
namespace core {

// Rows for the engine, top row first, stride a multiple of 4 bytes.
struct EngineRows {
    uint16_t depth = 0;     // 1, 8 or 24
    const uint8_t* rows = nullptr;
    int32_t stride = 0;
    int16_t photometric = 1;  // 1: a set bit is white; 0: a set bit is black
};

class PageInput {
public:
    virtual ~PageInput() = default;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual float dpi() const = 0;
    // The rows stay valid until the next call of either function. Throw
    // std::bad_alloc when memory runs out.
    virtual EngineRows Engine() = 0;
    virtual grey::Plane Grey() = 0;
};

}  // namespace core
}  // namespace barcode

#endif  // BARCODE_CORE_PAGE_INPUT_H
