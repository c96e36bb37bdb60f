// SPDX-License-Identifier: Apache-2.0
// Test helpers: one-bit images (rendered by zint or drawn from bar widths),
// run arrays built from module strings, and whole reads through the engine.
#ifndef TEST_IMAGE_H
#define TEST_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "barcode_engine.h"

namespace testsupport {

// A one-bit picture: set bit = black, leftmost pixel in the most significant
// bit, rows top first in memory, each row padded to a multiple of 4 bytes.
class OneBitImage {
public:
    OneBitImage() = default;
    OneBitImage(int width, int height);  // all white

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    bool Get(int x, int y) const;
    void Set(int x, int y, bool black);
    void FillRect(int x, int y, int w, int h, bool black);

    // Turned clockwise by 0, 90, 180 or 270 degrees.
    OneBitImage Rotated(int degrees) const;
    // A bigger white canvas with this picture at (x, y).
    OneBitImage PlacedOn(int canvas_width, int canvas_height, int x, int y) const;

    // A record over this image's own pixels (a read may change them).
    tagBITMAP Bitmap();

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<uint8_t> pixels_;
};

// What zint should draw. module_px is the narrow module width in pixels;
// height_px the bar height; quiet_px the white margin added on every side
// (zint itself adds none). rotate is 0, 90, 180 or 270 (clockwise).
struct ZintSymbol {
    int symbology = 0;  // BARCODE_CODE39, BARCODE_CODE128, ...
    std::string data;
    int module_px = 2;
    int height_px = 60;
    int quiet_px = 40;
    int rotate = 0;
    int option_1 = -1;
    int option_2 = 0;
    int option_3 = 0;
    int input_mode = 0;  // DATA_MODE by default
    int output_options = 0;  // READER_INIT puts an FNC3 first in a Code 128
    bool show_text = false;  // the human-readable text under the bars
};

// Renders the symbol; on failure returns an empty image (width 0) and puts
// zint's message into *error when error is not null.
OneBitImage RenderZint(const ZintSymbol& symbol, std::string* error = nullptr);

// Draws bars from pixel widths, bar first and alternating bar/space, with a
// white margin of quiet_px on every side and bars height_px tall.
OneBitImage DrawBars(const std::vector<int>& widths, int height_px = 60, int quiet_px = 40);

// Draws a module string ('1' = black module, '0' = white) at module_px per module.
OneBitImage DrawModules(const std::string& modules, int module_px, int height_px = 60, int quiet_px = 40);

// Run array of a module string ('1' black, '0' white), module_px pixels per
// module: element 0 is the leading white run (0 when the string starts black).
std::vector<uint16_t> RunsFromModules(const std::string& modules, int module_px);

// Module string of a width string: digits are element widths in modules,
// alternating, starting with a bar unless start_black is false ("211" -> "1101").
std::string ModulesFromWidths(const std::string& widths, bool start_black = true);

// One result of a read.
struct Found {
    std::string text;
    std::string type;
    uint32_t top_left_x = 0, top_left_y = 0, bottom_right_x = 0, bottom_right_y = 0;
    int direction = 0;
    int confidence = 0;
};

// Reads a bitmap record of any depth with the session's current options and
// collects every result. status receives the read's return value when not null.
std::vector<Found> ReadBitmap(void* session, tagBITMAP* bitmap, float dpi = 300.0f, int16_t photometric = 0,
                              int* status = nullptr);

// Reads a copy of the image with the session's current options.
// status receives the read's return value when not null.
std::vector<Found> ReadImage(void* session, const OneBitImage& image, float dpi = 300.0f,
                             int16_t photometric = 0, int* status = nullptr);

// A session released at the end of the scope.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    void* handle() const { return handle_; }
    tagKZ_BARCODE_STATE* state() const { return static_cast<tagKZ_BARCODE_STATE*>(handle_); }
    void Set16(uint16_t param, uint16_t value);
    void Set32(uint16_t param, int32_t value);
    uint16_t Get16(uint16_t param) const;

private:
    void* handle_;
};

// Readable list of what a read found, for failure messages.
std::string Describe(const std::vector<Found>& found);

}  // namespace testsupport

#endif  // TEST_IMAGE_H
