// SPDX-License-Identifier: Apache-2.0
// Scanning of one input with a reader object: the file is decoded once and
// its pages are read one at a time, so that every page is scanned and each
// page's problems are reported on their own.
#include "file_scanner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "scan_rect.h"
#include "text_forms.h"
#include "trace_log.h"

namespace barscan {

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::ArgumentException;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::DecodeOptions;
using VandrelBarcodeLib::Drawing::FrameDimension;

// Every option field, under the same name in ReaderOptions and BarcodeReader.
#define BARSCAN_READER_FIELDS(X)                                                                   \
    X(LineJump) X(MinOccurrence) X(PrefOccurrence) X(MultipleRead) X(NoiseReduction) X(Despeckle) \
    X(QuietZoneSize) X(SkewTolerance) X(PageNo) X(ReadCode39) X(ReadCode128) X(ReadCode25)        \
    X(ReadCode25ni) X(AllowDuplicateValues) X(ReadEAN8) X(ReadEAN13) X(ReadUPCA) X(ReadUPCE)      \
    X(ReadCodabar) X(ReadPatchCodes) X(ShowCheckDigit) X(Code39NeedStartStop) X(UseOverSampling)  \
    X(ScanDirection) X(ConvertUPCEToEAN13) X(MinLength) X(MaxLength) X(ColorThreshold) X(TryHarder)      \
    X(MaxPixels) X(PdfDpi)

// Reads one input at a time into a ScanResult, using a reader that is configured once and reused
// for every input. Scan wraps ScanInput, which decodes the image; ScanPages then selects and reads
// page after page, and CollectResults copies the results out of the reader before the next read.
// Problems carry a page number, with 0 for the input as a whole. Options pass to and from the
// reader through one shared field list, so a new option missing there would silently have no
// effect.
void ApplyOptions(const ReaderOptions& options, BarcodeReader& reader) {
#define BARSCAN_SET(field) reader.field = options.field;
    BARSCAN_READER_FIELDS(BARSCAN_SET)
#undef BARSCAN_SET
}

// The inverse of ApplyOptions, built from the same list so that the two cannot drift apart. It
// gives the library's defaults only when called before any options were applied to the reader.
ReaderOptions ReadOptions(const BarcodeReader& reader) {
    ReaderOptions options;
#define BARSCAN_GET(field) options.field = reader.field;
    BARSCAN_READER_FIELDS(BARSCAN_GET)
#undef BARSCAN_GET
    return options;
}

namespace {

// The image layer's message, without the file name it may start with (the
// report names the file itself).
std::string Reason(const std::string& message, const std::string& name) {
    // For "a.png", the message "a.png: bad header" becomes "bad header". A message shorter than
    // the prefix, or one that begins differently, compares unequal and is returned whole.
    const std::string prefix = name + ": ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

// Keeps a reference to settings, which must therefore outlive the scanner. The trace belongs to
// this reader's engine session, and tracing_ records that there is one to close.
FileScanner::FileScanner(const Settings& settings) : settings_(settings) {
    ApplyOptions(settings.reader, reader_);
    if (!settings.logFile.empty()) {
        SetTraceLog(reader_.EngineSession(), settings.logFile);
        tracing_ = true;
    }
}

// An empty name ends the trace. The reader is still alive here, since members are destroyed after
// the destructor's body.
FileScanner::~FileScanner() {
    if (tracing_) SetTraceLog(reader_.EngineSession(), "");
}

// Asks about trace errors after each input until the first one is found. If writing fails during
// the third input, only that result is marked, and later ones are not checked again.
ScanResult FileScanner::Scan(const Input& input, const std::vector<unsigned char>& stdinBytes) {
    ScanResult result = ScanInput(input, stdinBytes);
    if (tracing_ && !traceFailed_ && TraceWriteFailed(reader_.EngineSession())) {
        traceFailed_ = true;
        result.traceFailed = true;
    }
    return result;
}

// Failures of the types caught below become problems in the result. Any other exception leaves the
// scanner and is turned into a problem by RunBatch, without the barcodes gathered so far.
ScanResult FileScanner::ScanInput(const Input& input, const std::vector<unsigned char>& stdinBytes) {
    ScanResult result;
    result.input = input;
    if (input.kind == Input::Kind::Unreadable) {
        result.problems.push_back({0, input.problem});
        return result;
    }
    // An empty folder is not an error: its result has no pages, no barcodes and no problems.
    if (input.kind == Input::Kind::EmptyFolder) return result;
    const DecodeOptions options{settings_.reader.MaxPixels, settings_.reader.PdfDpi};
    try {
        if (input.kind == Input::Kind::Stdin) {
            Bitmap bitmap = Bitmap::FromMemory(stdinBytes.data(), stdinBytes.size(), options);
            ScanPages(bitmap, result);
        } else {
            // The image layer says only that a file cannot be decoded; the
            // system knows better why a file cannot be opened at all.
            std::FILE* f = std::fopen(input.name.c_str(), "rb");
            // errno has to be read before another call can change it. The file is opened only as a
            // test and closed again, as Bitmap opens it by name itself.
            if (f == nullptr) {
                result.problems.push_back({0, std::strerror(errno)});
                return result;
            }
            std::fclose(f);
            Bitmap bitmap(input.name, options);
            ScanPages(bitmap, result);
        }
    } catch (const ArgumentException& e) {
        // Reached when the image cannot be decoded at all; errors of single pages are caught
        // inside ScanPages and keep their page number.
        result.problems.push_back({0, Reason(e.what(), input.name)});
    } catch (const std::bad_alloc&) {
        result.problems.push_back({0, "out of memory"});
    }
    return result;
}

// Pages are numbered from 1 in settings and results but from 0 in the bitmap. PageNo 2 gives first
// = last = 2 and selects frame 1; PageNo 0 runs through all frames.
void FileScanner::ScanPages(Bitmap& bitmap, ScanResult& result) {
    const int32_t frames = bitmap.GetFrameCount(FrameDimension::Page);
    result.pagesInFile = frames;
    const int32_t only = settings_.reader.PageNo;
    if (only > frames) {
        result.problems.push_back(
            {0, "has no page " + std::to_string(only) + " (" + std::to_string(frames) + " in all)"});
        return;
    }
    const int32_t first = only > 0 ? only : 1;
    const int32_t last = only > 0 ? only : frames;
    for (int32_t page = first; page <= last; ++page) {
        // The try block is inside the loop so that a damaged page costs only itself and the
        // following pages are still read.
        try {
            bitmap.SelectActiveFrame(FrameDimension::Page, page - 1);
            // Must come after the frame is selected, because pages may differ in size and the
            // rectangle is worked out from the current width and height.
            if (settings_.rect) reader_.SetScanRect(ReaderRect(*settings_.rect, bitmap.Width(), bitmap.Height()));
            const int32_t count = reader_.ScanBarCodeFromBitmap(bitmap);
            // A negative count is a status, not a number of results. The page is then left out of
            // result.pages, which can so be smaller than pagesInFile.
            if (count < 0) {
                const std::string why = reader_.LastError();
                result.problems.push_back({page, why.empty() ? "read failed with status " + std::to_string(count) : why});
                continue;
            }
            ++result.pages;
            CollectResults(count, page, result);
        } catch (const ArgumentException& e) {
            result.problems.push_back({page, Reason(e.what(), result.input.name)});
        } catch (const std::bad_alloc&) {
            result.problems.push_back({page, "out of memory"});
        }
    }
}

// The reader numbers its results from 1 and holds those of the latest read, so this has to run
// before the next page is scanned.
void FileScanner::CollectResults(int32_t count, int32_t page, ScanResult& result) {
    for (int32_t n = 1; n <= count; ++n) {
        Barcode b;
        b.page = page;
        b.type = reader_.GetBarStringType(n);
        if (b.type.empty()) break;  // beyond the results the reader kept
        b.text = reader_.GetBarString(n);
        if (settings_.fullAscii && b.type == "CODE39") b.text = barcode::FullAsciiText(b.text);
        b.rect = reader_.GetBarStringPictureRect(n);
        b.direction = reader_.GetBarStringDirection(n);
        result.barcodes.push_back(std::move(b));
    }
}

}  // namespace barscan
