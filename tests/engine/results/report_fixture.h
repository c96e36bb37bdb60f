// SPDX-License-Identifier: Apache-2.0
// Shared fixture of the result tests: a session whose line fields are set as
// the scan driver sets them, decoder reports fed straight into the store, and
// a trace log in a temporary file.
#ifndef RESULTS_REPORT_FIXTURE_H
#define RESULTS_REPORT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

namespace resultstest {

struct Corners {
    int32_t tlx, tly, brx, bry;
};

inline Corners CornersOf(const BARCODE_RECT& r) { return {r.top_left_x, r.top_left_y, r.bottom_right_x, r.bottom_right_y}; }

inline bool operator==(const Corners& a, const Corners& b) {
    return a.tlx == b.tlx && a.tly == b.tly && a.brx == b.brx && a.bry == b.bry;
}

inline std::ostream& operator<<(std::ostream& out, const Corners& c) {
    return out << "(" << c.tlx << "," << c.tly << ")-(" << c.brx << "," << c.bry << ")";
}

class ReportFixture : public ::testing::Test {
protected:
    static const int kImageWidth = 200;

    void SetUp() override {
        _kz_init_results(h());
        s()->image_width = kImageWidth;
        s()->image_height = kImageWidth;
        s()->resolution_dpi = 300;
        Rows();
    }

    void TearDown() override {
        if (!log_path_.empty()) {
            CloseLog();
            std::remove(log_path_.c_str());
        }
    }

    void* h() const { return session_.handle(); }
    tagKZ_BARCODE_STATE* s() const { return session_.state(); }

    // The line fields of a decoding, as the scan driver sets them.
    void Line(uint16_t axis, uint16_t direction, int skew, uint16_t mirror_width) {
        s()->pass_axis = axis;
        s()->line_direction = direction;
        s()->skew_offset = skew;
        s()->line_mirror_width = mirror_width;
    }
    void Rows(int skew = 0) { Line(KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_FORWARD, skew, 0); }
    void RowsReversed(uint16_t width, int skew = 0) { Line(KZ_PASS_HORIZONTAL, KZ_DIR_ROWS_REVERSED, skew, width); }
    void Columns(int skew = 0) { Line(KZ_PASS_VERTICAL, KZ_DIR_COLUMNS_FORWARD, skew, 0); }
    void ColumnsReversed(uint16_t height, int skew = 0) {
        Line(KZ_PASS_VERTICAL, KZ_DIR_COLUMNS_REVERSED, skew, height);
    }

    // A decoder's report; the store gets writable copies as decoders hand over.
    int Report(const std::string& text, uint32_t nRow, uint32_t nStart, uint32_t nEnd, const char* type = "CODE39") {
        std::string text_copy = text;
        std::string type_copy = type;
        return _kz_add_bar_code(h(), &text_copy[0], &type_copy[0], nRow, nStart, nEnd);
    }

    // Reports one text on several lines of the current kind, x 20 to 100.
    void ReportOnRows(const std::string& text, const std::vector<uint32_t>& rows) {
        for (uint32_t row : rows) Report(text, row, 20, 100);
    }

    // Two horizontal (or vertical) reads that make a result rectangle of
    // exactly these corners, with the given direction bit.
    void ReportRect(const std::string& text, Corners c, uint16_t direction) {
        const bool rows = (direction & (KZ_DIR_ROWS_FORWARD | KZ_DIR_ROWS_REVERSED)) != 0;
        Line(rows ? KZ_PASS_HORIZONTAL : KZ_PASS_VERTICAL, direction, 0, 0);
        if (rows) {
            Report(text, static_cast<uint32_t>(c.tly), static_cast<uint32_t>(c.tlx), static_cast<uint32_t>(c.brx));
            Report(text, static_cast<uint32_t>(c.bry), static_cast<uint32_t>(c.tlx), static_cast<uint32_t>(c.brx));
        } else {
            // Column x is line image_width - x of the vertical pass.
            Report(text, static_cast<uint32_t>(kImageWidth - c.tlx), static_cast<uint32_t>(c.tly),
                   static_cast<uint32_t>(c.bry));
            Report(text, static_cast<uint32_t>(kImageWidth - c.brx), static_cast<uint32_t>(c.tly),
                   static_cast<uint32_t>(c.bry));
        }
    }

    // What the scan driver does at the end of a pass.
    void EndPass() {
        _kz_resolve_conflicts(h());
        if (s()->result_count == 0) _kz_best_bet(h());
    }

    std::string CandidateText(int i) const { return s()->candidate_text[i] ? s()->candidate_text[i] : "(null)"; }
    std::string ResultText(int k) const { return s()->result_text[k] ? s()->result_text[k] : "(null)"; }

    void Set16(uint16_t param, uint16_t value) { session_.Set16(param, value); }

    // Trace log in a temporary file of this test.
    void OpenLog() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        log_path_ = ::testing::TempDir() + "results_" + info->test_suite_name() + "_" + info->name() + ".log";
        std::remove(log_path_.c_str());
        KZSetParameter(h(), KZ_LOG_FILE, &log_path_[0]);
        ASSERT_NE(s()->log_file, nullptr) << log_path_;
    }
    void CloseLog() {
        char empty[1] = {0};
        KZSetParameter(h(), KZ_LOG_FILE, empty);
    }
    // Everything written so far; closes the log.
    std::string LogText() {
        CloseLog();
        return testsupport::ReadText(log_path_);
    }

    testsupport::Session session_;
    std::string log_path_;
};

}  // namespace resultstest

#endif  // RESULTS_REPORT_FIXTURE_H
