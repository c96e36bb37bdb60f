// SPDX-License-Identifier: Apache-2.0
// Parallel scanning of a batch: worker threads, each with its own reader,
// take inputs in turn; results come back on the calling thread in input order.
#ifndef BARSCAN_BATCH_H
#define BARSCAN_BATCH_H

#include <functional>
#include <vector>

#include "inputs.h"
#include "scan_result.h"
#include "settings.h"

namespace barscan {

// Scans inputs on settings.jobs threads (never more than there are inputs;
// one runs on the calling thread).
// deliver gets every result, in input order, as soon as it and all before it
// are done; progress gets the number of inputs done, now and then. Both are
// called on the calling thread only.
void RunBatch(const Settings& settings, const std::vector<Input>& inputs,
              const std::vector<unsigned char>& stdinBytes, const std::function<void(ScanResult&)>& deliver,
              const std::function<void(size_t)>& progress);

}  // namespace barscan

#endif  // BARSCAN_BATCH_H
