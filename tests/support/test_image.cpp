// SPDX-License-Identifier: Apache-2.0
// Test helpers: one-bit images, zint rendering, run arrays and whole reads.
#include "test_image.h"

#include <zint.h>

#include <cstring>
#include <sstream>

namespace testsupport {

OneBitImage::OneBitImage(int width, int height)
    : width_(width), height_(height), stride_(((width + 31) / 32) * 4),
      pixels_(static_cast<size_t>(stride_) * height, 0) {}

bool OneBitImage::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return (pixels_[static_cast<size_t>(y) * stride_ + x / 8] & (0x80 >> (x % 8))) != 0;
}

void OneBitImage::Set(int x, int y, bool black) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t& byte = pixels_[static_cast<size_t>(y) * stride_ + x / 8];
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = black ? (byte | mask) : (byte & ~mask);
}

void OneBitImage::FillRect(int x, int y, int w, int h, bool black) {
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++) Set(xx, yy, black);
}

OneBitImage OneBitImage::Rotated(int degrees) const {
    degrees = ((degrees % 360) + 360) % 360;
    const bool swap = degrees == 90 || degrees == 270;
    OneBitImage out(swap ? height_ : width_, swap ? width_ : height_);
    for (int y = 0; y < height_; y++) {
        for (int x = 0; x < width_; x++) {
            if (!Get(x, y)) continue;
            switch (degrees) {
                case 0: out.Set(x, y, true); break;
                case 90: out.Set(height_ - 1 - y, x, true); break;
                case 180: out.Set(width_ - 1 - x, height_ - 1 - y, true); break;
                default: out.Set(y, width_ - 1 - x, true); break;
            }
        }
    }
    return out;
}

OneBitImage OneBitImage::PlacedOn(int canvas_width, int canvas_height, int x, int y) const {
    OneBitImage out(canvas_width, canvas_height);
    for (int yy = 0; yy < height_; yy++)
        for (int xx = 0; xx < width_; xx++)
            if (Get(xx, yy)) out.Set(x + xx, y + yy, true);
    return out;
}

tagBITMAP OneBitImage::Bitmap() {
    tagBITMAP bmp;
    std::memset(&bmp, 0, sizeof bmp);
    bmp.bmWidth = width_;
    bmp.bmHeight = height_;
    bmp.bmWidthBytes = stride_;
    bmp.bmPlanes = 1;
    bmp.bmBitsPixel = 1;
    bmp.bmBits = pixels_.empty() ? nullptr : pixels_.data();
    return bmp;
}

OneBitImage RenderZint(const ZintSymbol& symbol, std::string* error) {
    zint_symbol* sym = ZBarcode_Create();
    if (sym == nullptr) {
        if (error) *error = "ZBarcode_Create failed";
        return OneBitImage();
    }
    sym->symbology = symbol.symbology;
    sym->scale = static_cast<float>(symbol.module_px) / 2.0f;  // scale 1 draws 2 pixels per module
    sym->height = static_cast<float>(symbol.height_px) / static_cast<float>(symbol.module_px);
    sym->whitespace_width = 0;
    sym->whitespace_height = 0;
    sym->border_width = 0;
    sym->show_hrt = symbol.show_text ? 1 : 0;
    sym->input_mode = symbol.input_mode;
    if (symbol.option_1 >= 0) sym->option_1 = symbol.option_1;
    sym->option_2 = symbol.option_2;
    sym->option_3 = symbol.option_3;
    sym->output_options |= symbol.output_options;
    const int rc = ZBarcode_Encode_and_Buffer(sym, reinterpret_cast<const unsigned char*>(symbol.data.data()),
                                              static_cast<int>(symbol.data.size()), 0);
    if (rc >= ZINT_ERROR) {
        if (error) *error = sym->errtxt;
        ZBarcode_Delete(sym);
        return OneBitImage();
    }
    const int w = sym->bitmap_width;
    const int h = sym->bitmap_height;
    const int q = symbol.quiet_px;
    OneBitImage img(w + 2 * q, h + 2 * q);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const unsigned char* px = sym->bitmap + (static_cast<size_t>(y) * w + x) * 3;
            if (px[0] + px[1] + px[2] < 3 * 128) img.Set(x + q, y + q, true);
        }
    }
    ZBarcode_Delete(sym);
    return img.Rotated(symbol.rotate);
}

OneBitImage DrawBars(const std::vector<int>& widths, int height_px, int quiet_px) {
    int total = 0;
    for (int w : widths) total += w;
    OneBitImage img(total + 2 * quiet_px, height_px + 2 * quiet_px);
    int x = quiet_px;
    for (size_t i = 0; i < widths.size(); i++) {
        if (i % 2 == 0) img.FillRect(x, quiet_px, widths[i], height_px, true);
        x += widths[i];
    }
    return img;
}

OneBitImage DrawModules(const std::string& modules, int module_px, int height_px, int quiet_px) {
    OneBitImage img(static_cast<int>(modules.size()) * module_px + 2 * quiet_px, height_px + 2 * quiet_px);
    for (size_t i = 0; i < modules.size(); i++)
        if (modules[i] == '1')
            img.FillRect(quiet_px + static_cast<int>(i) * module_px, quiet_px, module_px, height_px, true);
    return img;
}

std::vector<uint16_t> RunsFromModules(const std::string& modules, int module_px) {
    std::vector<uint16_t> runs;
    bool black = false;
    int current = 0;
    for (char c : modules) {
        const bool is_black = c == '1';
        if (is_black != black) {
            runs.push_back(static_cast<uint16_t>(current));
            current = 0;
            black = is_black;
        }
        current += module_px;
    }
    runs.push_back(static_cast<uint16_t>(current));
    return runs;
}

std::string ModulesFromWidths(const std::string& widths, bool start_black) {
    std::string out;
    bool black = start_black;
    for (char c : widths) {
        out.append(static_cast<size_t>(c - '0'), black ? '1' : '0');
        black = !black;
    }
    return out;
}

std::vector<Found> ReadBitmap(void* session, tagBITMAP* bitmap, float dpi, int16_t photometric, int* status) {
    char** texts = nullptr;
    char** types = nullptr;
    const int n = KZReadBarCodeFromBitmap(session, bitmap, dpi, &texts, &types, photometric);
    if (status) *status = n;
    std::vector<Found> found;
    for (int i = 0; i < n; i++) {
        Found f;
        f.text = texts[i];
        f.type = types[i];
        KZGetBarCodePos(session, i, &f.top_left_x, &f.top_left_y, &f.bottom_right_x, &f.bottom_right_y);
        f.direction = KZGetBarCodeDirection(session, i);
        f.confidence = KZGetBarCodeConfidence(session, i);
        found.push_back(f);
    }
    return found;
}

std::vector<Found> ReadImage(void* session, const OneBitImage& image, float dpi, int16_t photometric,
                             int* status) {
    OneBitImage copy = image;
    tagBITMAP bmp = copy.Bitmap();
    return ReadBitmap(session, &bmp, dpi, photometric, status);
}

Session::Session() : handle_(KZCreateBarCodeSession()) {}

Session::~Session() {
    char empty[1] = {0};
    KZSetParameter(handle_, KZ_LOG_FILE, empty);
    KZFreeBarCodeSession(handle_);
}

void Session::Set16(uint16_t param, uint16_t value) { KZSetParameter(handle_, param, &value); }

void Session::Set32(uint16_t param, int32_t value) { KZSetParameter(handle_, param, &value); }

uint16_t Session::Get16(uint16_t param) const {
    uint16_t value = 0;
    KZGetParameter(handle_, param, &value);
    return value;
}

std::string Describe(const std::vector<Found>& found) {
    std::ostringstream out;
    out << found.size() << " result(s)";
    for (const Found& f : found)
        out << "\n  " << f.type << " '" << f.text << "' rect (" << f.top_left_x << "," << f.top_left_y << ")-("
            << f.bottom_right_x << "," << f.bottom_right_y << ") dir " << f.direction << " hits " << f.confidence;
    return out.str();
}

}  // namespace testsupport
