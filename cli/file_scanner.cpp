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
#include "trace_log.h"

namespace barscan {

using VandrelBarcodeLib::BarcodeReader;

// Every option field, under the same name in ReaderOptions and BarcodeReader.
#define BARSCAN_READER_FIELDS(X)                                                                   \
    X(LineJump) X(MinOccurrence) X(PrefOccurrence) X(MultipleRead) X(NoiseReduction) X(Despeckle) \
    X(QuietZoneSize) X(SkewTolerance) X(PageNo) X(ReadCode39) X(ReadCode128) X(ReadCode25)        \
    X(ReadCode25ni) X(AllowDuplicateValues) X(ReadEAN8) X(ReadEAN13) X(ReadUPCA) X(ReadUPCE)      \
    X(ReadCodabar) X(ReadPatchCodes) X(ShowCheckDigit) X(Code39NeedStartStop) X(UseOverSampling)  \
    X(ScanDirection) X(ConvertUPCEToEAN13) X(MinLength) X(MaxLength) X(ColorThreshold) X(TryHarder)      \
    X(MaxPixels) X(PdfDpi)

void ApplyOptions(const ReaderOptions& options, BarcodeReader& reader) {
#define BARSCAN_SET(field) reader.field = options.field;
    BARSCAN_READER_FIELDS(BARSCAN_SET)
#undef BARSCAN_SET
}

ReaderOptions ReadOptions(const BarcodeReader& reader) {
    ReaderOptions options;
#define BARSCAN_GET(field) options.field = reader.field;
    BARSCAN_READER_FIELDS(BARSCAN_GET)
#undef BARSCAN_GET
    return options;
}

barcode::Options CoreOptions(const Settings& settings) {
    const ReaderOptions& r = settings.reader;
    barcode::Options o;
    using barcode::Symbology;
    o.symbologies.clear();
    const std::pair<int32_t, Symbology> kinds[] = {
        {r.ReadCode39, Symbology::Code39}, {r.ReadCode128, Symbology::Code128}, {r.ReadCode25, Symbology::Code25},
        {r.ReadCode25ni, Symbology::Code25NI}, {r.ReadEAN8, Symbology::EAN8}, {r.ReadEAN13, Symbology::EAN13},
        {r.ReadUPCA, Symbology::UPCA}, {r.ReadUPCE, Symbology::UPCE}, {r.ReadCodabar, Symbology::Codabar},
        {r.ReadPatchCodes, Symbology::Patch}};
    for (const auto& [field, symbology] : kinds) {
        if (field != 0) o.symbologies.insert(symbology);
    }
    o.try_harder = r.TryHarder != 0;
    o.multiple = r.MultipleRead != 0;
    o.show_check_digit = r.ShowCheckDigit != 0;
    o.upce_as_ean13 = r.ConvertUPCEToEAN13 != 0;
    o.code39_need_start_stop = r.Code39NeedStartStop != 0;
    o.code39_full_ascii = settings.fullAscii;
    o.allow_duplicates = r.AllowDuplicateValues != 0;
    o.min_length = r.MinLength;
    o.max_length = r.MaxLength;
    o.line_jump = r.LineJump;
    o.min_occurrence = r.MinOccurrence;
    o.pref_occurrence = r.PrefOccurrence;
    o.skew_tolerance = r.SkewTolerance;
    o.quiet_zone = r.QuietZoneSize;
    o.color_threshold = r.ColorThreshold;
    o.noise_reduction = r.NoiseReduction;
    o.despeckle = r.Despeckle != 0;
    o.oversampling = r.UseOverSampling != 0;
    o.directions.clear();
    const std::pair<int32_t, barcode::Direction> bits[] = {{1, barcode::Direction::LeftToRight},
                                                           {2, barcode::Direction::TopToBottom},
                                                           {4, barcode::Direction::RightToLeft},
                                                           {8, barcode::Direction::BottomToTop}};
    for (const auto& [bit, direction] : bits) {
        if ((r.ScanDirection & bit) != 0) o.directions.insert(direction);
    }
    if (settings.rect) {
        const ScanRect& rect = *settings.rect;
        if (rect.percent) {
            o.scan_rect_percent = barcode::PercentRect{rect.x, rect.y, rect.width, rect.height};
        } else {
            o.scan_rect = barcode::Rect{static_cast<int32_t>(rect.x), static_cast<int32_t>(rect.y),
                                        static_cast<int32_t>(rect.width), static_cast<int32_t>(rect.height)};
        }
    }
    o.page = r.PageNo;
    o.max_pixels = r.MaxPixels;
    o.pdf_dpi = r.PdfDpi;
    return o;
}

namespace {

// The image layer's message, without the file name it may start with (the
// report names the file itself).
std::string Reason(const std::string& message, const std::string& name) {
    const std::string prefix = name + ": ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

int32_t DirectionBit(barcode::Direction direction) {
    switch (direction) {
        case barcode::Direction::LeftToRight: return 1;
        case barcode::Direction::TopToBottom: return 2;
        case barcode::Direction::RightToLeft: return 4;
        case barcode::Direction::BottomToTop: return 8;
        default: return 0;
    }
}

}  // namespace

FileScanner::FileScanner(const Settings& settings) : settings_(settings), scanner_(CoreOptions(settings)) {
    if (!settings.logFile.empty()) {
        SetTraceLog(scanner_.EngineSession(), settings.logFile);
        tracing_ = true;
    }
}

FileScanner::~FileScanner() {
    if (tracing_) SetTraceLog(scanner_.EngineSession(), "");
}

ScanResult FileScanner::Scan(const Input& input, const std::vector<unsigned char>& stdinBytes) {
    ScanResult result = ScanInput(input, stdinBytes);
    if (tracing_ && !traceFailed_ && TraceWriteFailed(scanner_.EngineSession())) {
        traceFailed_ = true;
        result.traceFailed = true;
    }
    return result;
}

ScanResult FileScanner::ScanInput(const Input& input, const std::vector<unsigned char>& stdinBytes) {
    ScanResult result;
    result.input = input;
    if (input.kind == Input::Kind::Unreadable) {
        result.problems.push_back({0, input.problem});
        return result;
    }
    if (input.kind == Input::Kind::EmptyFolder) return result;
    try {
        barcode::core::FilePages pages =
            input.kind == Input::Kind::Stdin
                ? barcode::core::FilePages::FromMemory(stdinBytes.data(), stdinBytes.size(), scanner_.options())
                : barcode::core::FilePages::Open(input.name, scanner_.options());
        result.pagesInFile = pages.count();
        const barcode::Results found = barcode::core::ReadAllPages(pages, scanner_);
        for (const barcode::PageError& e : found.page_errors)
            result.problems.push_back({e.page, Reason(e.message, input.name)});
        // Pages read: those visited (every page, or the one asked for, or up
        // to the first with a barcode) but for those that failed.
        std::vector<int32_t> visited;
        for (const barcode::Result& r : found) {
            Barcode b;
            b.page = r.page;
            b.type = r.type;
            b.text = r.raw;
            b.rect = VandrelBarcodeLib::Drawing::Rectangle(r.rect.x, r.rect.y, r.rect.width, r.rect.height);
            b.direction = DirectionBit(r.direction);
            result.barcodes.push_back(std::move(b));
        }
        const int32_t only = scanner_.options().page;
        int32_t last = only > 0 ? only : result.pagesInFile;
        if (!scanner_.options().multiple && !found.empty()) last = found.back().page;
        const int32_t first = only > 0 ? only : 1;
        result.pages = last - first + 1 - static_cast<int32_t>(found.page_errors.size());
    } catch (const barcode::Error& e) {
        result.problems.push_back({0, Reason(e.what(), input.name)});
    } catch (const std::bad_alloc&) {
        result.problems.push_back({0, "out of memory"});
    }
    return result;
}

}  // namespace barscan
