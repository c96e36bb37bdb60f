// SPDX-License-Identifier: Apache-2.0
// The grey-level reader over image files, for tuning: each file is loaded
// through the reader's bitmap layer as 8-bit grey, read with grey::Read, and
// every result printed with its lines, rectangle and the time of the read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "Drawing.h"
#include "grey_reader.h"

namespace {

using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::BitmapData;
using VandrelBarcodeLib::Drawing::ImageLockMode;
using VandrelBarcodeLib::Drawing::PixelFormat;
using VandrelBarcodeLib::Drawing::Rectangle;

// Printable text: bytes outside 0x21..0x7e as \xNN, so a line stays one line.
std::string Escaped(const std::string& text) {
    // The backslash is escaped as well, so a \x in the output can only come from this function. A
    // space counts as outside the range: "A B" becomes A\x20B, and a tab in a text cannot be taken
    // for a field separator.
    std::string out;
    char buf[8];
    // Reading the bytes as unsigned keeps values from 0x80 up positive, so each prints as two hex
    // digits and fits buf.
    for (unsigned char c : text) {
        if (c >= 0x21 && c <= 0x7e && c != '\\') {
            out += static_cast<char>(c);
        } else {
            snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

// Returns the exit code 2, so that main can end with return Usage().
int Usage() {
    fprintf(stderr,
            "usage: grey_scan [--upca] [--no-angles] [--code25ni] [--repeat N] FILE...\n"
            "prints per file: '# FILE ms=TIME results=N' and one line per result:\n"
            "  R<TAB>FILE<TAB>TYPE<TAB>TEXT<TAB>LINES<TAB>LEFT,TOP,RIGHT,BOTTOM<TAB>DIRECTION<TAB>GS1\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    barcode::grey::Options options;
    int repeat = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--upca") {
            options.upca = true;
        } else if (a == "--no-angles") {
            options.angles = false;
        } else if (a == "--code25ni") {
            options.code25ni = true;
        } else if (a == "--repeat" && i + 1 < argc) {
            // A count below 1, or text that atoi reads as 0, becomes 1, which also keeps the
            // division by repeat below valid. A --repeat without a value falls through to the
            // usage message.
            repeat = std::max(1, atoi(argv[++i]));
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is one character long and so passes as a file name.
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return Usage();
    int failures = 0;
    for (const std::string& file : files) {
        // Each file has its own try block, so one that cannot be read is counted and the rest
        // still run.
        try {
            Bitmap bitmap(file);
            const Rectangle rect(0, 0, bitmap.Width(), bitmap.Height());
            BitmapData data = bitmap.LockBits(rect, ImageLockMode::ReadOnly, PixelFormat::Format8bppGray);
            barcode::grey::Plane plane;
            // The plane borrows the locked pixels, so the lock has to last until the final Read
            // has returned.
            plane.pixels = static_cast<const uint8_t*>(data.Scan0);
            plane.width = data.Width;
            plane.height = data.Height;
            plane.stride = data.Stride;
            plane.dpi = bitmap.HorizontalResolution();
            std::vector<barcode::grey::Result> results;
            int32_t status = 0;
            const auto t0 = std::chrono::steady_clock::now();
            // Loading and locking lie outside the timed span; the time printed is the mean over
            // the repeats, and status is that of the last one.
            for (int k = 0; k < repeat; ++k) status = barcode::grey::Read(plane, options, &results);
            const auto t1 = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / repeat;
            bitmap.UnlockBits(data);
            printf("# %s ms=%.2f results=%d\n", file.c_str(), ms, status);
            for (const barcode::grey::Result& r : results)
                printf("R\t%s\t%s\t%s\t%d\t%d,%d,%d,%d\t%d\t%d\n", file.c_str(), r.type.c_str(), Escaped(r.text).c_str(),
                       r.lines, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.direction, r.gs1 ? 1 : 0);
        } catch (const std::exception& e) {
            fprintf(stderr, "grey_scan: %s: %s\n", file.c_str(), e.what());
            // The failure also goes to standard output, so whoever parses it finds a line for this
            // file too.
            printf("# %s error\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
