// SPDX-License-Identifier: Apache-2.0
// Trace log checks before the scan, and the state of the engine's trace
// stream after it (the engine ignores its write errors).
#include "trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "barcode_engine.h"

namespace barscan {
namespace {

// The engine keeps a trace log name of at most this many bytes.
constexpr size_t kMaxLogName = KZ_MAX_PATH - 1;

bool SameFile(const struct stat& a, const std::string& name) {
    struct stat b;
    return ::stat(name.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Usable(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode); }

}  // namespace

bool PrepareTraceLog(const std::string& name, const std::vector<Input>& inputs, const std::string& filesFrom,
                     std::string& error) {
    if (name.size() > kMaxLogName) {
        error = "the trace log name is longer than " + std::to_string(kMaxLogName) + " bytes";
        return false;
    }
    const std::string quoted = "the trace log '" + name + "'";
    struct stat st;
    if (::stat(name.c_str(), &st) == 0) {
        if (!Usable(st)) {
            error = quoted + " is not a regular file";
            return false;
        }
        for (const Input& input : inputs) {
            if (input.kind == Input::Kind::File && SameFile(st, input.name)) {
                error = quoted + " is the input " + input.name;
                return false;
            }
        }
        if (!filesFrom.empty() && filesFrom != "-" && SameFile(st, filesFrom)) {
            error = quoted + " is the list of --files-from";
            return false;
        }
    }
    // Non-blocking, so that a FIFO put in its place meanwhile cannot hang the
    // open; its type is checked again on what was opened.
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot open " + quoted + ": " + std::strerror(errno);
        return false;
    }
    const bool usable = ::fstat(fd, &st) == 0 && Usable(st);
    ::close(fd);
    if (!usable) {
        error = quoted + " is not a regular file";
        return false;
    }
    return true;
}

void SetTraceLog(void* session, const std::string& name) {
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    KZSetParameter(session, KZ_LOG_FILE, text.data());
}

bool TraceWriteFailed(void* session) {
    // The session record is public; its stream is the one the engine writes.
    std::FILE* log = static_cast<tagKZ_BARCODE_STATE*>(session)->log_file;
    if (log == nullptr) return false;
    const bool flushFailed = std::fflush(log) != 0;
    return flushFailed || std::ferror(log) != 0;
}

}  // namespace barscan
