// SPDX-License-Identifier: Apache-2.0
// The worker pool of a batch. Inputs are handed out by an atomic counter, so
// a slow file holds up only its own worker; finished results wait in their
// input slot until everything before them has been delivered. A batch of
// one worker runs on the calling thread.
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "file_scanner.h"

namespace barscan {

namespace {

std::unique_ptr<FileScanner> MakeScanner(const Settings& settings) {
    try {
        return std::make_unique<FileScanner>(settings);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// One input's result, or its failure as the input's problem; scanner is null
// where no reader could be made.
ScanResult ScanOne(FileScanner* scanner, const Input& input, const std::vector<unsigned char>& stdinBytes) {
    const char* why = "out of memory";
    std::string what;
    if (scanner) {
        try {
            return scanner->Scan(input, stdinBytes);
        } catch (const std::exception& e) {
            what = e.what();
            why = what.c_str();
        }
    }
    ScanResult result;
    result.input = input;
    result.problems.push_back({0, why});
    return result;
}

}  // namespace

void RunBatch(const Settings& settings, const std::vector<Input>& inputs,
              const std::vector<unsigned char>& stdinBytes, const std::function<void(ScanResult&)>& deliver,
              const std::function<void(size_t)>& progress) {
    const size_t total = inputs.size();
    std::vector<std::optional<ScanResult>> slots(total);
    std::mutex mutex;
    std::condition_variable ready;
    size_t done = 0;
    std::atomic<size_t> next{0};

    const size_t workers = std::max<size_t>(1, std::min<size_t>(settings.jobs, total));
    if (workers == 1) {
        // One worker scans on the calling thread: no thread to start for a
        // single file, and the pages' buffers stay in the main heap.
        const std::unique_ptr<FileScanner> scanner = MakeScanner(settings);
        for (size_t i = 0; i < total; ++i) {
            ScanResult result = ScanOne(scanner.get(), inputs[i], stdinBytes);
            deliver(result);
            progress(i + 1);
        }
        return;
    }

    auto work = [&] {
        const std::unique_ptr<FileScanner> scanner = MakeScanner(settings);
        for (size_t i = next++; i < total; i = next++) {
            ScanResult result = ScanOne(scanner.get(), inputs[i], stdinBytes);
            std::lock_guard<std::mutex> lock(mutex);
            slots[i] = std::move(result);
            ++done;
            ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones started share the work.
    }
    if (threads.empty()) work();

    std::vector<ScanResult> batch;
    size_t delivered = 0;
    while (delivered < total) {
        size_t doneNow;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The timeout only paces the progress bar; results wake the loop.
            ready.wait_for(lock, std::chrono::milliseconds(100), [&] { return slots[delivered].has_value(); });
            for (size_t i = delivered; i < total && slots[i]; ++i) {
                batch.push_back(std::move(*slots[i]));
                slots[i].reset();
            }
            doneNow = done;
        }
        for (ScanResult& result : batch) deliver(result);
        delivered += batch.size();
        batch.clear();
        progress(doneNow);
    }
    for (std::thread& t : threads) t.join();
}

}  // namespace barscan
