// SPDX-License-Identifier: Apache-2.0
// The one-call entry point: read every barcode of a pixel buffer, an image
// file (every page) or an encoded file in memory, with a plain options struct
// whose values are checked, and get the results as values.
#ifndef BARCODE_API_BARCODE_API_H
#define BARCODE_API_BARCODE_API_H

#include <cstddef>
#include <string>

#include "barcode_types.h"

namespace barcode {

// Reads a pixel buffer (page 1). Throws Error: InvalidOption (also for a
// page above 1); InvalidImage
// for null data, width or height below 1 or above 1 << 24, a stride smaller
// than one row, a dpi outside 1 to 65535, or more pixels than max_pixels;
// OutOfMemory; ReadFailed.
Results ReadBarcodes(const ImageView& image, const Options& options = Options());

// Reads every page of an image file (TIFF, PNG, JPEG, GIF, BMP, PNM, WebP,
// and PDF where the build reads it). Results come page by page. A page that
// cannot be decoded or read, or has more than max_pixels, is named in
// page_errors and the other pages are still read. Throws Error:
// InvalidOption; FileNotFound; Unreadable for a file that cannot be decoded
// at all, and when no page of it could be read (the message names the first
// page's problem); OutOfMemory.
Results ReadFile(const std::string& path, const Options& options = Options());

// Reads every page of an image file held in memory; as ReadFile (Unreadable
// also for empty data).
Results ReadMemory(const void* data, std::size_t size, const Options& options = Options());

}  // namespace barcode

#endif  // BARCODE_API_BARCODE_API_H
