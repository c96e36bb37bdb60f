// SPDX-License-Identifier: Apache-2.0
// Tests of the one-call entry point: every pixel format and kind of stride,
// agreement with files of the same picture, option and image checks, files
// with pages, the scan rectangle, the peers' defaults, identifiers and GS1 forms.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zint.h>

#include <cstring>
#include <functional>
#include <set>
#include <limits>

#include "barcode_api.h"
#include "direction_bits.h"
#include "draw_symbols.h"
#include "grey_image.h"
#include "reader_fixtures.h"
#include "view_input.h"

namespace {

using barcode::Direction;
using barcode::Error;
using barcode::ImageView;
using barcode::Options;
using barcode::PixelFormat;
using barcode::Result;
using barcode::Symbology;
using readertest::OneBitImage;

// Options that read with the engine alone, so that results do not depend on
// whether the grey-level path is in the build.
Options EngineOnly() {
    Options o;
    o.try_harder = false;
    return o;
}

OneBitImage Symbol(int symbology, const std::string& data, int rotate = 0, int inputMode = 0) {
    testsupport::ZintSymbol s;
    s.symbology = symbology;
    s.data = data;
    s.rotate = rotate;
    s.input_mode = inputMode;
    std::string error;
    OneBitImage image = testsupport::RenderZint(s, &error);
    if (image.width() == 0) throw std::runtime_error("zint: " + error);
    return image;
}

// Pixels of a picture in a format, rows `gap` bytes apart beyond their size,
// stored bottom row first when reversed; view points at the top row.
struct Buffer {
    std::vector<uint8_t> bytes;
    ImageView view;
};

Buffer Pixels(const OneBitImage& picture, PixelFormat format, size_t gap, bool reversed) {
    const size_t w = static_cast<size_t>(picture.width());
    const size_t h = static_cast<size_t>(picture.height());
    size_t row = 0;
    switch (format) {
        case PixelFormat::Grey8: row = w; break;
        case PixelFormat::Rgb24:
        case PixelFormat::Bgr24: row = 3 * w; break;
        case PixelFormat::Rgba32:
        case PixelFormat::Bgra32: row = 4 * w; break;
        case PixelFormat::Bits1SetBlack:
        case PixelFormat::Bits1SetWhite: row = (w + 7) / 8; break;
    }
    const size_t stride = row + gap;
    Buffer b;
    b.bytes.assign(stride * h, 0xA5);  // padding that must not be read as pixels
    for (size_t y = 0; y < h; ++y) {
        uint8_t* p = b.bytes.data() + (reversed ? h - 1 - y : y) * stride;
        std::memset(p, 0, row);
        for (size_t x = 0; x < w; ++x) {
            const bool black = picture.Get(static_cast<int>(x), static_cast<int>(y));
            const uint8_t v = black ? 0 : 255;
            switch (format) {
                case PixelFormat::Grey8: p[x] = v; break;
                case PixelFormat::Rgb24:
                case PixelFormat::Bgr24: std::memset(p + 3 * x, v, 3); break;
                case PixelFormat::Rgba32:
                case PixelFormat::Bgra32:
                    // Transparent black around opaque black bars: white once composed.
                    std::memset(p + 4 * x, 0, 3);
                    p[4 * x + 3] = black ? 255 : 0;
                    break;
                case PixelFormat::Bits1SetBlack:
                    if (black) p[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    break;
                case PixelFormat::Bits1SetWhite:
                    if (!black) p[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    break;
            }
        }
    }
    b.view.data = b.bytes.data() + (reversed ? (h - 1) * stride : 0);
    b.view.width = picture.width();
    b.view.height = picture.height();
    b.view.stride = reversed ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
    b.view.format = format;
    return b;
}

std::string Describe(const std::vector<Result>& results) {
    std::string text;
    for (const Result& r : results) {
        text += r.type + ":" + r.text + " page " + std::to_string(r.page) + " at " + std::to_string(r.rect.x) + "," +
                std::to_string(r.rect.y) + " " + std::to_string(r.rect.width) + "x" + std::to_string(r.rect.height) +
                " " + barcode::DirectionName(r.direction) + "\n";
    }
    return text.empty() ? "nothing\n" : text;
}

TEST(ReadBarcodes, EveryPixelFormatAndStride) {
    const OneBitImage picture = Symbol(BARCODE_CODE128, "View-128");
    const auto box = readertest::BlackBox(picture);
    const PixelFormat formats[] = {PixelFormat::Grey8,  PixelFormat::Rgb24,         PixelFormat::Bgr24,
                                   PixelFormat::Rgba32, PixelFormat::Bgra32,        PixelFormat::Bits1SetBlack,
                                   PixelFormat::Bits1SetWhite};
    struct Layout {
        const char* name;
        size_t gap;
        bool reversed;
    };
    const Layout layouts[] = {{"tight", 0, false}, {"padded", 13, false}, {"negative", 0, true}, {"negative padded", 7, true}};
    for (PixelFormat format : formats) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)) + ", " + layout.name + " stride");
            const Buffer b = Pixels(picture, format, layout.gap, layout.reversed);
            const std::vector<Result> results = barcode::ReadBarcodes(b.view, EngineOnly());
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            const Result& r = results[0];
            EXPECT_EQ(r.symbology, Symbology::Code128);
            EXPECT_EQ(r.type, "CODE128");
            EXPECT_EQ(r.text, "View-128");
            EXPECT_EQ(r.raw, "View-128");
            EXPECT_EQ(r.page, 1);
            EXPECT_GT(r.lines, 0);
            EXPECT_TRUE(r.direction == Direction::LeftToRight || r.direction == Direction::RightToLeft);
            EXPECT_TRUE(readertest::LiesOn({r.rect.x, r.rect.y, r.rect.width, r.rect.height},
                                           barcode::detail::DirectionBit(r.direction), box))
                << Describe(results);
        }
    }
}

// A caller's buffer may end with the last row's pixels. Rows whose stride
// suits the engine are read in place (one-bit rows are copied for it first);
// the buffer here ends where a page of no access begins, so a read of the
// last row's padding faults in any build. Found by fuzz_core on a one-bit
// view of 276 x 22 pixels, rows of 35 bytes 36 apart.
TEST(ReadBarcodes, ABufferEndingWithTheLastRowsPixels) {
    const OneBitImage picture = Symbol(BARCODE_CODE128, "View-128");
    const size_t w = static_cast<size_t>(picture.width());
    ASSERT_NE(w % 32, 0u) << "a width whose one-bit rows the engine pads";
    struct Layout {
        PixelFormat format;
        size_t row;     // bytes of a row's pixels
        size_t stride;  // the engine's stride, so that the rows are read in place
    };
    const Layout layouts[] = {{PixelFormat::Grey8, w, (w + 3) / 4 * 4},
                              {PixelFormat::Bgr24, 3 * w, (3 * w + 3) / 4 * 4},
                              {PixelFormat::Bits1SetBlack, (w + 7) / 8, (w + 31) / 32 * 4},
                              {PixelFormat::Bits1SetWhite, (w + 7) / 8, (w + 31) / 32 * 4}};
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (const Layout& layout : layouts) {
        SCOPED_TRACE("format " + std::to_string(static_cast<int>(layout.format)));
        const Buffer b = Pixels(picture, layout.format, layout.stride - layout.row, false);
        const size_t bytes = layout.stride * (static_cast<size_t>(picture.height()) - 1) + layout.row;
        const size_t pages = (bytes + page - 1) / page;
        void* memory = mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        uint8_t* const guard = static_cast<uint8_t*>(memory) + pages * page;
        ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
        std::memcpy(guard - bytes, b.bytes.data(), bytes);
        ImageView view = b.view;
        view.data = guard - bytes;
        const std::vector<Result> results = barcode::ReadBarcodes(view);
        munmap(memory, (pages + 1) * page);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].text, "View-128");
    }
}

// A symbol cut at its bars, so that it touches two edges of the picture,
// read by the engine alone in each direction: the engine places its ends a
// pixel beyond an edge, and the result's rectangle keeps to the picture, its
// span along the symbol from the first column or row to the last. Found by
// fuzz_core (a Codabar at x = -1).
TEST(ReadBarcodes, ASymbolTouchingThePicturesEdgesHasItsRectangleInside) {
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE("rotated " + std::to_string(rotate));
        const OneBitImage drawn = Symbol(BARCODE_CODABAR, "A1234B", rotate);
        const auto box = readertest::BlackBox(drawn);
        OneBitImage cut(box.Width, box.Height);
        for (int y = 0; y < box.Height; ++y)
            for (int x = 0; x < box.Width; ++x) cut.Set(x, y, drawn.Get(box.X + x, box.Y + y));
        const Buffer b = Pixels(cut, PixelFormat::Grey8, 0, false);
        const std::vector<Result> results = barcode::ReadBarcodes(b.view, EngineOnly());
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        const barcode::Rect& r = results[0].rect;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width < cut.width() && r.y + r.height < cut.height())
            << Describe(results);
        const bool across = rotate % 180 == 0;
        EXPECT_EQ(across ? r.width : r.height, (across ? cut.width() : cut.height()) - 1) << Describe(results);
    }
}

// What each reader gets of a view: the engine blue, green, red whatever the
// input order, alpha composed over white, one-bit rows with their polarity;
// the grey-level reader the mean of the channels, one bit as black and white.
TEST(ReadBarcodes, PixelsReachTheReadersConverted) {
    struct Case {
        PixelFormat format;
        std::vector<uint8_t> pixel;   // one pixel of the view
        std::vector<uint8_t> engine;  // the engine's bytes for it
        int16_t photometric;          // 0: the engine's set bits are black
        uint8_t grey;                 // the grey-level reader's sample
    };
    const Case cases[] = {
        {PixelFormat::Grey8, {77}, {77}, 1, 77},
        {PixelFormat::Rgb24, {10, 20, 30}, {30, 20, 10}, 1, 20},
        {PixelFormat::Bgr24, {10, 20, 30}, {10, 20, 30}, 1, 20},
        {PixelFormat::Rgba32, {0, 100, 200, 255}, {200, 100, 0}, 1, 100},
        {PixelFormat::Rgba32, {0, 0, 0, 0}, {255, 255, 255}, 1, 255},
        {PixelFormat::Bgra32, {0, 0, 0, 128}, {127, 127, 127}, 1, 127},
        {PixelFormat::Bits1SetBlack, {0x80}, {0x80}, 0, 0},
        {PixelFormat::Bits1SetWhite, {0x80}, {0x80}, 1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(static_cast<int>(c.format)));
        ImageView view;
        view.data = c.pixel.data();
        view.width = 1;
        view.height = 1;
        view.stride = static_cast<std::ptrdiff_t>(c.pixel.size());
        view.format = c.format;
        view.dpi = 300;
        barcode::core::ViewInput input(view, 0);
        EXPECT_EQ(input.dpi(), 300.0f);
        const barcode::core::EngineRows rows = input.Engine();
        EXPECT_EQ(rows.stride % 4, 0);
        EXPECT_EQ(rows.photometric, c.photometric);
        EXPECT_EQ(std::vector<uint8_t>(rows.rows, rows.rows + c.engine.size()), c.engine);
        const barcode::grey::Plane plane = input.Grey();
        ASSERT_NE(plane.pixels, nullptr);
        EXPECT_EQ(plane.pixels[0], c.grey);
    }
}

// A view and a PNG file of the same picture give the same results, turned
// every way: rectangles and directions are in picture terms for both.
TEST(ReadBarcodes, SameResultsAsTheFileOfThePicture) {
    readertest::TempDir dir;
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE("rotated " + std::to_string(rotate));
        const OneBitImage picture = readertest::Code39("TURN-" + std::to_string(rotate), rotate);
        const std::string path = dir.Path("turn.png");
        readertest::WriteFile(path, readertest::Encode(picture, readertest::Encoding::PngGrey8, 300));
        Buffer b = Pixels(picture, PixelFormat::Grey8, 0, false);
        b.view.dpi = 300;
        const std::vector<Result> fromView = barcode::ReadBarcodes(b.view, EngineOnly());
        const std::vector<Result> fromFile = barcode::ReadFile(path, EngineOnly());
        ASSERT_EQ(fromView.size(), 1u) << Describe(fromView);
        EXPECT_EQ(Describe(fromView), Describe(fromFile));
        const Direction along[] = {Direction::LeftToRight, Direction::TopToBottom, Direction::RightToLeft,
                                   Direction::BottomToTop};
        EXPECT_EQ(fromView[0].direction, along[rotate / 90]) << Describe(fromView);
    }
}

TEST(ReadBarcodes, OptionsOutOfRangeAreErrorsNamingTheOption) {
    struct Case {
        const char* name;  // expected in the message
        std::function<void(Options&)> change;
    };
    const Case cases[] = {
        {"symbologies", [](Options& o) { o.symbologies.clear(); }},
        {"symbologies", [](Options& o) { o.symbologies.insert(Symbology::Unknown); }},
        {"symbologies holds the value 99", [](Options& o) { o.symbologies.insert(static_cast<Symbology>(99)); }},
        {"symbologies holds the value -1", [](Options& o) { o.symbologies.insert(static_cast<Symbology>(-1)); }},
        {"directions holds Unknown", [](Options& o) { o.directions.insert(Direction::Unknown); }},
        {"directions holds the value 9", [](Options& o) { o.directions = {static_cast<Direction>(9)}; }},
        {"addon is 3", [](Options& o) { o.addon = static_cast<barcode::AddonMode>(3); }},
        {"addon is -1", [](Options& o) { o.addon = static_cast<barcode::AddonMode>(-1); }},
        {"min_length", [](Options& o) { o.min_length = -1; }},
        {"min_length", [](Options& o) { o.min_length = 20, o.max_length = 10; }},
        {"max_length", [](Options& o) { o.max_length = 70000; }},
        {"line_jump", [](Options& o) { o.line_jump = 0; }},
        {"min_occurrence", [](Options& o) { o.min_occurrence = 0; }},
        {"skew_tolerance", [](Options& o) { o.skew_tolerance = 6; }},
        {"color_threshold", [](Options& o) { o.color_threshold = 256; }},
        {"quiet_zone", [](Options& o) { o.quiet_zone = -3; }},
        {"directions", [](Options& o) { o.directions.clear(); }},
        {"scan_rect width", [](Options& o) { o.scan_rect = barcode::Rect{0, 0, 0, 10}; }},
        {"scan_rect x", [](Options& o) { o.scan_rect = barcode::Rect{-1, 0, 10, 10}; }},
        {"max_pixels", [](Options& o) { o.max_pixels = -1; }},
        {"pdf_dpi", [](Options& o) { o.pdf_dpi = 19; }},
        {"pdf_page_seconds", [](Options& o) { o.pdf_page_seconds = -1; }},
    };
    const OneBitImage picture = Symbol(BARCODE_CODE39, "OPT");
    const Buffer b = Pixels(picture, PixelFormat::Grey8, 0, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        c.change(o);
        try {
            barcode::ReadBarcodes(b.view, o);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::InvalidOption);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        EXPECT_THROW(barcode::ReadFile("/nonexistent.png", o), Error);
    }
    EXPECT_NO_THROW(barcode::Validate(Options()));
}

TEST(ReadBarcodes, ViewsThatDescribeNoImageAreRefused) {
    std::vector<uint8_t> pixels(64 * 64 * 4, 255);
    struct Case {
        const char* what;  // expected in the message
        std::function<void(ImageView&, Options&)> change;
    };
    const Case cases[] = {
        {"null data", [](ImageView& v, Options&) { v.data = nullptr; }},
        {"width and height", [](ImageView& v, Options&) { v.width = 0; }},
        {"width and height", [](ImageView& v, Options&) { v.height = -5; }},
        {"width and height", [](ImageView& v, Options&) { v.width = (1 << 24) + 1; }},
        {"stride", [](ImageView& v, Options&) { v.stride = 63; }},
        {"stride", [](ImageView& v, Options&) { v.stride = -63; }},
        {"stride", [](ImageView& v, Options&) { v.format = PixelFormat::Rgb24; }},  // 64 < 3 * 64
        {"address space",
         [](ImageView& v, Options&) { v.stride = std::numeric_limits<std::ptrdiff_t>::max() / 2; }},
        {"dpi", [](ImageView& v, Options&) { v.dpi = 0; }},
        {"max_pixels", [](ImageView&, Options& o) { o.max_pixels = 64 * 64 - 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageView view;
        view.data = pixels.data();
        view.width = 64;
        view.height = 64;
        view.stride = 64;
        Options o;
        c.change(view, o);
        try {
            barcode::ReadBarcodes(view, o);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::InvalidImage);
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(ReadFile, EveryPageInOrderFromDiskAndMemory) {
    readertest::TempDir dir;
    const std::string path = dir.Path("pages.tif");
    readertest::WriteMultiPageTiff(path, {readertest::Code39("FIRST"), OneBitImage(300, 200),
                                          readertest::Code39("THIRD"), readertest::Code39("FOURTH")});
    const std::vector<uint8_t> bytes = readertest::ReadFile(path);
    const std::vector<Result> fromDisk = barcode::ReadFile(path, EngineOnly());
    const std::vector<Result> fromMemory = barcode::ReadMemory(bytes.data(), bytes.size(), EngineOnly());
    ASSERT_EQ(fromDisk.size(), 3u) << Describe(fromDisk);
    EXPECT_EQ(fromDisk[0].text, "FIRST");
    EXPECT_EQ(fromDisk[0].page, 1);
    EXPECT_EQ(fromDisk[1].text, "THIRD");
    EXPECT_EQ(fromDisk[1].page, 3);
    EXPECT_EQ(fromDisk[2].page, 4);
    EXPECT_EQ(Describe(fromDisk), Describe(fromMemory));

    Options first = EngineOnly();
    first.multiple = false;
    const std::vector<Result> one = barcode::ReadFile(path, first);
    ASSERT_EQ(one.size(), 1u) << Describe(one);
    EXPECT_EQ(one[0].text, "FIRST");
}

// A damaged page is that page's error; the pages before and after it are
// still read. A file none of whose pages reads is an error of the file.
TEST(ReadFile, ADamagedPageIsReportedAndTheOtherPagesRead) {
    readertest::TempDir dir;
    const std::string path = dir.Path("pages.tif");
    readertest::WriteMultiPageTiff(path, {readertest::Code39("PAGE-1"), readertest::Code39("PAGE-2"),
                                          readertest::Code39("PAGE-3")});
    std::vector<uint8_t> bytes = readertest::ReadFile(path);
    readertest::SpoilTiffPage(bytes, 1);
    readertest::WriteFile(path, bytes);
    for (const barcode::Results& results :
         {barcode::ReadFile(path), barcode::ReadMemory(bytes.data(), bytes.size())}) {
        ASSERT_EQ(results.size(), 2u) << Describe(results);
        EXPECT_EQ(results[0].text, "PAGE-1");
        EXPECT_EQ(results[0].page, 1);
        EXPECT_EQ(results[1].text, "PAGE-3");
        EXPECT_EQ(results[1].page, 3);
        ASSERT_EQ(results.page_errors.size(), 1u);
        EXPECT_EQ(results.page_errors[0].page, 2);
        EXPECT_NE(results.page_errors[0].message.find("cannot be decoded"), std::string::npos)
            << results.page_errors[0].message;
    }
    Options second;
    second.page = 2;
    try {
        barcode::ReadFile(path, second);
        ADD_FAILURE() << "a file read whose only page asked for is damaged";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Unreadable);
        EXPECT_NE(std::string(e.what()).find("page 2: "), std::string::npos) << e.what();
    }
}

// Code 128 carries every byte: control characters, NUL among them, come out
// exactly as encoded from pixels and from files.
TEST(ReadBarcodes, Code128ControlBytesAreKept) {
    readertest::TempDir dir;
    const std::string texts[] = {std::string("AB\0CD", 5), "ESC\x1b" "X", "TAB\tX", "DEL\x7f" "X"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const OneBitImage picture = Symbol(BARCODE_CODE128, text);
        const Buffer b = Pixels(picture, PixelFormat::Grey8, 0, false);
        const std::string path = dir.Path("control.png");
        readertest::WriteFile(path, readertest::Encode(picture, readertest::Encoding::PngGrey8, 300));
        for (const barcode::Results& results : {barcode::ReadBarcodes(b.view), barcode::ReadFile(path)}) {
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            EXPECT_EQ(results[0].raw, text);
            EXPECT_EQ(results[0].text, text);
            EXPECT_NE(results[0].readers & barcode::kGreyLevel, 0u);
        }
    }
}

TEST(ReadFile, FilesThatCannotBeReadAreErrorsOfTheirKind) {
    readertest::TempDir dir;
    const std::string text = dir.Path("notes.png");
    readertest::WriteFile(text, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    const std::string pages = dir.Path("big.tif");
    readertest::WriteMultiPageTiff(pages, {readertest::Code39("BIG")});
    // A FIFO without a writer: opening it must not wait, reading it must not start.
    const std::string fifo = dir.Path("pipe.png");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    Options small;
    small.max_pixels = 1000;
    Options fewBytes;
    fewBytes.max_file_bytes = 11;  // one byte short of notes.png
    struct Case {
        std::function<void()> read;
        Error::Kind kind;
        const char* says;
    };
    const std::vector<uint8_t> junk(100, 7);
    const Case cases[] = {
        {[&] { barcode::ReadFile(dir.Path("missing.png")); }, Error::Kind::FileNotFound, "No such file"},
        {[&] { barcode::ReadFile(text + std::string("\0/x", 3)); }, Error::Kind::InvalidOption, "NUL"},
        {[&] { barcode::ReadFile(text); }, Error::Kind::Unreadable, ""},
        {[&] { barcode::ReadMemory(junk.data(), junk.size()); }, Error::Kind::Unreadable, ""},
        {[&] { barcode::ReadMemory(nullptr, 0); }, Error::Kind::Unreadable, ""},
        {[&] { barcode::ReadFile(pages, small); }, Error::Kind::Unreadable, "limit of 1000 pixels"},
        {[&] { barcode::ReadFile("/dev/zero"); }, Error::Kind::Unreadable, "not a regular file"},
        {[&] { barcode::ReadFile(fifo); }, Error::Kind::Unreadable, "not a regular file"},
        {[&] { barcode::ReadFile(dir.Path("")); }, Error::Kind::Unreadable, "not a regular file"},
        {[&] { barcode::ReadFile(text, fewBytes); }, Error::Kind::Unreadable, "more than 11 bytes"},
        {[&] { barcode::ReadMemory(junk.data(), junk.size(), fewBytes); }, Error::Kind::Unreadable,
         "more than 11 bytes"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        try {
            cases[i].read();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), cases[i].kind) << e.what();
            EXPECT_GT(std::strlen(e.what()), 0u);
            EXPECT_NE(std::string(e.what()).find(cases[i].says), std::string::npos) << e.what();
        }
    }
}

TEST(ReadBarcodes, ScanRectangleInPictureCoordinates) {
    const OneBitImage top = readertest::Code39("UPPER");
    const OneBitImage bottom = readertest::Code39("LOWER");
    const int width = std::max(top.width(), bottom.width());
    const OneBitImage page = readertest::Canvas(width, top.height() + bottom.height(),
                                                {{top, 0, 0}, {bottom, 0, top.height()}});
    const Buffer b = Pixels(page, PixelFormat::Grey8, 0, false);
    struct Case {
        barcode::Rect rect;
        std::vector<std::string> texts;
        bool outside;  // the page says the rectangle missed it
    };
    const Case cases[] = {
        {{0, 0, width, top.height()}, {"UPPER"}, false},
        {{0, top.height(), width, bottom.height()}, {"LOWER"}, false},
        {{0, top.height(), width, 100000}, {"LOWER"}, false},  // clipped to the page
        {{0, page.height(), width, 10}, {}, true},             // below the page
        {{width, 0, 10, 10}, {}, true},                        // right of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + ", " + std::to_string(c.rect.y));
        Options o = EngineOnly();
        o.scan_rect = c.rect;
        const barcode::Results results = barcode::ReadBarcodes(b.view, o);
        std::vector<std::string> texts;
        for (const Result& r : results) texts.push_back(r.text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(results.page_errors.empty());
        ASSERT_EQ(results.page_warnings.size(), c.outside ? 1u : 0u);
        if (c.outside) {
            EXPECT_EQ(1, results.page_warnings[0].page);
            const std::string expected = "outside the page of " + std::to_string(width) + " x " +
                                         std::to_string(page.height()) + " pixels (it starts at " +
                                         std::to_string(c.rect.x) + ", " + std::to_string(c.rect.y) + ")";
            EXPECT_NE(std::string::npos, results.page_warnings[0].message.find(expected))
                << results.page_warnings[0].message;
        }
    }
}

// Defaults like the peers': every symbol, check digits shown, UPC-A as UPCA,
// UPC-E in 8 digits; each can be changed.
TEST(ReadBarcodes, DefaultsAndTheirAlternatives) {
    struct Case {
        int symbology;
        std::string data;
        std::function<void(Options&)> change;
        std::string type;
        std::string text;
    };
    const Case cases[] = {
        {BARCODE_UPCA, "01234567890", nullptr, "UPCA", "012345678905"},
        {BARCODE_UPCA, "01234567890", [](Options& o) { o.symbologies.erase(Symbology::UPCA); }, "EAN13", "0012345678905"},
        {BARCODE_UPCA, "01234567890", [](Options& o) { o.show_check_digit = false; }, "UPCA", "01234567890"},
        {BARCODE_UPCE, "0123456", nullptr, "UPCE", "01234565"},
        {BARCODE_UPCE, "0123456", [](Options& o) { o.upce_as_ean13 = true; }, "UPCE", "012345000065"},
        {BARCODE_EANX, "590123412345", nullptr, "EAN13", "5901234123457"},
        {BARCODE_EXCODE39, "ab", nullptr, "CODE39", "ab"},
        {BARCODE_EXCODE39, "ab", [](Options& o) { o.code39_full_ascii = false; }, "CODE39", "+A+B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.text);
        const Buffer b = Pixels(Symbol(c.symbology, c.data), PixelFormat::Grey8, 0, false);
        Options o = EngineOnly();
        if (c.change) c.change(o);
        const std::vector<Result> results = barcode::ReadBarcodes(b.view, o);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].type, c.type);
        EXPECT_EQ(results[0].text, c.text);
    }
    // Every symbol of a page, not just the first.
    const OneBitImage a = readertest::Code39("ONE-1"), z = readertest::Code39("TWO-2");
    const OneBitImage two = readertest::Canvas(a.width() + z.width(), a.height(), {{a, 0, 0}, {z, a.width(), 0}});
    EXPECT_EQ(barcode::ReadBarcodes(Pixels(two, PixelFormat::Grey8, 0, false).view, EngineOnly()).size(), 2u);
}

// The add-on in the text, raw bytes and its own field as the mode says; with
// Require, EAN/UPC symbols without one (and the engine's reads, which know
// none) are left out and other symbologies stay.
TEST(ReadBarcodes, AddonsAsTheModeSays) {
    using barcode::AddonMode;
    const OneBitImage with = Symbol(BARCODE_EANX, "9780804816632+51495");
    const OneBitImage without = Symbol(BARCODE_EANX, "9780804816632");
    const OneBitImage code128 = Symbol(BARCODE_CODE128, "ANY-TEXT");
    const OneBitImage page =
        readertest::Canvas(with.width() + without.width() + code128.width(), with.height(),
                           {{with, 0, 0}, {without, with.width(), 0}, {code128, with.width() + without.width(), 0}});
    struct Case {
        AddonMode mode;
        bool try_harder;
        std::string expected;
    };
    const Case cases[] = {
        {AddonMode::Read, true,
         "EAN13:978080481663251495 +51495\nEAN13:9780804816632 +\nCODE128:ANY-TEXT +\n"},
        {AddonMode::Ignore, true, "EAN13:9780804816632 +\nEAN13:9780804816632 +\nCODE128:ANY-TEXT +\n"},
        {AddonMode::Require, true, "EAN13:978080481663251495 +51495\nCODE128:ANY-TEXT +\n"},
        {AddonMode::Require, false, "CODE128:ANY-TEXT +\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Options o;
        o.addon = c.mode;
        o.try_harder = c.try_harder;
        std::string found;
        for (const Result& r : barcode::ReadBarcodes(Pixels(page, PixelFormat::Grey8, 0, false).view, o)) {
            found += r.type + ":" + r.text + " +" + r.addon + "\n";
            EXPECT_EQ(r.raw, r.text);
        }
        EXPECT_EQ(found, c.expected);
    }
    Options bad;
    bad.addon = static_cast<AddonMode>(3);
    EXPECT_THROW(barcode::Validate(bad), Error);
}

// On a turned symbol the engine may take a stretch of its bars for a short
// symbol of another kind; where the grey-level reader read the symbol there,
// such a read is dropped.
TEST(ReadBarcodes, EngineFragmentsOfASymbolTheGreyReaderReadAreDropped) {
    testsupport::ZintSymbol s;
    s.symbology = BARCODE_CODE128;
    s.data = "5N1ykaFZg-";
    s.module_px = 3;
    s.height_px = 180;
    s.quiet_px = 30;
    std::string error;
    const testsupport::GreyImage symbol = testsupport::ToGrey(testsupport::RenderZint(s, &error));
    ASSERT_GT(symbol.width, 0) << error;
    int fragments = 0;
    for (double angle = 10.0; angle <= 35.0; angle += 2.5) {
        SCOPED_TRACE("turned " + std::to_string(angle));
        const testsupport::GreyImage turned = testsupport::Rotated(symbol, angle);
        ImageView view;
        view.data = turned.pixels.data();
        view.width = turned.width;
        view.height = turned.height;
        view.stride = turned.width;
        Options engine;
        engine.try_harder = false;
        for (const Result& r : barcode::ReadBarcodes(view, engine)) fragments += r.type != "CODE128" ? 1 : 0;
        const std::vector<Result> results = barcode::ReadBarcodes(view);
        ASSERT_EQ(results.size(), 1u) << Describe(results);
        EXPECT_EQ(results[0].type, "CODE128");
        EXPECT_EQ(results[0].text, s.data);
    }
    // The engine alone did take fragments for symbols at some angle.
    EXPECT_GT(fragments, 0);
}

// The view read with the default options, the grey-level reader on or off,
// and change made to them.
std::vector<Result> ReadWith(const ImageView& view, bool greyLevels, const std::function<void(Options&)>& change) {
    Options o;
    o.try_harder = greyLevels;
    if (change) change(o);
    return barcode::ReadBarcodes(view, o);
}

// Every symbology's AIM identifier, and the GS1 form where the symbol has
// one, as zint encodes each kind; with the grey-level reader (the default)
// and without, where the engine alone tells the same.
TEST(ReadBarcodes, EveryResultCarriesItsIdentifierAndGs1Form) {
    struct Case {
        const char* what;
        std::function<OneBitImage()> draw;
        std::function<void(Options&)> change;
        std::string identifier;
        std::string gs1;
        bool engineTellsToo;  // false: only the grey-level reader sees what the identifier needs
        bool engineReads = true;  // false: a kind only the grey-level reader reads
    };
    auto zint = [](int symbology, const std::string& data, int inputMode = 0) {
        return [=] { return Symbol(symbology, data, 0, inputMode); };
    };
    auto only = [](Symbology s) { return [s](Options& o) { o.symbologies = {s}; }; };
    const Case cases[] = {
        {"Code 39", zint(BARCODE_CODE39, "AB-12"), nullptr, "]A0", "", true},
        {"Code 39 full ASCII", zint(BARCODE_EXCODE39, "ab12"), nullptr, "]A4", "", true},
        {"Code 39 full ASCII left as read", zint(BARCODE_EXCODE39, "ab12"),
         [](Options& o) { o.code39_full_ascii = false; }, "]A0", "", true},
        {"Code 128", zint(BARCODE_CODE128, "Fields-128"), nullptr, "]C0", "", true},
        {"Code 128 of digits only", zint(BARCODE_CODE128, "0109501101530003"), nullptr, "]C0", "", true},
        {"GS1-128", zint(BARCODE_GS1_128, "[01]09501101530003[17]140704[10]AB-123", GS1_MODE), nullptr, "]C1",
         "(01)09501101530003(17)140704(10)AB-123", false},
        {"EAN-13", zint(BARCODE_EANX, "590123412345"), nullptr, "]E0", "(01)05901234123457", true},
        {"EAN-13 without its check digit", zint(BARCODE_EANX, "590123412345"),
         [](Options& o) { o.show_check_digit = false; }, "]E0", "", true},
        {"EAN-8", zint(BARCODE_EANX, "9638507"), nullptr, "]E4", "(01)00000096385074", true},
        {"UPC-A", zint(BARCODE_UPCA, "01234567890"), nullptr, "]E0", "(01)00012345678905", true},
        {"UPC-A as EAN-13", zint(BARCODE_UPCA, "01234567890"), [](Options& o) { o.symbologies.erase(Symbology::UPCA); },
         "]E0", "(01)00012345678905", true},
        {"UPC-E", zint(BARCODE_UPCE, "0123456"), nullptr, "]E0", "(01)00012345000065", true},
        {"UPC-E expanded", zint(BARCODE_UPCE, "0123456"), [](Options& o) { o.upce_as_ean13 = true; }, "]E0",
         "(01)00012345000065", true},
        {"interleaved 2 of 5", zint(BARCODE_C25INTER, "12345678"), nullptr, "]I0", "", true},
        {"non-interleaved 2 of 5", zint(BARCODE_C25LOGIC, "123456"), only(Symbology::Code25NI), "]S0", "", true},
        {"non-interleaved 2 of 5 beside interleaved", zint(BARCODE_C25LOGIC, "123456"),
         [](Options& o) { o.symbologies = {Symbology::Code25, Symbology::Code25NI}; }, "]S0", "", false},
        {"Codabar", zint(BARCODE_CODABAR, "A40156B"), nullptr, "]F0", "", true},
        {"patch code", [] { return testsupport::DrawPatch(testsupport::PatchType::T, 4, 12, 200); },
         only(Symbology::Patch), "", "", true},
        {"Code 93", zint(BARCODE_CODE93, "FIELDS-93"), nullptr, "]G0", "", false, false},
        {"DataBar", zint(BARCODE_DBAR_OMN, "0950110153000"), nullptr, "]e0", "(01)09501101530003", false, false},
        {"DataBar Limited", zint(BARCODE_DBAR_LTD, "0950110153000"), only(Symbology::DataBarLimited), "]e0",
         "(01)09501101530003", false, false},
        {"Telepen", zint(BARCODE_TELEPEN, "Fields 127"), only(Symbology::Telepen), "]B0", "", false, false},
        {"DataBar Expanded", zint(BARCODE_DBAR_EXP, "[01]09501101530003[17]140704[10]AB-123", GS1_MODE), nullptr,
         "]e0", "(01)09501101530003(17)140704(10)AB-123", false, false},
        {"industrial 2 of 5", zint(BARCODE_C25IND, "12345678"), only(Symbology::Code25Industrial), "]S0", "", false,
         false},
        {"IATA 2 of 5", zint(BARCODE_C25IATA, "12345678"), only(Symbology::Code25Iata), "]R0", "", false, false},
        {"Code 32", zint(BARCODE_CODE32, "12345678"), only(Symbology::Code32), "]A0", "", true},
        {"Code 11", zint(BARCODE_CODE11, "123-4567"), only(Symbology::Code11), "]H3", "", false, false},
        {"MSI",
         [] {
             testsupport::ZintSymbol s;
             s.symbology = BARCODE_MSI_PLESSEY;
             s.data = "80523178";
             s.option_2 = 1;  // a mod-10 check digit
             return testsupport::RenderZint(s);
         },
         only(Symbology::MSI), "]M1", "", false, false},
        {"UK Plessey", zint(BARCODE_PLESSEY, "0123ABCD"), only(Symbology::Plessey), "]P0", "", false, false},
        {"pharmacode (no identifier assigned)",
         [] {
             testsupport::ZintSymbol s;
             s.symbology = BARCODE_PHARMA;
             s.data = "54321";
             s.quiet_px = 16 * s.module_px;
             return testsupport::RenderZint(s);
         },
         only(Symbology::Pharmacode), "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Buffer b = Pixels(c.draw(), PixelFormat::Grey8, 0, false);
        for (bool greyLevels : {true, false}) {
            SCOPED_TRACE(greyLevels ? "both readers" : "the engine alone");
            const std::vector<Result> results = ReadWith(b.view, greyLevels, c.change);
            if (!greyLevels && !c.engineReads) {
                EXPECT_TRUE(results.empty()) << Describe(results);
                continue;
            }
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            if (!greyLevels && !c.engineTellsToo) {
                EXPECT_EQ(results[0].gs1, "");
                continue;
            }
            EXPECT_EQ(results[0].identifier, c.identifier);
            EXPECT_EQ(results[0].gs1, c.gs1);
        }
    }
}

// A Code 39 that is a valid Code 32 is reported as one only with Code 32
// asked for; with Code 39 itself not asked for, other Code 39 symbols are
// left out; a Code 39 whose Code 32 check digit is wrong stays a Code 39.
TEST(ReadBarcodes, Code32OnlyWhenAskedFor) {
    auto with = [](std::set<Symbology> s) { return [s](Options& o) { o.symbologies = s; }; };
    auto added = [](Options& o) { o.symbologies.insert(Symbology::Code32); };
    const struct {
        const char* what;
        int symbology;
        const char* data;
        std::function<void(Options&)> change;
        const char* type;  // nullptr: nothing read
        const char* text;
    } cases[] = {
        {"by default", BARCODE_CODE32, "12345678", nullptr, "CODE39", "3PRM8N"},
        {"asked for", BARCODE_CODE32, "12345678", added, "CODE32", "A123456788"},
        {"alone", BARCODE_CODE32, "12345678", with({Symbology::Code32}), "CODE32", "A123456788"},
        {"a wrong check digit", BARCODE_CODE39, "3PRM8P", added, "CODE39", "3PRM8P"},
        {"another Code 39", BARCODE_CODE39, "ABC-12", added, "CODE39", "ABC-12"},
        {"another Code 39, Code 32 alone", BARCODE_CODE39, "ABC-12", with({Symbology::Code32}), nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Buffer b = Pixels(Symbol(c.symbology, c.data), PixelFormat::Grey8, 0, false);
        for (bool greyLevels : {true, false}) {
            SCOPED_TRACE(greyLevels ? "both readers" : "the engine alone");
            const std::vector<Result> results = ReadWith(b.view, greyLevels, c.change);
            if (c.type == nullptr) {
                EXPECT_TRUE(results.empty()) << Describe(results);
                continue;
            }
            ASSERT_EQ(results.size(), 1u) << Describe(results);
            EXPECT_EQ(results[0].type, c.type);
            EXPECT_EQ(results[0].text, c.text);
            EXPECT_EQ(results[0].identifier, "]A0");
        }
    }
}

// A GS1-128 whose element string does not fit the AI table keeps its text and
// has no GS1 form.
TEST(ReadBarcodes, AMalformedElementStringGivesNoGs1Form) {
    // A GTIN one digit short, then an AI not in the table.
    const OneBitImage picture = Symbol(BARCODE_GS1_128, "[01]0950110153000[23]12", 0, GS1_MODE | GS1NOCHECK_MODE);
    const std::vector<Result> results = barcode::ReadBarcodes(Pixels(picture, PixelFormat::Grey8, 0, false).view);
    ASSERT_EQ(results.size(), 1u) << Describe(results);
    EXPECT_EQ(results[0].identifier, "]C1");
    EXPECT_EQ(results[0].text, "0109501101530002312");
    EXPECT_EQ(results[0].gs1, "");
}

TEST(Names, SymbologiesAndDirectionsBothWays) {
    for (Symbology s : barcode::AllSymbologies()) {
        EXPECT_EQ(barcode::SymbologyFromName(barcode::SymbologyName(s)), s);
    }
    EXPECT_EQ(barcode::SymbologyFromName("ean13"), Symbology::EAN13);
    EXPECT_FALSE(barcode::SymbologyFromName("EAN1"));
    EXPECT_FALSE(barcode::SymbologyFromName("UNKNOWN"));
    EXPECT_STREQ(barcode::DirectionName(Direction::BottomToTop), "bottom-to-top");
    EXPECT_STREQ(barcode::DirectionName(Direction::Unknown), "unknown");
}

}  // namespace
