// SPDX-License-Identifier: Apache-2.0
// What a bitmap object and a bitmap handle hold: the encoded source for
// decoding further pages, the current page (or why it could not be decoded),
// the buffer of a pixel lock, and the grey rows a decoder made.
#ifndef VANDREL_READER_IMAGE_STATE_H
#define VANDREL_READER_IMAGE_STATE_H

#include <cstdint>
#include <memory>
#include <string>

#include "Drawing.h"
#include "LeptonicaSupport.h"
#include "BufferPool.h"
#include "ImageSource.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

struct ImageState {
    std::shared_ptr<const ImageSource> source;  // null for bitmaps made in memory
    int32_t frameCount = 1;
    int32_t frame = 0;
    PixPtr page;            // null when page frame could not be decoded
    std::string pageError;  // why (a first page of several, at open)
    bool locked = false;
    ByteBuffer lockBuffer;  // kept between locks, and pooled per thread after
    // The page's grey rows as its decoder wrote them, until the first grey
    // lock of the whole page ends (that lock is them) or the page changes.
    GreyCopy grey;
    bool lockIsGrey = false;  // the current lock hands out grey's rows
};

// The current page of an image, for the image layer's own helpers; null
// when the image holds none (disposed, or its page could not be decoded).
struct ImageAccess {
    static Pix* Page(const Image& image) { return image.state_ ? image.state_->page.get() : nullptr; }
};

// The state of an image with a current page. Throws ArgumentException when
// the image has been disposed, or with the reason its current page could not
// be decoded.
ImageState& WithPage(const std::unique_ptr<ImageState>& state);

}  // namespace detail

struct BitmapHandle {
    detail::PixPtr page;
};

}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_IMAGE_STATE_H
