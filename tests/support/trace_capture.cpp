// SPDX-License-Identifier: Apache-2.0
// Trace capture of the tests: a temporary file as the session's trace stream,
// and trace files read back whole.
#include "trace_capture.h"

#include <fstream>
#include <sstream>

namespace testsupport {

TraceLog::TraceLog(tagKZ_BARCODE_STATE* s) : s_(s), file_(std::tmpfile()) { s_->log_file = file_; }

TraceLog::~TraceLog() {
    s_->log_file = nullptr;
    if (file_ != nullptr) std::fclose(file_);
}

std::string TraceLog::Text() const {
    std::string text;
    if (file_ == nullptr) return text;
    std::fflush(file_);
    std::rewind(file_);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text.append(buf, n);
    return text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
