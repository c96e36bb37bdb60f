// SPDX-License-Identifier: Apache-2.0
// The read entry points: a reader object set from the options, the pixels
// handed over as a packed DIB or the file decoded page by page, and the
// reader's results turned into values.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "Drawing.h"
#include "reader_options.h"
#include "view_dib.h"

namespace barcode {

using VandrelBarcodeLib::BarcodeReader;
using VandrelBarcodeLib::Drawing::ArgumentException;
using VandrelBarcodeLib::Drawing::Bitmap;
using VandrelBarcodeLib::Drawing::DecodeOptions;
using VandrelBarcodeLib::Drawing::FrameDimension;
using VandrelBarcodeLib::Drawing::Rectangle;

namespace {

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Code 39 full-ASCII form to plain ASCII; a text not in that form stays.
std::string FullAscii(const std::string& text) {
    std::vector<char> out(text.size() + 1);
    const int n = KZConvertCode39Extended(text.c_str(), out.data(), static_cast<int>(out.size()));
    return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : text;
}

// One reader per read, set from checked options.
class PageReader {
public:
    explicit PageReader(const Options& options) : options_(options) { detail::ApplyOptions(options, reader_); }

    BarcodeReader& reader() { return reader_; }

    // Restricts the next scan to the scan rectangle clipped to a page of
    // width x height; false when nothing of it lies on the page.
    bool SetRect(int32_t width, int32_t height) {
        if (!options_.scan_rect) return true;
        const Rect& r = *options_.scan_rect;
        const int64_t x0 = std::min<int64_t>(r.x, width), x1 = std::min<int64_t>(int64_t{r.x} + r.width, width);
        const int64_t y0 = std::min<int64_t>(r.y, height), y1 = std::min<int64_t>(int64_t{r.y} + r.height, height);
        if (x1 <= x0 || y1 <= y0) return false;
        // The reader's y counts rows from the bottom of the page: picture rows
        // y0 to y1 - 1 are Top = height - y1 + 1 to Bottom = height - y0.
        reader_.SetScanRect(Rectangle(static_cast<int32_t>(x0), static_cast<int32_t>(height - y1 + 1),
                                      static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0 - 1)));
        return true;
    }

    // Turns a scan's status into results of page, or into an Error.
    void Collect(int32_t status, int32_t page, std::vector<Result>& results) {
        if (status == VandrelBarcodeLib::kScanErrorMemory) throw Error(Error::Kind::OutOfMemory, PageText(page) + "out of memory");
        if (status < 0) {
            const std::string why = reader_.LastError();
            throw Error(Error::Kind::ReadFailed,
                        PageText(page) + (why.empty() ? "read failed with status " + std::to_string(status) : why));
        }
        for (int32_t n = 1; n <= status; ++n) {
            Result r;
            r.type = reader_.GetBarStringType(n);
            if (r.type.empty()) break;  // beyond the results the reader kept
            r.symbology = SymbologyFromName(r.type).value_or(Symbology::Unknown);
            r.raw = reader_.GetBarString(n);
            if (options_.code39_full_ascii && r.symbology == Symbology::Code39) r.raw = FullAscii(r.raw);
            r.text = Latin1ToUtf8(r.raw);
            const Rectangle rect = reader_.GetBarStringPictureRect(n);
            r.rect = Rect{rect.X, rect.Y, rect.Width, rect.Height};
            r.direction = detail::DirectionFromBit(reader_.GetBarStringDirection(n));
            r.page = page;
            r.lines = Lines(n);
            results.push_back(std::move(r));
        }
    }

    static std::string PageText(int32_t page) { return page > 0 ? "page " + std::to_string(page) + ": " : ""; }

private:
    // The engine's count of merged reads, when result n is the engine's
    // result n - 1 of the last read (same place); 0 otherwise (for results
    // that another reading path added).
    int32_t Lines(int32_t n) {
        void* session = reader_.EngineSession();
        uint32_t tlx = 0, tly = 0, brx = 0, bry = 0;
        if (KZGetBarCodePos(session, n - 1, &tlx, &tly, &brx, &bry) != 1) return 0;
        const Rectangle engine(static_cast<int32_t>(tlx), static_cast<int32_t>(bry), static_cast<int32_t>(brx - tlx),
                               static_cast<int32_t>(bry - tly));
        if (engine != reader_.GetBarStringRect(n)) return 0;
        const int count = KZGetBarCodeConfidence(session, n - 1);
        return count > 0 ? count : 0;
    }

    const Options& options_;
    BarcodeReader reader_;
};

std::vector<Result> ReadPages(Bitmap& bitmap, const Options& options) {
    PageReader pages(options);
    std::vector<Result> results;
    const int32_t frames = bitmap.GetFrameCount(FrameDimension::Page);
    for (int32_t page = 1; page <= frames; ++page) {
        try {
            bitmap.SelectActiveFrame(FrameDimension::Page, page - 1);
        } catch (const ArgumentException& e) {
            throw Error(Error::Kind::Unreadable, PageReader::PageText(page) + e.what());
        }
        // The image layer refuses big pages from their headers where it can;
        // this holds the limit for every format.
        const int64_t pixels = int64_t{bitmap.Width()} * bitmap.Height();
        if (options.max_pixels > 0 && pixels > options.max_pixels) {
            throw Error(Error::Kind::Unreadable, PageReader::PageText(page) + std::to_string(bitmap.Width()) + " x " +
                                                     std::to_string(bitmap.Height()) + " pixels, more than max_pixels (" +
                                                     std::to_string(options.max_pixels) + ")");
        }
        if (!pages.SetRect(bitmap.Width(), bitmap.Height())) continue;
        pages.Collect(pages.reader().ScanBarCodeFromBitmap(bitmap), page, results);
        if (!options.multiple && !results.empty()) break;
    }
    return results;
}

template <class Open>
std::vector<Result> ReadImageFile(const Options& options, Open open) {
    DecodeOptions decode;
    decode.MaxPixels = options.max_pixels;
    decode.PdfDpi = options.pdf_dpi;
    try {
        Bitmap bitmap = open(decode);
        return ReadPages(bitmap, options);
    } catch (const ArgumentException& e) {
        throw Error(Error::Kind::Unreadable, e.what());
    } catch (const std::bad_alloc&) {
        throw Error(Error::Kind::OutOfMemory, "out of memory");
    }
}

}  // namespace

std::vector<Result> ReadBarcodes(const ImageView& image, const Options& options) {
    Validate(options);
    try {
        const detail::DibBlock dib = detail::MakeDib(image, options.max_pixels);
        PageReader page(options);
        std::vector<Result> results;
        if (page.SetRect(image.width, image.height)) page.Collect(page.reader().ScanBarCodeFromDIB(dib.get()), 0, results);
        for (Result& r : results) r.page = 1;
        return results;
    } catch (const std::bad_alloc&) {
        throw Error(Error::Kind::OutOfMemory, "out of memory");
    }
}

std::vector<Result> ReadFile(const std::string& path, const Options& options) {
    Validate(options);
    // The image layer says only that a file cannot be decoded; the system
    // knows better why it cannot be opened at all.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw Error(Error::Kind::FileNotFound, path + ": " + std::strerror(errno));
    std::fclose(f);
    return ReadImageFile(options, [&path](const DecodeOptions& decode) { return Bitmap(path, decode); });
}

std::vector<Result> ReadMemory(const void* data, std::size_t size, const Options& options) {
    Validate(options);
    if (data == nullptr || size == 0) throw Error(Error::Kind::Unreadable, "no bytes to decode (empty data)");
    return ReadImageFile(options,
                         [data, size](const DecodeOptions& decode) { return Bitmap::FromMemory(data, size, decode); });
}

}  // namespace barcode
