// SPDX-License-Identifier: Apache-2.0
// The plain C interface between the reader and its PDF module (the library
// that links the PDF renderer and is loaded only when a PDF is opened). No
// C++ type or exception crosses it, so the two sides need no common runtime
// state; errors come back as text in a buffer of the caller.
#ifndef VANDREL_READER_CODECS_PDF_MODULE_H
#define VANDREL_READER_CODECS_PDF_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever a function below changes; a module of another version is
// refused rather than called.
#define BARCODE_PDF_MODULE_VERSION 3u
// The one symbol the module exports.
#define BARCODE_PDF_MODULE_ENTRY "barcode_pdf_module"
// The file name of the module, looked for beside the code that holds the
// reader and in the installed library folder.
#define BARCODE_PDF_MODULE_FILE "libbarcode_pdf.so"

typedef struct BarcodePdfDocument BarcodePdfDocument;

// Takes one rendered page: width x height grey bytes (0 black, 255 white),
// rows top first, stride bytes apart. Returns 0 when it kept the page,
// non-zero when it could not (no memory).
typedef int (*BarcodePdfPageSink)(void* context, int32_t width, int32_t height, const uint8_t* grey,
                                  size_t stride);

typedef struct BarcodePdfModule {
    uint32_t version;  // BARCODE_PDF_MODULE_VERSION of the module
    // Opens a document over size bytes that the caller keeps alive until
    // close. Null on failure, with the reason in error (error_size bytes,
    // terminated).
    BarcodePdfDocument* (*open)(const uint8_t* data, size_t size, char* error, size_t error_size);
    void (*close)(BarcodePdfDocument* document);
    int32_t (*page_count)(const BarcodePdfDocument* document);
    // Width and height in points of the box that rendering draws. Returns 0,
    // or -1 with the reason in error.
    int (*page_size)(const BarcodePdfDocument* document, int32_t index, double* width, double* height,
                     char* error, size_t error_size);
    // Renders page index at dpi and hands it to sink. An image of the page
    // that holds, or is drawn over, more pixels than a bounded multiple of
    // the page's is not drawn: the page fails, saying so. With seconds above
    // 0 the page is rendered in a child process, stopped after that long
    // (the renderer cannot be stopped inside a page), which also keeps a
    // crash of the renderer out of the caller; the child's memory beyond
    // what the process holds is capped at memory bytes (0: sized from the
    // page; below 0, and in sanitizer builds: no cap). Returns 0, or -1 with
    // the reason in error (the sink's refusal gives "out of memory").
    int (*render)(const BarcodePdfDocument* document, int32_t index, int32_t dpi, double seconds, int64_t memory,
                  BarcodePdfPageSink sink, void* context, char* error, size_t error_size);
} BarcodePdfModule;

// The module's table; null when the module cannot serve version (the
// reader's BARCODE_PDF_MODULE_VERSION).
typedef const BarcodePdfModule* (*BarcodePdfModuleEntry)(uint32_t version);

#ifdef __cplusplus
}
#endif

#endif  // VANDREL_READER_CODECS_PDF_MODULE_H
