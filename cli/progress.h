// SPDX-License-Identifier: Apache-2.0
// A one-line progress bar on standard error, redrawn at most ten times a
// second and erased before anything else is written to the terminal.
#ifndef BARSCAN_PROGRESS_H
#define BARSCAN_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <ostream>

namespace barscan {

class ProgressBar {
public:
    // enabled: draw at all (standard error is a terminal and the batch is large).
    ProgressBar(std::ostream& err, size_t total, bool enabled);

    // Shows done of total files; skips the redraw when the last one was recent.
    void Update(size_t done);
    // Erases the bar, if shown, so that other lines can be written.
    void Clear();

private:
    std::ostream& err_;
    size_t total_;
    bool enabled_;
    bool shown_ = false;
    size_t lastDone_ = 0;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace barscan

#endif  // BARSCAN_PROGRESS_H
