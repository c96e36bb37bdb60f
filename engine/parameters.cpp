// SPDX-License-Identifier: Apache-2.0
// Numbered parameters: KZSetParameter / KZGetParameter, and the trace log switch.
#include <cstring>

#include "engine_internal.h"

namespace {

// Parameters held in a 16-bit field, by number; null where the number is
// not a plain 16-bit option.
uint16_t* u16_field(tagKZ_BARCODE_STATE* s, uint16_t param) {
    // Both KZSetParameter and KZGetParameter look here first, so a number listed here is readable
    // and writable at once and never reaches their own switches.
    switch (param) {
        case KZ_MIN_OCCURRENCE: return &s->min_occurrence;
        case KZ_PARAM_5: return &s->param5_value;
        case KZ_MULTIPLE_READ: return &s->multiple_read;
        case KZ_PREF_OCCURRENCE: return &s->pref_occurrence;
        case KZ_DESPECKLE: return &s->despeckle;
        // The row cleaning treats 0 and 1 alike: no black run is shorter than one pixel, so
        // removal starts at 2.
        case KZ_NOISE_REDUCTION: return &s->noise_reduction;
        case KZ_QUIET_ZONE_SIZE: return &s->quiet_zone_size;
        case KZ_PARAM_13: return &s->param13_value;
        case KZ_READ_CODE39: return &s->read_code39;
        case KZ_READ_EAN13: return &s->read_ean13;
        case KZ_READ_EAN8: return &s->read_ean8;
        case KZ_READ_UPCA: return &s->read_upca;
        case KZ_READ_UPCE: return &s->read_upce;
        case KZ_SHOW_CHECK_DIGIT: return &s->show_check_digit;
        case KZ_CODE39_NEED_START_STOP: return &s->code39_need_start_stop;
        case KZ_READ_CODE128: return &s->read_code128;
        case KZ_READ_CODE25: return &s->read_code25;
        case KZ_COLOR_THRESHOLD: return &s->color_threshold;
        case KZ_READ_PATCH_CODES: return &s->read_patch_codes;
        // Bits 1 and 4 select the horizontal pass, 2 and 8 the vertical one.
        // KZ_SCAN_DIRECTION_INDEX writes this same mask, so the later of the two calls wins.
        case KZ_SCAN_DIRECTION: return &s->scan_direction_mask;
        case KZ_USE_OVERSAMPLING: return &s->use_oversampling;
        case KZ_MIN_LENGTH: return &s->min_length;
        case KZ_MAX_LENGTH: return &s->max_length;
        case KZ_PARAM_33: return &s->param33_value;
        case KZ_READ_CODABAR: return &s->read_codabar;
        case KZ_CONVERT_UPCE_TO_EAN13: return &s->convert_upce_to_ean13;
        case KZ_READ_CODE25_NI: return &s->read_code25ni;
        case KZ_ALLOW_DUPLICATE_VALUES: return &s->allow_duplicate_values;
        case KZ_SCAN_RECT_MAPPING: return &s->scan_rect_mapping;
        case KZ_MERGE_DISTANCE: return &s->merge_distance;
        default: return nullptr;
    }
}

// Copies text into a 260-byte field. A text that does not fit is refused
// whole, so a path is never silently cut into a different path.
bool copy_text(char* field, const char* text) {
    // The bounded count stops at KZ_MAX_PATH even when no terminator is found. With a 260-byte
    // field, 259 characters plus the terminator fit and 260 are refused, leaving the field's old
    // text in place.
    const size_t n = strnlen(text, KZ_MAX_PATH);
    if (n >= KZ_MAX_PATH) return false;
    std::memcpy(field, text, n + 1);
    return true;
}

// Resetting the pointer makes a repeated call harmless and marks tracing as off for code that
// tests log_file.
void close_log(tagKZ_BARCODE_STATE* s) {
    if (s->log_file != nullptr) fclose(s->log_file);
    s->log_file = nullptr;
}

void set_log_file(tagKZ_BARCODE_STATE* s, const char* name) {
    // The copy comes before the close, so a name that is too long leaves the current log open and
    // its name unchanged.
    if (!copy_text(s->log_file_name, name)) return;
    close_log(s);
    // An empty name just ends tracing. Append mode keeps what an existing log holds; if the open
    // fails, log_file is null and tracing stays off.
    if (s->log_file_name[0] != '\0') s->log_file = fopen(s->log_file_name, "at");
}

}  // namespace

// The parameter number decides what value points to: a 16-bit integer, a float, a 32-bit integer,
// a BARCODE_RECT, or the text itself. Nothing here can check that, and an unknown number is
// ignored without a report.
extern "C" void KZSetParameter(void* hBarcode, uint16_t param, void* value) {
    if (hBarcode == nullptr || value == nullptr) return;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (uint16_t* field = u16_field(s, param)) {
        // Copying bytes avoids any demand on the alignment of the caller's pointer.
        std::memcpy(field, value, sizeof *field);
        return;
    }
    switch (param) {
        case KZ_PARAM_1: std::memcpy(&s->param1_value, value, sizeof(float)); break;
        case KZ_PARAM_2: std::memcpy(&s->param2_value, value, sizeof(float)); break;
        case KZ_LINE_JUMP: std::memcpy(&s->line_jump, value, sizeof(int32_t)); break;
        case KZ_SCAN_DIRECTION_INDEX: {
            static const uint16_t kMaskOfIndex[4] = {1, 2, 4, 8};
            std::memcpy(&s->direction_index, value, sizeof(uint16_t));
            // Index 2, for example, gives mask 4, the reverse horizontal scan alone. An index of 4
            // or more is stored and reads back, but the mask keeps its previous value.
            if (s->direction_index < 4) s->scan_direction_mask = kMaskOfIndex[s->direction_index];
            break;
        }
        case KZ_LOG_FILE: set_log_file(s, static_cast<const char*>(value)); break;
        case KZ_PARAM_14:
            // The length is updated only when the text was accepted, so the two stay in step.
            if (copy_text(s->param14_text, static_cast<const char*>(value)))
                s->param14_length = static_cast<uint16_t>(strlen(s->param14_text));
            break;
        // A top_left_x of -1 switches the clipping off when a bitmap is read.
        case KZ_SCAN_RECT: std::memcpy(&s->scan_rect, value, sizeof(BARCODE_RECT)); break;
        case KZ_SKEW_TOLERANCE: {
            // The caller supplies 16 bits; the assignment from v then converts them to the field's
            // own type, whatever its width.
            uint16_t v;
            std::memcpy(&v, value, sizeof v);
            s->skew_tolerance = v;
            break;
        }
        default: break;  // 0, 15, 30 and numbers above 40 have no effect
    }
}

extern "C" void KZGetParameter(void* hBarcode, uint16_t param, void* value) {
    if (hBarcode == nullptr || value == nullptr) return;
    tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (uint16_t* field = u16_field(s, param)) {
        std::memcpy(value, field, sizeof *field);
        return;
    }
    switch (param) {
        case KZ_PARAM_1: std::memcpy(value, &s->param1_value, sizeof(float)); break;
        case KZ_PARAM_2: std::memcpy(value, &s->param2_value, sizeof(float)); break;
        case KZ_LINE_JUMP: std::memcpy(value, &s->line_jump, sizeof(int32_t)); break;
        case KZ_SCAN_DIRECTION_INDEX: std::memcpy(value, &s->direction_index, sizeof(uint16_t)); break;
        // Text parameters are returned as a pointer, so value must have room for a char*. It
        // points into the session's own buffer, and a later accepted name changes the text behind
        // it.
        case KZ_LOG_FILE: {
            // With tracing off the name reads back empty, also after a failed open.
            if (s->log_file == nullptr) s->log_file_name[0] = '\0';
            char* p = s->log_file_name;
            std::memcpy(value, &p, sizeof p);
            break;
        }
        case KZ_PARAM_14: {
            char* p = s->param14_text;
            std::memcpy(value, &p, sizeof p);
            break;
        }
        case KZ_SCAN_RECT: std::memcpy(value, &s->scan_rect, sizeof(BARCODE_RECT)); break;
        case KZ_SKEW_TOLERANCE: {
            // Narrowed to 16 bits to mirror the setter, so the caller needs only two bytes of
            // room.
            const uint16_t v = static_cast<uint16_t>(s->skew_tolerance);
            std::memcpy(value, &v, sizeof v);
            break;
        }
        // An unknown number leaves the caller's storage untouched, so it should be initialised
        // beforehand.
        default: break;
    }
}
