// SPDX-License-Identifier: Apache-2.0
// One page through both readers and their merge, and the page loop over a
// decoded file: a page that cannot be read gives its error and the others
// are still read.
#include "scanner.h"

#include <cstring>
#include <new>

#include "Drawing.h"
#include "barcode_engine.h"
#include "bitmap_input.h"
#include "engine_pass.h"
#include "grey_pass.h"
#include "exact_text.h"
#include "guards.h"
#include "gs1_form.h"
#include "identifiers.h"
#include "impulse_noise.h"
#include "merge.h"
#include "symbology/codabar.h"
#include "symbology/code32.h"
#include "symbology/code39_full_ascii.h"
#include "text_forms.h"
#include "view_input.h"

namespace barcode {
namespace core {

namespace Drawing = VandrelBarcodeLib::Drawing;

namespace {

Error OutOfMemory(const std::string& what = "out of memory") { return Error(Error::Kind::OutOfMemory, what); }

// The image layer's reason for a page, without the page's number it may
// start with ("page 2 cannot be decoded: ..."): a page error carries it.
std::string PageReason(const std::string& message, int32_t page) {
    const std::string prefix = "page " + std::to_string(page) + " ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

// The exact texts of engine Code 128 symbols, then the guards against false
// reads.
std::vector<Result> Checked(std::vector<Result> results, const grey::Plane& plane, const Options& options) {
    for (Result& r : results) {
        if (MayBeLossyCode128(r)) ReadExactText(plane, options, &r);
    }
    return GuardResults(std::move(results), plane);
}

// The grey-level pass where it is needed, the merge, and the checks.
std::vector<Result> ReadAndGuard(const Options& options, PageInput& input, const std::optional<EngineRect>& rect,
                                 std::vector<Result> engine, bool addons) {
    // A page of impulse noise is read by grey levels, and checked, without it.
    std::vector<uint8_t> cleaned;
    const grey::Plane plane = grey::WithoutImpulseNoise(input.Grey(), &cleaned);
    // Stopping at the first result, the grey-level pass is needed only when
    // the engine's results do not pass the guards by themselves, or when an
    // EAN/UPC symbol the engine found may have an add-on.
    if (!options.multiple && !engine.empty() && !addons) {
        std::vector<Result> alone = Checked(engine, plane, options);
        if (alone.size() == engine.size()) return alone;
    }
    std::vector<Result> grey;
    ReadWithGreyLevels(plane, options, rect, &grey);
    if (options.allow_duplicates) engine = SplitOverStackedSymbols(std::move(engine), grey, plane);
    return JoinReadsOfOneSymbol(
        Checked(MergeReads(std::move(engine), std::move(grey), options.allow_duplicates), plane, options), plane);
}

// With Code 32 asked for, a Code 39 whose text is a valid Code 32 is
// reported as one, its text the pharmacy code as printed; with Code 39
// itself not asked for, the other Code 39 symbols, read for Code 32's sake,
// are dropped.
void RenameCode32(const std::set<Symbology>& symbologies, std::vector<Result>* results) {
    if (symbologies.count(Symbology::Code32) == 0) return;
    const bool code39 = symbologies.count(Symbology::Code39) != 0;
    std::vector<Result> kept;
    for (Result& r : *results) {
        if (r.symbology == Symbology::Code39) {
            if (std::optional<std::string> code32 = symbology::Code32FromCode39(r.raw)) {
                r.symbology = Symbology::Code32;
                r.type = SymbologyName(Symbology::Code32);
                r.raw = std::move(*code32);
            } else if (!code39) {
                continue;
            }
        }
        kept.push_back(std::move(r));
    }
    *results = std::move(kept);
}

}  // namespace

Scanner::Scanner(const Options& options) : options_(options), session_(nullptr) {
    Validate(options_);
    session_ = KZCreateBarCodeSession();
    if (session_ == nullptr) throw std::bad_alloc();
}

Scanner::~Scanner() { KZFreeBarCodeSession(session_); }

PageOutcome Scanner::ScanView(const ImageView& view, int32_t page) {
    ViewInput input(view, options_.max_pixels);
    return ScanPage(input, page);
}

PageOutcome Scanner::ScanPage(PageInput& input, int32_t page) {
    PageOutcome outcome;
    outcome.page = page;
    const int32_t width = input.width();
    const int32_t height = input.height();
    bool outside = false;
    const std::optional<EngineRect> rect = PageRect(options_, width, height, &outside);
    if (outside) {
        outcome.warning = "the scan rectangle lies outside the page of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels (it starts at " + std::to_string(rect->left) + ", " +
                          std::to_string(height - rect->bottom) + "); nothing was read";
        return outcome;
    }

    std::vector<Result> engine;
    std::optional<Error> engineError;
    if (width > kEngineMaxSide || height > kEngineMaxSide) {
        if (!options_.try_harder) {
            engineError = Error(Error::Kind::ReadFailed,
                                "page of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels: the engine reads at most " + std::to_string(kEngineMaxSide) +
                                    " pixels a side (try_harder reads it with the grey-level reader)");
        }
    } else {
        try {
            SetEngineOptions(session_, options_, rect);
            std::string why;
            const int32_t status = ReadWithEngine(session_, input, &engine, &why);
            if (status == -4) engineError = OutOfMemory(why);
            else if (status < 0) engineError = Error(Error::Kind::ReadFailed, why);
        } catch (const std::bad_alloc&) {
            engineError = OutOfMemory();
        }
    }

    // Add-ons are read by the grey-level reader alone: an EAN/UPC symbol the
    // engine found needs its pass even when one result would do.
    bool eanRead = false;
    for (const Result& r : engine) eanRead = eanRead || IsEanUpc(r.symbology);
    const bool addons = options_.addon != AddonMode::Ignore && eanRead;
    std::vector<Result> merged;
    if (options_.try_harder) {
        try {
            merged = ReadAndGuard(options_, input, rect, std::move(engine), addons);
        } catch (const std::bad_alloc&) {
            // The page says what was not read; nothing unchecked is reported.
            merged.clear();
            outcome.error = OutOfMemory("grey-level pass: out of memory");
        }
        // A page one reader read is no failure of the other.
        if (!merged.empty()) engineError.reset();
    } else {
        merged = std::move(engine);
    }
    if (engineError && !outcome.error) outcome.error = engineError;
    if (options_.addon == AddonMode::Require) KeepAddonSymbols(&merged);
    RenameCode32(options_.symbologies, &merged);

    IdentifierFacts facts;
    facts.non_interleaved_only =
        options_.symbologies.count(Symbology::Code25NI) != 0 && options_.symbologies.count(Symbology::Code25) == 0;
    for (Result& r : merged) {
        facts.full_ascii_converted = false;
        if (options_.code39_full_ascii && r.symbology == Symbology::Code39) {
            std::string ascii = symbology::FullAsciiOrSame(r.raw);
            facts.full_ascii_converted = ascii != r.raw;
            r.raw = std::move(ascii);
        }
        if (options_.codabar_as_printed && r.symbology == Symbology::Codabar) r.raw = symbology::CodabarAsPrinted(r.raw);
        r.text = Latin1ToUtf8(r.raw);
        r.page = page;
        r.identifier = SymbologyIdentifier(r, facts);
        r.gs1 = Gs1Form(r);
    }
    outcome.barcodes = std::move(merged);
    return outcome;
}

struct FilePages::State {
    explicit State(Drawing::Bitmap b) : bitmap(std::move(b)) {}
    Drawing::Bitmap bitmap;
    int64_t maxPixels = 0;
};

FilePages::FilePages(std::unique_ptr<State> state) : state_(std::move(state)) {}
FilePages::FilePages(FilePages&&) noexcept = default;
FilePages& FilePages::operator=(FilePages&&) noexcept = default;
FilePages::~FilePages() = default;

namespace {

Drawing::DecodeOptions DecodeOf(const Options& options) {
    Drawing::DecodeOptions decode;
    decode.MaxPixels = options.max_pixels;
    decode.PdfDpi = options.pdf_dpi;
    decode.MaxFileBytes = options.max_file_bytes;
    decode.PdfPageSeconds = options.pdf_page_seconds;
    return decode;
}

template <class Open>
FilePages::State* OpenState(const Options& options, Open open) {
    Validate(options);
    try {
        auto* state = new FilePages::State(open(DecodeOf(options)));
        state->maxPixels = options.max_pixels;
        return state;
    } catch (const Drawing::FileOpenException& e) {
        // The system's reason says best why a file cannot be opened.
        throw Error(Error::Kind::FileNotFound, std::strerror(e.SystemError()));
    } catch (const Drawing::ArgumentException& e) {
        throw Error(Error::Kind::Unreadable, e.what());
    } catch (const std::bad_alloc&) {
        throw OutOfMemory();
    }
}

}  // namespace

FilePages FilePages::Open(const std::string& path, const Options& options) {
    // The system would take the path only up to a NUL, and open another file.
    const size_t nul = path.find('\0');
    if (nul != std::string::npos)
        throw Error(Error::Kind::InvalidOption, "the path holds a NUL byte (at " + std::to_string(nul) + ")");
    try {
        return FilePages(std::unique_ptr<State>(
            OpenState(options, [&path](const Drawing::DecodeOptions& decode) { return Drawing::Bitmap(path, decode); })));
    } catch (const Error& e) {
        // The system's reason alone does not say which file.
        if (e.kind() == Error::Kind::FileNotFound) throw Error(e.kind(), path + ": " + e.what());
        throw;
    }
}

FilePages FilePages::FromMemory(const void* data, std::size_t size, const Options& options) {
    return FilePages(std::unique_ptr<State>(OpenState(options, [data, size](const Drawing::DecodeOptions& decode) {
        return Drawing::Bitmap::FromMemory(data, size, decode);
    })));
}

int32_t FilePages::count() const { return state_->bitmap.GetFrameCount(Drawing::FrameDimension::Page); }

PageOutcome FilePages::Read(int32_t page, Scanner& scanner) {
    PageOutcome outcome;
    outcome.page = page;
    Drawing::Bitmap& bitmap = state_->bitmap;
    try {
        bitmap.SelectActiveFrame(Drawing::FrameDimension::Page, page - 1);
        // The image layer refuses big pages from their headers where it can;
        // this holds the limit for every format.
        const int64_t pixels = int64_t{bitmap.Width()} * bitmap.Height();
        if (state_->maxPixels > 0 && pixels > state_->maxPixels) {
            outcome.error = Error(Error::Kind::Unreadable, std::to_string(bitmap.Width()) + " x " +
                                                               std::to_string(bitmap.Height()) +
                                                               " pixels, more than max_pixels (" +
                                                               std::to_string(state_->maxPixels) + ")");
            return outcome;
        }
        BitmapInput input(bitmap);
        return scanner.ScanPage(input, page);
    } catch (const Drawing::ArgumentException& e) {
        outcome.error = Error(Error::Kind::Unreadable, PageReason(e.what(), page));
    } catch (const Error& e) {
        outcome.error = e;
    } catch (const std::bad_alloc&) {
        outcome.error = OutOfMemory();
    }
    return outcome;
}

Results ReadAllPages(FilePages& pages, Scanner& scanner) {
    const Options& options = scanner.options();
    const int32_t count = pages.count();
    if (options.page > count) {
        throw Error(Error::Kind::Unreadable,
                    "has no page " + std::to_string(options.page) + " (" + std::to_string(count) + " in all)");
    }
    const int32_t first = options.page > 0 ? options.page : 1;
    const int32_t last = options.page > 0 ? options.page : count;
    Results results;
    for (int32_t page = first; page <= last; ++page) {
        PageOutcome outcome = pages.Read(page, scanner);
        for (Result& r : outcome.barcodes) results.push_back(std::move(r));
        if (outcome.error) results.page_errors.push_back(PageError{page, outcome.error->what()});
        if (!outcome.warning.empty()) results.page_warnings.push_back(PageError{page, outcome.warning});
        if (!options.multiple && !results.empty()) break;
    }
    return results;
}

}  // namespace core
}  // namespace barcode
