// SPDX-License-Identifier: Apache-2.0
// Progress bar drawing: carriage return, bar, counts; erased with an ANSI
// clear-to-end-of-line so that the terminal line is left empty.
#include "progress.h"

#include <string>

namespace barscan {

namespace {
constexpr size_t kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

ProgressBar::ProgressBar(std::ostream& err, size_t total, bool enabled)
    : err_(err), total_(total), enabled_(enabled && total > 0) {}

void ProgressBar::Update(size_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && done == lastDone_) return;
    if (shown_ && done < total_ && now - lastDraw_ < kRedrawInterval) return;
    const size_t filled = total_ == 0 ? kBarWidth : done * kBarWidth / total_;
    err_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] " << done << '/'
         << total_ << " files" << std::flush;
    shown_ = true;
    lastDone_ = done;
    lastDraw_ = now;
}

void ProgressBar::Clear() {
    if (!shown_) return;
    err_ << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace barscan
