// SPDX-License-Identifier: Apache-2.0
// The types every entry point shares: symbologies and directions, image
// views, the one reading options struct with its checks, typed results and
// the one exception type.
#ifndef BARCODE_CORE_BARCODE_TYPES_H
#define BARCODE_CORE_BARCODE_TYPES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace barcode {

enum class Symbology {
    Code39,
    Code128,
    Code25,    // interleaved 2 of 5
    Code25NI,  // non-interleaved (industrial) 2 of 5
    EAN8,
    EAN13,
    UPCA,      // in the set: UPC-A symbols are reported as UPCA, else as EAN13 with a leading 0
    UPCE,
    Codabar,
    Patch,     // patch codes (document separators)
    Code93,
    DataBar,   // GS1 DataBar Omnidirectional, Truncated, Stacked, Stacked Omnidirectional
    DataBarLimited,
    DataBarExpanded,  // and Expanded Stacked
    Code25Industrial,  // industrial 2 of 5: digits in the bars, narrow spaces
    Code25Iata,        // IATA 2 of 5: the same digits, a shorter start and stop
    Code32,            // Italian pharmacy code, a Code 39 of six base-32 characters
    Telepen,           // Alpha and Numeric
    Code11,    // check character C, and K where the symbol has it, verified and removed
    MSI,       // MSI (modified Plessey), check digits verified and removed (see MsiCheck)
    Plessey,   // UK Plessey, CRC verified and removed
    Pharmacode,  // one-track pharmacode (Laetus), its value 3 to 131070 in decimal
    Unknown,   // only in results: a type name this version does not know
};

// The direction in which a line read the symbol from its start to its end,
// in picture terms (rows top first).
enum class Direction { LeftToRight, TopToBottom, RightToLeft, BottomToTop, Unknown };

// The type name results carry ("CODE39", "CODE128", "CODE25", "CODE25NI",
// "EAN8", "EAN13", "UPCA", "UPCE", "CODABAR", "PATCH", "CODE93", "DATABAR",
// "DATABAR_LIMITED", "DATABAR_EXPANDED", "CODE25_INDUSTRIAL", "CODE25_IATA",
// "CODE32", "TELEPEN", "CODE11", "MSI", "PLESSEY",
// "PHARMACODE"; "UNKNOWN").
const char* SymbologyName(Symbology symbology);
// The symbology of one of the names above, matched without regard to case;
// nothing for another name (and for "UNKNOWN").
std::optional<Symbology> SymbologyFromName(const std::string& name);
// "left-to-right", "top-to-bottom", "right-to-left", "bottom-to-top"; "unknown".
const char* DirectionName(Direction direction);

// Every symbology a read can be asked for, in a fixed order.
const std::vector<Symbology>& AllSymbologies();

// Pixel layouts of an image view. Rows hold the pixels left to right with
// no gap; Rgb24 is red, green, blue; Rgba32 adds alpha, which is composed
// over white (a transparent pixel reads white). One-bit rows hold 8 pixels
// a byte, the leftmost in the most significant bit.
enum class PixelFormat { Grey8, Rgb24, Bgr24, Rgba32, Bgra32, Bits1SetBlack, Bits1SetWhite };

// Pixels owned by the caller, read only and not kept after the call.
// data points at the first byte of the top row; row r starts at
// data + r * stride, so a negative stride walks upwards in memory (a
// bottom-up buffer) and a stride above the row's size skips padding.
struct ImageView {
    const void* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::ptrdiff_t stride = 0;   // bytes from one row to the next
    PixelFormat format = PixelFormat::Grey8;
    int32_t dpi = 96;            // resolution: sets the default quiet zone (dpi / 10 pixels)
};

// A rectangle in picture coordinates: origin top-left, y downwards, pixels.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// A rectangle in percent of a page's width and height, origin top-left.
struct PercentRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// What a read does with EAN-2 and EAN-5 add-ons after EAN/UPC symbols.
enum class AddonMode {
    Ignore,   // not looked for: EAN/UPC texts are the main symbol's
    Read,     // read where present and appended to the text
    Require,  // only EAN/UPC symbols with an add-on are reported
};

// The check digits an MSI symbol must end in, verified and removed from its
// text. Any tries Mod10, Mod10Mod10, Mod11 and Mod11Mod10 in that order and
// takes the first that fits, which the result names (Result::msi_check): a
// symbol of two check digits then reads with its first one in the text, as
// its last digit is always the mod-10 check of those before it. Tried the
// other way round, one symbol of one check digit in ten would lose its last
// data digit instead; a digit too many is the lesser wrong, and the kind
// named says how to read such symbols exactly. Mod 11 uses the weights 2
// to 7; its check 10 is written "10".
enum class MsiCheck { Any, Mod10, Mod10Mod10, Mod11, Mod11Mod10 };

// "any", "mod10", "mod10mod10", "mod11", "mod11mod10"; "unknown" for a value
// out of range.
const char* MsiCheckName(MsiCheck check);
// The check of one of those names (as written, lower case); nothing for another.
std::optional<MsiCheck> MsiCheckFromName(const std::string& name);

// The forms of a Telepen symbol's data, which its identifier's modifier
// tells: ASCII ("]B0"), Numeric, digit pairs ("]B1"), Numeric then ASCII
// after a DLE shift ("]B2"), ASCII then Numeric ("]B4").
enum class TelepenForm { Ascii, Numeric, NumericThenAscii, AsciiThenNumeric };

// How a read is done. Every value is checked by Validate (and by each read)
// and a value out of range is an Error, never changed silently. Ranges are
// given beside each field.
struct Options {
    // The reader's set plus UPCA, Code 93, DataBar and DataBar Expanded (read by
    // the grey-level reader alone); non-interleaved, industrial and IATA
    // 2 of 5 and patch codes are asked for by name, as their simple patterns
    // are found in noise more often, and so is Code 32, which renames the
    // Code 39 symbols that are valid Code 32. So are Code 11 and MSI, of few
    // patterns and weak checks (MSI's mod 10 lets one misread in ten through),
    // and pharmacode, which has no start, stop or check at all. DataBar
    // Limited (a check of one in 89, no finder to frame it) is read by
    // default with the lines, margin and trailing space the guards ask of it.
    std::set<Symbology> symbologies{Symbology::Code39,  Symbology::Code128, Symbology::Code25,
                                    Symbology::EAN8,    Symbology::EAN13,   Symbology::UPCA,
                                    Symbology::UPCE,    Symbology::Codabar, Symbology::Code93,
                                    Symbology::DataBar, Symbology::DataBarLimited, Symbology::DataBarExpanded};
    bool try_harder = true;           // also read the page by grey levels and merge what that finds
    bool multiple = true;             // every barcode of every page; false: stop at the first found
    bool show_check_digit = true;     // keep EAN/UPC check digits in the text
    bool upce_as_ean13 = false;       // UPC-E texts in their expanded form; false: the 8-digit form
    bool code39_need_start_stop = true;
    bool code39_full_ascii = true;    // convert full-ASCII Code 39 texts ($M, +A ...) to plain ASCII
    bool codabar_as_printed = true;   // Codabar start and stop as printed, A123456B; false: as the
                                      // engine writes them, a123456n
    bool allow_duplicates = true;     // equal texts at different places are reported apart
    AddonMode addon = AddonMode::Read;  // EAN-2/EAN-5 add-ons of EAN/UPC symbols
    MsiCheck msi_check = MsiCheck::Any;  // the check digits MSI symbols end in
    int32_t min_length = 4;           // shortest text, 0 to max_length
    int32_t max_length = 99;          // longest text, min_length to 65535
    int32_t line_jump = 9;            // read every n-th line, 1 to 65535
    int32_t min_occurrence = 2;       // least agreeing reads for a result, 1 to 65535
    int32_t pref_occurrence = 5;      // reads that confirm a result at once, 1 to 65535
    int32_t skew_tolerance = 0;       // slanted lines read beside each line, 0 to 5
    int32_t quiet_zone = 0;           // quiet zone in pixels, 0 = dpi / 10; 0 to 65535
    int32_t color_threshold = 128;    // grey level below which a pixel is black, 0 to 255
    int32_t noise_reduction = 0;      // black specks shorter than this are removed, 0 = off; 0 to 65535
    bool despeckle = false;           // with noise_reduction, also fill short white gaps
    bool oversampling = false;        // sample three rows for every horizontal line
    std::set<Direction> directions{Direction::LeftToRight, Direction::TopToBottom, Direction::RightToLeft,
                                   Direction::BottomToTop};  // not empty, no Unknown
    std::optional<Rect> scan_rect;    // read only inside it (x, y >= 0, width, height >= 1)
    // The same in percent of each page (0 to 100, width and height above 0),
    // for pages of different sizes; not together with scan_rect.
    std::optional<PercentRect> scan_rect_percent;
    int32_t page = 0;                 // page of a file to read, from 1; 0 = every page
    int64_t max_pixels = 300000000;   // pages and views of more pixels are refused, 0 = no limit
    int32_t pdf_dpi = 300;            // resolution PDF pages are rendered at, 20 to 2400
    // Encoded files (from disk, memory or standard input) of more bytes are
    // refused, 0 = no limit. Only regular files are read from disk.
    int64_t max_file_bytes = 512 << 20;
    // A PDF page that takes longer to render is stopped and is an error of
    // its page (pages are then rendered in a child process); 0 = no limit;
    // 0 to 86400 seconds.
    int32_t pdf_page_seconds = 30;
};

// The readers that can find a symbol; a result names those that did.
enum Reader : uint32_t {
    kEngine = 1,     // the black-and-white engine (thresholded runs)
    kGreyLevel = 2,  // the grey-level reader (edges between grey samples)
};

struct Result {
    Symbology symbology = Symbology::Unknown;
    std::string type;             // SymbologyName of symbology, or the unknown name as read
    std::string text;             // UTF-8 (the decoded bytes read as ISO 8859-1)
    std::string raw;              // the decoded bytes, every NUL and control character kept
    Rect rect;                    // picture coordinates of the page; width and height are the
                                  // spans from the first to the last pixel column and row read
    Direction direction = Direction::Unknown;
    int32_t page = 1;             // from 1
    int32_t lines = 0;            // agreeing reads merged into this result: the engine's count when
                                  // the engine found it, else the grey-level reader's; 0 when not known
    int32_t engine_lines = 0;     // the engine's agreeing reads, 0 when it did not find the symbol
    int32_t grey_lines = 0;       // the grey-level reader's agreeing lines, 0 when it did not find it
    uint32_t readers = 0;         // Reader bits of the readers that found it
    std::string addon;            // the digits of an EAN-2 or EAN-5 add-on read with an EAN/UPC symbol
                                  // (text and raw then end with them); empty without one
    std::string identifier;       // the AIM symbology identifier ("]C1", "]E0", ...); empty when not known
    std::string gs1;              // a GS1 symbol's element string in its human-readable form,
                                  // "(01)09501101530003(10)AB12"; empty for other symbols, and when
                                  // the element string is malformed
    // What the grey-level reader tells of a symbol it read and the engine cannot, kept for the
    // identifier (false where only the engine read the symbol; the engine reads FNC1 as a space).
    bool fnc1_first = false;      // a Code 128 that starts with FNC1 (GS1-128); the FNC1 is not in raw
    bool non_interleaved = false; // a CODE25 of the non-interleaved layout
    TelepenForm telepen_form = TelepenForm::Ascii;  // a TELEPEN's form
    // An MSI's check digits, verified and removed from its text: the kind Options::msi_check names,
    // or with Any the kind that fitted (never Any for an MSI); Any for every other symbology.
    MsiCheck msi_check = MsiCheck::Any;
};

// A page of a file that could not be read, while the file's other pages were.
struct PageError {
    int32_t page = 0;             // from 1
    std::string message;          // a sentence for a person, without the page number
};

// What a read of a file, a buffer or a view found: the barcodes of every page
// that could be read, in page order, and the pages that could not be read.
struct Results : std::vector<Result> {
    std::vector<PageError> page_errors;
    // Pages that were read but with a remark: a scan rectangle that lies
    // wholly outside the page, so that nothing of it was read.
    std::vector<PageError> page_warnings;
};

// The one exception type of this interface. kind says what went wrong;
// what() is a sentence for a person.
class Error : public std::runtime_error {
public:
    enum class Kind {
        InvalidOption,  // an option out of its range (the message names it), or a path holding a NUL
        InvalidImage,   // an image view that describes no image, or too many pixels
        FileNotFound,   // a file that cannot be opened (one that is no regular file is Unreadable)
        Unreadable,     // a file, buffer or page that cannot be decoded as an image
        OutOfMemory,
        ReadFailed,     // the reader failed on a page (the message gives its status)
    };
    Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Throws Error(InvalidOption) naming the first option out of range.
void Validate(const Options& options);

}  // namespace barcode

#endif  // BARCODE_CORE_BARCODE_TYPES_H
