// SPDX-License-Identifier: Apache-2.0
// Image layer of the reader: bitmap objects decoded from image files or made
// in memory, with pages, pixel access, resolution and pixel locking, plus the
// bitmap-handle layer. Built on Leptonica, which no caller has to see.
#ifndef VANDREL_READER_DRAWING_H
#define VANDREL_READER_DRAWING_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace VandrelBarcodeLib {
namespace Drawing {

// Integer rectangle. Right = X + Width, Bottom = Y + Height.
struct Rectangle {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    constexpr Rectangle() = default;
    constexpr Rectangle(int32_t x, int32_t y, int32_t width, int32_t height)
        : X(x), Y(y), Width(width), Height(height) {}

    constexpr int32_t Left() const { return X; }
    constexpr int32_t Top() const { return Y; }
    // Sums are taken in 64 bits and wrap to 32, so no rectangle overflows.
    constexpr int32_t Right() const { return static_cast<int32_t>(static_cast<int64_t>(X) + Width); }
    constexpr int32_t Bottom() const { return static_cast<int32_t>(static_cast<int64_t>(Y) + Height); }
    constexpr bool IsEmpty() const { return X == 0 && Y == 0 && Width == 0 && Height == 0; }

    friend constexpr bool operator==(const Rectangle& a, const Rectangle& b) {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }
    friend constexpr bool operator!=(const Rectangle& a, const Rectangle& b) { return !(a == b); }
};

// An opaque colour.
struct Color {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    static constexpr Color FromRgb(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b}; }
    static constexpr Color Black() { return Color{0, 0, 0}; }
    static constexpr Color White() { return Color{255, 255, 255}; }

    friend constexpr bool operator==(const Color& a, const Color& b) {
        return a.R == b.R && a.G == b.G && a.B == b.B;
    }
    friend constexpr bool operator!=(const Color& a, const Color& b) { return !(a == b); }
};

// Pixel formats. Indexed formats of files keep their palette internally;
// bitmaps made in memory with an indexed format are grey (8 and 4 bits)
// or black and white (1 bit).
enum class PixelFormat : int32_t {
    Undefined = 0,
    Format1bppIndexed,
    Format4bppIndexed,  // also 2-bit images of files
    Format8bppIndexed,
    Format16bppGrayScale,
    Format24bppRgb,
    Format32bppRgb,
    Format32bppArgb,
    Format8bppGray,  // locks only: grey levels without a palette, for the grey-level reader
};

enum class FrameDimension { Page };

// Only reading is supported: a lock hands out a converted copy of the pixels.
enum class ImageLockMode { ReadOnly };

// The pixels of one lock. Rows top first, Stride bytes apart (a multiple of 4).
// Format1bppIndexed: 8 pixels per byte, leftmost pixel in the most significant
// bit, palette index 0 black and 1 white (a set bit is white).
// Format8bppGray: one grey byte per pixel, 0 black, 255 white; a colour page
// gives the mean of its three channels (transparent pixels laid over white),
// a one-bit page 0 and 255.
// Format24bppRgb: 3 bytes per pixel in the order blue, green, red.
struct BitmapData {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
    Drawing::PixelFormat PixelFormat = Drawing::PixelFormat::Undefined;
    void* Scan0 = nullptr;
};

// Thrown when a file or memory block cannot be read as an image, a page does
// not exist or cannot be decoded, or an argument is out of range.
class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A file that the system cannot open; SystemError() is its errno.
class FileOpenException : public ArgumentException {
public:
    FileOpenException(const std::string& message, int systemError)
        : ArgumentException(message), systemError_(systemError) {}
    int SystemError() const { return systemError_; }

private:
    int systemError_;
};

// Handle of a device bitmap: an independent copy of a bitmap's current page
// with its resolution. Made by Bitmap::GetHbitmap, released by DeleteObject.
struct BitmapHandle;
using HBITMAP = BitmapHandle*;

// Releases a bitmap handle. Returns false for a null handle, true otherwise.
bool DeleteObject(HBITMAP hBitmap);

class Bitmap;

namespace detail {
struct ImageState;
struct ImageAccess;  // the layer's own code reaches an image's current page through it
}

// An image of one or more pages; one page is current at a time.
// Movable, not copyable (use Clone). After Dispose, or once moved from,
// every query throws ArgumentException.
class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    // Number of pages (1 for a single image).
    int32_t GetFrameCount(FrameDimension dimension) const;
    // Makes page frameIndex (from 0) current. Throws ArgumentException when
    // the page does not exist or cannot be decoded; the old page stays current.
    void SelectActiveFrame(FrameDimension dimension, int32_t frameIndex);

    // Pixel format, size in pixels and resolution in dots per inch of the
    // current page. A file that holds no resolution reads as 96 dpi.
    Drawing::PixelFormat PixelFormat() const;
    int32_t Width() const;
    int32_t Height() const;
    float HorizontalResolution() const;
    float VerticalResolution() const;

    // Releases the pixels. Safe to call more than once.
    void Dispose();

    // A new bitmap with a copy of the handle's pixels and resolution.
    // Throws ArgumentException for a null handle.
    static Bitmap FromHbitmap(HBITMAP hBitmap);

protected:
    friend struct detail::ImageAccess;
    Image();
    explicit Image(std::unique_ptr<detail::ImageState> state);
    std::unique_ptr<detail::ImageState> state_;
};

// Settings of file decoding, kept for every page of the file.
struct DecodeOptions {
    // A page of more pixels than this is refused from its header, before any
    // pixel is decoded (ArgumentException naming its size and the limit);
    // 0 = no limit.
    int64_t MaxPixels = 300000000;
    // Resolution PDF pages are rendered at, in dots per inch.
    int32_t PdfDpi = 300;
    // A PDF page that takes longer than this to render is stopped and is an
    // error of its page; above 0 pages are rendered in a child process. 0 =
    // no limit, rendered in this process.
    double PdfPageSeconds = 0;
    // An encoded file (or memory block) of more bytes than this is refused
    // (ArgumentException) before it is decoded; 0 = no limit.
    int64_t MaxFileBytes = 0;
};

class Bitmap : public Image {
public:
    // Decodes an image file (TIFF with its pages, PNG, JPEG, GIF, BMP, PNM,
    // WebP). Throws FileOpenException when the file cannot be opened,
    // ArgumentException when it is no regular file (a device, a pipe: they
    // are not read) or is not an image that can be decoded.
    explicit Bitmap(const std::string& filename);
    Bitmap(const std::string& filename, const DecodeOptions& options);
    // A white bitmap of width x height pixels at 96 dpi. Throws
    // ArgumentException for a size below 1 or a format it cannot make.
    Bitmap(int32_t width, int32_t height, Drawing::PixelFormat format);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    // Decodes an image file held in memory (the bytes are copied).
    // Throws ArgumentException as the file constructor does.
    static Bitmap FromMemory(const void* data, size_t size);
    static Bitmap FromMemory(const void* data, size_t size, const DecodeOptions& options);

    // An independent copy of the current page, with its resolution.
    Bitmap Clone() const;

    // Colour of a pixel; throws ArgumentException outside the bitmap.
    Color GetPixel(int32_t x, int32_t y) const;
    // Sets a pixel. One-bit bitmaps take black for a grey level below 128,
    // grey formats the mean of the three components. Throws
    // ArgumentException outside the bitmap.
    void SetPixel(int32_t x, int32_t y, Color color);
    // Sets the resolution in dots per inch (stored as whole numbers).
    void SetResolution(float xDpi, float yDpi);

    // Copies the pixels of rect, converted to format (Format1bppIndexed,
    // Format8bppGray or Format24bppRgb), into a buffer held until UnlockBits. Throws
    // ArgumentException for a rectangle outside the bitmap, another format,
    // or when the bitmap is already locked; std::bad_alloc when memory runs out.
    BitmapData LockBits(const Rectangle& rect, ImageLockMode mode, Drawing::PixelFormat format);
    // Ends the lock of data and clears it. Does nothing when not locked.
    void UnlockBits(BitmapData& data);

    // A new handle with a copy of the current page. Throws std::bad_alloc
    // when memory runs out.
    HBITMAP GetHbitmap() const;

private:
    friend class Image;
    explicit Bitmap(std::unique_ptr<detail::ImageState> state);
};

}  // namespace Drawing
}  // namespace VandrelBarcodeLib

#endif  // VANDREL_READER_DRAWING_H
