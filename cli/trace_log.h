// SPDX-License-Identifier: Apache-2.0
// The trace log of --log: checked and created before any scan, so that it
// cannot block, cannot overwrite an input, and a failed write is noticed.
#ifndef BARSCAN_TRACE_LOG_H
#define BARSCAN_TRACE_LOG_H

#include <string>
#include <vector>

#include "inputs.h"

namespace barscan {

// Checks that the trace log can be used and creates it when missing: a
// regular file (or a character device such as /dev/null), never a FIFO,
// socket or folder, and not one of the inputs or the --files-from list (same
// device and inode). Opened without blocking. Returns false with the reason.
bool PrepareTraceLog(const std::string& name, const std::vector<Input>& inputs, const std::string& filesFrom,
                     std::string& error);

// Starts (name) or ends ("") the engine session's trace log.
void SetTraceLog(void* session, const std::string& name);

// Flushes the engine session's trace stream; true when a write to it failed.
bool TraceWriteFailed(void* session);

}  // namespace barscan

#endif  // BARSCAN_TRACE_LOG_H
