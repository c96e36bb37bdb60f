// SPDX-License-Identifier: Apache-2.0
// Bitmap objects: decoding files and memory blocks page by page, bitmaps
// made in memory, pixel access, resolution and pixel locks.
#include <leptonica/allheaders.h>

#include <cstdio>
#include <limits>
#include <new>

#include "Drawing.h"
#include "ImageState.h"

namespace VandrelBarcodeLib {
namespace Drawing {

namespace {

// Resolution reported for files that hold none: the usual screen resolution.
constexpr l_int32 kDefaultDpi = 96;

// The state of an image that has not been disposed.
detail::ImageState& Opened(const std::unique_ptr<detail::ImageState>& state) {
    if (!state) throw ArgumentException("the image has been disposed");
    return *state;
}

// Both helpers go through WithPage, so a caller gets a state whose page is non-null, or an
// ArgumentException saying why there is none.
const detail::ImageState& Live(const std::unique_ptr<detail::ImageState>& state) { return detail::WithPage(state); }
detail::ImageState& LiveMutable(std::unique_ptr<detail::ImageState>& state) { return detail::WithPage(state); }

// Valid coordinates run from 0 to width - 1 and height - 1. In a 10-pixel-wide bitmap x = 9 passes
// and x = 10 throws.
void CheckInside(const Pix* pix, int32_t x, int32_t y) {
    Pix* p = const_cast<Pix*>(pix);
    if (x < 0 || y < 0 || x >= pixGetWidth(p) || y >= pixGetHeight(p))
        throw ArgumentException("pixel outside the bitmap");
}

// Unweighted mean, truncated: pure red (255, 0, 0) gives 85. The sum is taken as int, so three
// full channels (765) do not wrap.
uint8_t Grey(Color c) { return static_cast<uint8_t>((c.R + c.G + c.B) / 3); }

// Decodes page index of source; a damaged page's message gains its number.
detail::PixPtr DecodeFrame(const detail::ImageSource& source, int32_t index, detail::GreyCopy* grey) {
    try {
        return source.DecodePage(index, grey);
    } catch (const detail::PageDamaged& e) {
        // Indexes count from 0 and messages from 1, so index 0 is reported as page 1. Only
        // PageDamaged is reworded; other exceptions pass through unchanged.
        throw ArgumentException("page " + std::to_string(index + 1) + " " + e.what());
    }
}

// Opens the source, takes its page count and decodes page 0 at once. A file of several pages still
// opens when that page fails with an ArgumentException: page stays null and pageError holds the
// reason, which WithPage throws later.
std::unique_ptr<detail::ImageState> Decode(detail::EncodedBytes bytes, const DecodeOptions& options) {
    auto state = std::make_unique<detail::ImageState>();
    std::shared_ptr<const detail::ImageSource> source = detail::ImageSource::Open(std::move(bytes), options);
    state->frameCount = source->PageCount();
    try {
        state->page = DecodeFrame(*source, 0, &state->grey);
    } catch (const ArgumentException& e) {
        // A single page is the whole file; the first of several is a page
        // like the others, and its error waits for the page to be asked for.
        if (state->frameCount == 1) throw;
        state->pageError = e.what();
    }
    state->source = std::move(source);
    return state;
}

}  // namespace

namespace detail {

// Tells two failures apart: no state at all means disposed, while a state without a page means
// decoding failed, and the stored reason is thrown.
ImageState& WithPage(const std::unique_ptr<ImageState>& state) {
    ImageState& opened = Opened(state);
    if (!opened.page) throw ArgumentException(opened.pageError.empty() ? "the image has been disposed" : opened.pageError);
    return opened;
}

}  // namespace detail

Image::Image() = default;
Image::Image(std::unique_ptr<detail::ImageState> state) : state_(std::move(state)) {}
// Defined here because the unique_ptr member can delete an ImageState only where that type is
// complete.
Image::~Image() = default;
// A moved-from image is left with a null state and then behaves like a disposed one.
Image::Image(Image&& other) noexcept = default;
Image& Image::operator=(Image&& other) noexcept = default;

// Asks for an open image, not for a decoded page, so pages can be counted and another one selected
// even when the first is damaged.
int32_t Image::GetFrameCount(FrameDimension) const { return Opened(state_).frameCount; }

// Bitmaps made in memory have no source, but their frameCount is 1 and frame is 0, so the only
// index that passes the range check returns before source is used. Changing page decodes afresh,
// so edits made by SetPixel or SetResolution do not survive a switch away and back.
void Image::SelectActiveFrame(FrameDimension, int32_t frameIndex) {
    detail::ImageState& state = Opened(state_);
    if (frameIndex < 0 || frameIndex >= state.frameCount)
        throw ArgumentException("page " + std::to_string(frameIndex + 1) + " does not exist");
    // A lock may be handing out the grey rows that are cleared below, so the page cannot change
    // until UnlockBits.
    if (state.locked) throw ArgumentException("the bitmap is locked");
    if (frameIndex == state.frame) {
        detail::WithPage(state_);  // the reason, when this page could not be decoded
        return;
    }
    // One decoded page at a time: the current one goes first, and comes
    // back when the new one cannot be decoded (a current page that could
    // not be decoded stays so, with its reason).
    const bool hadPage = static_cast<bool>(state.page);
    state.page.reset();
    state.grey.Clear();
    try {
        state.page = DecodeFrame(*state.source, frameIndex, &state.grey);
        // Reached only after a successful decode, so on failure frame still names the earlier
        // page, which the handler decodes again.
        state.frame = frameIndex;
        state.pageError.clear();
    } catch (...) {
        if (hadPage) state.page = state.source->DecodePage(state.frame, &state.grey);
        throw;
    }
}

PixelFormat Image::PixelFormat() const {
    Pix* pix = Live(state_).page.get();
    const bool mapped = pixGetColormap(pix) != nullptr;
    // Two-bit pages are reported as 4 bits per pixel. At 32 bits the sample count decides: four
    // samples mean there is an alpha channel.
    switch (pixGetDepth(pix)) {
    case 1: return Drawing::PixelFormat::Format1bppIndexed;
    case 2:
    case 4: return Drawing::PixelFormat::Format4bppIndexed;
    case 8: return Drawing::PixelFormat::Format8bppIndexed;
    case 16: return Drawing::PixelFormat::Format16bppGrayScale;
    case 24: return Drawing::PixelFormat::Format24bppRgb;
    case 32: return pixGetSpp(pix) == 4 ? Drawing::PixelFormat::Format32bppArgb : Drawing::PixelFormat::Format32bppRgb;
    default: return mapped ? Drawing::PixelFormat::Format8bppIndexed : Drawing::PixelFormat::Undefined;
    }
}

int32_t Image::Width() const { return pixGetWidth(Live(state_).page.get()); }
int32_t Image::Height() const { return pixGetHeight(Live(state_).page.get()); }

float Image::HorizontalResolution() const {
    const l_int32 dpi = pixGetXRes(Live(state_).page.get());
    return static_cast<float>(dpi > 0 ? dpi : kDefaultDpi);
}

float Image::VerticalResolution() const {
    const l_int32 dpi = pixGetYRes(Live(state_).page.get());
    return static_cast<float>(dpi > 0 ? dpi : kDefaultDpi);
}

// Frees the page and the lock's rows, so a Scan0 obtained earlier must not be used afterwards. A
// second call does nothing.
void Image::Dispose() { state_.reset(); }

Bitmap::Bitmap(std::unique_ptr<detail::ImageState> state) : Image(std::move(state)) {}

Bitmap::Bitmap(const std::string& filename) : Bitmap(filename, DecodeOptions()) {}

// Errors are rethrown as the same type with the file name in front, and a failed open keeps its
// system error code.
Bitmap::Bitmap(const std::string& filename, const DecodeOptions& options) {
    try {
        state_ = Decode(detail::EncodedBytes::ReadFile(filename, options.MaxFileBytes), options);
    } catch (const FileOpenException& e) {
        throw FileOpenException(filename + ": " + e.what(), e.SystemError());
    } catch (const ArgumentException& e) {
        throw ArgumentException(filename + ": " + e.what());
    }
}

Bitmap Bitmap::FromMemory(const void* data, size_t size) { return FromMemory(data, size, DecodeOptions()); }

Bitmap Bitmap::FromMemory(const void* data, size_t size, const DecodeOptions& options) {
    return Bitmap(Decode(detail::EncodedBytes::Copy(data, size, options.MaxFileBytes), options));
}

Bitmap::Bitmap(int32_t width, int32_t height, Drawing::PixelFormat format) {
    if (width < 1 || height < 1) throw ArgumentException("a bitmap needs at least one pixel");
    l_int32 depth = 0;
    switch (format) {
    case Drawing::PixelFormat::Format1bppIndexed: depth = 1; break;
    case Drawing::PixelFormat::Format4bppIndexed: depth = 4; break;
    case Drawing::PixelFormat::Format8bppIndexed: depth = 8; break;
    case Drawing::PixelFormat::Format16bppGrayScale: depth = 16; break;
    case Drawing::PixelFormat::Format24bppRgb:
    case Drawing::PixelFormat::Format32bppRgb:
    // Leptonica holds 24-bit colour in 32-bit words here, so a bitmap created as Format24bppRgb
    // reports Format32bppRgb from PixelFormat.
    case Drawing::PixelFormat::Format32bppArgb: depth = 32; break;
    default: throw ArgumentException("unsupported pixel format");
    }
    detail::QuietLeptonica();
    detail::PixPtr pix(pixCreate(width, height, depth));
    if (!pix) throw std::bad_alloc();
    if (depth == 4 || depth == 8) {
        // An even ramp from black to white: 16 entries in steps of 17 for 4 bits, 256 in steps of
        // 1 for 8 bits. The page owns the map once it is set.
        PIXCMAP* grey = pixcmapCreateLinear(depth, 1 << depth);
        if (grey == nullptr || pixSetColormap(pix.get(), grey) != 0) throw std::bad_alloc();
    }
    // A one-bit page is skipped because its set bits are black, and pixCreate's cleared bits are
    // already white.
    if (depth > 1) pixSetAll(pix.get());  // all ones: white (the last grey entry, or 0xff.. colour)
    // The fourth sample marks the low byte as alpha. PixelFormat reads this mark, and so do the
    // row conversions that lay transparent pixels over white.
    if (format == Drawing::PixelFormat::Format32bppArgb) pixSetSpp(pix.get(), 4);
    pixSetResolution(pix.get(), kDefaultDpi, kDefaultDpi);
    state_ = std::make_unique<detail::ImageState>();
    state_->page = std::move(pix);
}

// Copies only the current page. The clone has no source, so it counts one page even when taken
// from a file of several, and it starts unlocked.
Bitmap Bitmap::Clone() const {
    detail::PixPtr copy = detail::CopyPix(Live(state_).page.get());
    if (!copy) throw std::bad_alloc();
    auto state = std::make_unique<detail::ImageState>();
    state->page = std::move(copy);
    return Bitmap(std::move(state));
}

Color Bitmap::GetPixel(int32_t x, int32_t y) const {
    Pix* pix = Live(state_).page.get();
    CheckInside(pix, x, y);
    l_uint32 value = 0;
    pixGetPixel(pix, x, y, &value);
    const l_int32 depth = pixGetDepth(pix);
    // The colour map is tried before the depth, because with a map the value is an index and not a
    // brightness, even at one bit.
    if (PIXCMAP* cmap = pixGetColormap(pix)) {
        l_int32 r = 0, g = 0, b = 0;
        pixcmapGetColor(cmap, static_cast<l_int32>(value), &r, &g, &b);
        return Color::FromRgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    }
    switch (depth) {
    case 1: return value ? Color::Black() : Color::White();
    // Scales 0 to 3 onto 0 to 255: 2 becomes 170 and 3 becomes 255. Four-bit values use 17 in the
    // same way, 15 becoming 255, and 16-bit values keep their high byte.
    case 2: { const uint8_t v = static_cast<uint8_t>(value * 85); return Color::FromRgb(v, v, v); }
    case 4: { const uint8_t v = static_cast<uint8_t>(value * 17); return Color::FromRgb(v, v, v); }
    case 8: { const uint8_t v = static_cast<uint8_t>(value); return Color::FromRgb(v, v, v); }
    case 16: { const uint8_t v = static_cast<uint8_t>(value >> 8); return Color::FromRgb(v, v, v); }
    default: {
        l_int32 r = 0, g = 0, b = 0;
        // Alpha is left out, so a transparent pixel returns its stored colour, unlike a 24-bit
        // lock, which shows it blended over white.
        extractRGBValues(value, &r, &g, &b);
        return Color::FromRgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    }
    }
}

void Bitmap::SetPixel(int32_t x, int32_t y, Color color) {
    detail::ImageState& state = LiveMutable(state_);
    Pix* pix = state.page.get();
    CheckInside(pix, x, y);
    // The decoder's grey rows no longer show the page (a lock holding them
    // keeps them until it ends).
    if (!state.lockIsGrey) state.grey.Clear();
    const l_int32 depth = pixGetDepth(pix);
    l_uint32 value = 0;
    if (PIXCMAP* cmap = pixGetColormap(pix)) {
        l_int32 index = 0;
        // The map is not extended, so the stored colour can differ from the one asked for: grey
        // 100 on a new 4-bit bitmap becomes entry 6, which is 102.
        pixcmapGetNearestIndex(cmap, color.R, color.G, color.B, &index);
        value = static_cast<l_uint32>(index);
    } else if (depth == 1) {
        value = Grey(color) < 128 ? 1 : 0;
    } else if (depth == 32) {
        composeRGBPixel(color.R, color.G, color.B, &value);
        value |= 0xff;  // opaque where there is an alpha channel
    } else {
        const l_uint32 grey = Grey(color);
        // Grey 200 is stored at 16 bits as 51400 (0xC8C8), whose high byte reads back as 200. At 4
        // bits it is stored as 12 and reads back as 204.
        value = depth == 16 ? grey * 257 : grey >> (8 - depth);
    }
    pixSetPixel(pix, x, y, value);
}

void Bitmap::SetResolution(float xDpi, float yDpi) {
    Pix* pix = LiveMutable(state_).page.get();
    auto whole = [](float dpi) -> l_int32 {
        // Written as a negation so that NaN is caught along with negative values. The stored 0
        // makes the resolution getters answer 96.
        if (!(dpi >= 0.0f)) return 0;
        // Converting a float beyond the integer range is undefined, so large values and infinity
        // are capped first. Ordinary values round to nearest: 299.7 becomes 300.
        if (dpi >= static_cast<float>(std::numeric_limits<l_int32>::max() / 2)) return std::numeric_limits<l_int32>::max() / 2;
        return static_cast<l_int32>(dpi + 0.5f);
    };
    pixSetResolution(pix, whole(xDpi), whole(yDpi));
}

// Hands out rows separate from the page, and UnlockBits copies nothing back, so writing to them
// does not change the bitmap. One lock is allowed at a time, as the state has a single lock
// buffer.
BitmapData Bitmap::LockBits(const Rectangle& rect, ImageLockMode, Drawing::PixelFormat format) {
    detail::ImageState& state = LiveMutable(state_);
    if (state.locked) throw ArgumentException("the bitmap is already locked");
    Pix* pix = state.page.get();
    // Summed in 64 bits, since X = 2147483647 with Width = 1 would overflow 32 bits and could slip
    // past the bounds check.
    const int64_t right = static_cast<int64_t>(rect.X) + rect.Width;
    const int64_t bottom = static_cast<int64_t>(rect.Y) + rect.Height;
    if (rect.X < 0 || rect.Y < 0 || rect.Width < 1 || rect.Height < 1 || right > pixGetWidth(pix) ||
        bottom > pixGetHeight(pix))
        throw ArgumentException("lock rectangle outside the bitmap");
    BitmapData data;
    const bool wholePage =
        rect.X == 0 && rect.Y == 0 && rect.Width == pixGetWidth(pix) && rect.Height == pixGetHeight(pix);
    if (format == Drawing::PixelFormat::Format8bppGray && wholePage && !state.grey.empty()) {
        // The rows the decoder wrote: this lock is them, once.
        state.locked = true;
        // Tells SetPixel to leave these rows alone while the caller holds them, and UnlockBits
        // which storage to drop.
        state.lockIsGrey = true;
        data.Width = rect.Width;
        data.Height = rect.Height;
        data.Stride = state.grey.stride;
        data.PixelFormat = format;
        data.Scan0 = state.grey.rows.data();
        return data;
    }
    if (format == Drawing::PixelFormat::Format1bppIndexed)
        detail::OneBitRows(pix, rect.X, rect.Y, rect.Width, rect.Height, state.lockBuffer, &data.Stride);
    else if (format == Drawing::PixelFormat::Format24bppRgb)
        detail::BgrRows(pix, rect.X, rect.Y, rect.Width, rect.Height, state.lockBuffer, &data.Stride);
    else if (format == Drawing::PixelFormat::Format8bppGray)
        detail::GreyRows(pix, rect.X, rect.Y, rect.Width, rect.Height, state.lockBuffer, &data.Stride);
    else
        throw ArgumentException("pixels can be locked as 1 or 24 bits per pixel, or as 8-bit grey, only");
    // Set only after the conversion, which can throw; a failed lock leaves the bitmap unlocked and
    // ready for another try.
    state.locked = true;
    data.Width = rect.Width;
    data.Height = rect.Height;
    data.PixelFormat = format;
    data.Scan0 = state.lockBuffer.data();
    return data;
}

// Does nothing to an image that is disposed or not locked, but still empties data, so the caller
// keeps no pointer to released rows.
void Bitmap::UnlockBits(BitmapData& data) {
    if (state_ && state_->locked) {
        state_->locked = false;
        // SetPixel during such a lock changes the page but not these rows, so they cannot serve a
        // second lock.
        if (state_->lockIsGrey) {
            state_->lockIsGrey = false;
            state_->grey.Clear();  // later locks convert the page
        } else {
            state_->lockBuffer.Release();  // to the thread's pool, for the next lock
        }
    }
    data = BitmapData();
}

}  // namespace Drawing
}  // namespace VandrelBarcodeLib
