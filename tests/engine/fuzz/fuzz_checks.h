// SPDX-License-Identifier: Apache-2.0
// What every read and every decoder call must leave in the session, whatever
// the input: shared by the deterministic fuzz test and the libFuzzer target.
// Each check returns "" when all is well, else what is wrong.
#ifndef FUZZ_CHECKS_H
#define FUZZ_CHECKS_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine_internal.h"
#include "fuzz_inputs.h"

namespace fuzzchecks {

// The nine type strings a result may carry.
inline const char* const kTypeNames[] = {"CODE39",  "UPCA",   "UPCE",  "EAN8",   "EAN13",
                                         "CODE128", "CODE25", "PATCH", "CODABAR"};

inline bool IsTypeName(const char* type) {
    if (type == nullptr) return false;
    for (const char* name : kTypeNames)
        if (std::strcmp(type, name) == 0) return true;
    return false;
}

inline bool AllOf(const char* text, const char* allowed) {
    for (const char* p = text; *p != '\0'; p++)
        if (std::strchr(allowed, *p) == nullptr) return false;
    return true;
}

// What the symbology can produce; the mark '~' only while still a candidate.
// Code 128 can carry any byte, so only its length is bounded elsewhere.
inline std::string TextFault(const char* type, const char* text, bool candidate) {
    static const char kDigits[] = "~0123456789";
    const size_t n = std::strlen(text);
    if (!candidate && std::strchr(text, KZ_WILDCARD) != nullptr) return "result holds the unrecognised mark";
    if (std::strcmp(type, "CODE39") == 0) {
        if (!AllOf(text, "~*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%")) return "not Code 39 text";
    } else if (std::strcmp(type, "CODABAR") == 0) {
        if (!AllOf(text, "~0123456789-$:/.+abcdtn*e")) return "not Codabar text";
    } else if (std::strcmp(type, "CODE25") == 0) {
        if (!AllOf(text, kDigits)) return "not all digits";
    } else if (std::strcmp(type, "PATCH") == 0) {
        static const char* const kPatch[] = {"Type I", "Type II", "Type III", "Type IV", "Type VI", "Type T"};
        bool known = false;
        for (const char* p : kPatch) known = known || std::strcmp(text, p) == 0;
        if (!known) return "not a patch type";
    } else if (std::strcmp(type, "CODE128") != 0) {
        // The UPC/EAN family: digits, with or without the check digit.
        if (!AllOf(text, kDigits)) return "not all digits";
        const bool ok = std::strcmp(type, "EAN13") == 0  ? (n == 12 || n == 13)
                        : std::strcmp(type, "UPCA") == 0 ? (n == 11 || n == 12)
                        : std::strcmp(type, "EAN8") == 0 ? n == 8
                                                         : (n == 8 || n == 11 || n == 12);
        if (!ok) return "wrong length for " + std::string(type);
    }
    return "";
}

inline std::string Show(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0' && out.size() < 80; p++) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// One text/type pair against the session's length limits.
inline std::string PairFault(const tagKZ_BARCODE_STATE* s, const char* text, const char* type, bool candidate) {
    if (text == nullptr || type == nullptr) return "null text or type";
    if (!IsTypeName(type)) return "unknown type '" + Show(type) + "'";
    const size_t n = strnlen(text, static_cast<size_t>(s->max_length) + 1);
    if (n < s->min_length || n > s->max_length)
        return "length " + std::to_string(n) + " outside " + std::to_string(s->min_length) + ".." +
               std::to_string(s->max_length) + " ('" + Show(text) + "')";
    const std::string fault = TextFault(type, text, candidate);
    if (!fault.empty()) return fault + ": " + type + " '" + Show(text) + "'";
    return "";
}

// Candidates from..to-1 of the store (to < 0: all of them); each must carry
// one of expected_types (comma-separated) when that is given.
inline std::string CandidateFault(void* hBarcode, int from = 0, int to = -1, const char* expected_types = nullptr) {
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (s->candidate_count < 0 || s->candidate_count > KZ_MAX_BARCODES)
        return "candidate_count " + std::to_string(s->candidate_count);
    if (to < 0 || to > s->candidate_count) to = s->candidate_count;
    for (int i = from; i < to; i++) {
        const std::string fault = PairFault(s, s->candidate_text[i], s->candidate_type[i], true);
        if (!fault.empty()) return "candidate " + std::to_string(i) + ": " + fault;
        if (s->candidate_hits[i] < 0) return "candidate " + std::to_string(i) + " has negative hits";
        if (expected_types != nullptr) {
            const char* type = s->candidate_type[i];
            const size_t n = std::strlen(type);
            bool listed = false;
            for (const char* p = expected_types; *p != '\0';) {
                const char* end = std::strchr(p, ',');
                const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
                listed = listed || (len == n && std::strncmp(p, type, n) == 0);
                p += end ? len + 1 : len;
            }
            if (!listed)
                return "candidate " + std::to_string(i) + " has type " + type + ", expected one of " + expected_types;
        }
    }
    return "";
}

// The result slots, and the queries over them. With image_extent > 0 every
// corner must lie within that many pixels of the image (slanted lines and
// reversed reads may place a corner a little outside, never far).
inline std::string ResultFault(void* hBarcode, int count, char* const* texts, char* const* types,
                               int64_t image_extent) {
    const tagKZ_BARCODE_STATE* s = kz_state(hBarcode);
    if (count < 0 || count > KZ_MAX_BARCODES) return "result count " + std::to_string(count);
    if (count != s->result_count) return "returned count differs from result_count";
    if (count > 0 && (texts == nullptr || types == nullptr)) return "results without arrays";
    for (int i = 0; i < count; i++) {
        const std::string where = "result " + std::to_string(i) + ": ";
        const std::string fault = PairFault(s, texts[i], types[i], false);
        if (!fault.empty()) return where + fault;
        uint32_t c[4] = {0, 0, 0, 0};
        if (KZGetBarCodePos(hBarcode, i, &c[0], &c[1], &c[2], &c[3]) < 1) return where + "no position";
        if (image_extent > 0) {
            for (uint32_t v : c) {
                const int64_t sv = static_cast<int32_t>(v);
                if (sv < -image_extent || sv > 2 * image_extent)
                    return where + "corner " + std::to_string(sv) + " far outside the image";
            }
        }
        const int direction = KZGetBarCodeDirection(hBarcode, i);
        if (direction != 1 && direction != 2 && direction != 4 && direction != 8)
            return where + "direction " + std::to_string(direction);
        if (KZGetBarCodeConfidence(hBarcode, i) < 1) return where + "no reads behind it";
    }
    uint32_t d = 0;
    if (KZGetBarCodePos(hBarcode, count, &d, &d, &d, &d) != -1) return "position query past the last result";
    if (KZGetBarCodeDirection(hBarcode, count) != -1) return "direction query past the last result";
    return "";
}

// Offers runs at index to one decoder; "" when the call and the store it
// left behind are sound, else what went wrong.
inline std::string Offer(const fuzzinputs::Decoder& d, void* h, fuzzinputs::ExactRuns& runs, uint32_t index,
                         uint32_t iPos, uint32_t quiet, uint32_t row) {
    const tagKZ_BARCODE_STATE* s = kz_state(h);
    const int before = s->candidate_count;
    const int ret = d.call(h, row, iPos, runs.data(), index, runs.size(), quiet);
    // A non-zero result is a skip bound: 1, or the run just past the symbol.
    if (ret < 0 || static_cast<uint32_t>(ret) > runs.size())
        return std::string(d.name) + " returned " + std::to_string(ret) + " for " + std::to_string(runs.size()) +
               " runs";
    // Candidates opened by this call; merged ones are checked when the batch ends.
    std::string fault = CandidateFault(h, before, -1, d.types);
    if (fault.empty()) fault = ResultFault(h, s->result_count, s->result_text, s->result_type, 0);
    return fault.empty() ? "" : std::string(d.name) + ": " + fault;
}

// Ends a batch the way a pass ends, checks the outcome and empties the store.
inline std::string FinishBatch(void* h) {
    tagKZ_BARCODE_STATE* s = kz_state(h);
    std::string fault = CandidateFault(h);
    _kz_resolve_conflicts(h);
    if (s->result_count == 0) _kz_best_bet(h);
    if (fault.empty()) fault = ResultFault(h, s->result_count, s->result_text, s->result_type, 0);
    _kz_init_results(h);
    return fault;
}

}  // namespace fuzzchecks

#endif  // FUZZ_CHECKS_H
