// SPDX-License-Identifier: Apache-2.0
// Capture of what a session writes to its trace stream, and the reading back
// of a trace file, for tests that check the decoders' trace lines.
#ifndef TRACE_CAPTURE_H
#define TRACE_CAPTURE_H

#include <cstdio>
#include <string>

#include "barcode_engine.h"

namespace testsupport {

// Everything the session's trace stream receives while it lives. A temporary
// file stands in for the log file, so the engine writes to it as to any other.
class TraceLog {
public:
    explicit TraceLog(tagKZ_BARCODE_STATE* s);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // False when no temporary file could be made: nothing is captured then.
    bool open() const { return file_ != nullptr; }
    std::string Text() const;

private:
    tagKZ_BARCODE_STATE* s_;
    FILE* file_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace testsupport

#endif  // TRACE_CAPTURE_H
