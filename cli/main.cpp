// SPDX-License-Identifier: Apache-2.0
// barscan: scans image files for one-dimensional barcodes and prints them.
// Parses the command line, gathers the inputs, runs the batch and turns what
// was found into the output, the summary and the exit code.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <new>
#include <vector>

#include "BarcodeReader.h"
#include "CoreOptions.h"
#include "batch.h"
#include "command_line.h"
#include "file_scanner.h"
#include "inputs.h"
#include "output.h"
#include "progress.h"
#include "text_escape.h"
#include "trace_log.h"

namespace {

using namespace barscan;

// The progress bar is worth drawing from this many files on.
constexpr size_t kProgressMinFiles = 10;

struct Totals {
    size_t files = 0, pages = 0, barcodes = 0, unreadable = 0, empty = 0;
    size_t outsideRect = 0;  // pages the scan rectangle missed
};

// Reads standard input up to one byte past limit (0 = no limit): enough for
// the decoder's own check to refuse it, without holding an endless stream.
bool ReadStandardInput(std::vector<unsigned char>& bytes, int64_t limit) {
    const uint64_t most = limit > 0 ? static_cast<uint64_t>(limit) + 1 : UINT64_MAX;
    unsigned char buffer[65536];
    size_t n;
    while (bytes.size() < most &&
           (n = std::fread(buffer, 1, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, most - bytes.size())),
                           stdin)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return !std::ferror(stdin);
}

// Every page brings pixel buffers of a few hundred kilobytes to some
// megabytes. By default glibc maps each from the kernel and unmaps it again,
// so every page pays for fresh zeroed memory, and parallel workers queue on
// the process's memory map; keeping such buffers in the heap halves the time
// of a batch of small pages.
void KeepPageBuffersInTheHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

int Run(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    KeepPageBuffersInTheHeap();
    Settings settings;
    const int parsed =
        ParseCommandLine(argc, argv, VandrelBarcodeLib::CoreOptions(VandrelBarcodeLib::BarcodeReader()), settings);
    if (parsed >= 0) return parsed;

    std::vector<std::string> names = settings.inputs;
    if (!settings.filesFrom.empty()) {
        std::string error;
        if (!ReadNameList(settings.filesFrom, names, error)) {
            std::cerr << "barscan: --files-from '" << settings.filesFrom << "': " << error << '\n';
            return kExitUsage;
        }
    }
    if (names.empty()) {
        std::cerr << "barscan: no input files: --files-from '" << EscapeControls(settings.filesFrom)
                  << "' named none\n";
        return kExitUsage;
    }
    std::vector<Input> inputs = ExpandInputs(names, settings.include);
    TakeStandardInputOnce(inputs, settings.filesFrom == "-");
    if (!settings.logFile.empty()) {
        std::string error;
        if (!PrepareTraceLog(settings.logFile, inputs, settings.filesFrom, error)) {
            std::cerr << "barscan: --log: " << EscapeControls(error) << '\n';
            return kExitUsage;
        }
    }

    std::vector<unsigned char> stdinBytes;
    for (Input& input : inputs) {
        if (input.kind != Input::Kind::Stdin) continue;
        if (!ReadStandardInput(stdinBytes, settings.options.max_file_bytes)) {
            input = {Input::Kind::Unreadable, "-", "cannot read standard input"};
        } else if (stdinBytes.empty()) {
            input = {Input::Kind::Unreadable, "-", "standard input is empty"};
        }
    }

    std::unique_ptr<OutputWriter> writer = OutputWriter::Make(settings, inputs.size() > 1, std::cout);
    ProgressBar progress(std::cerr, inputs.size(),
                         settings.progress && inputs.size() >= kProgressMinFiles && isatty(STDERR_FILENO));
    Totals totals;
    bool anyUnreadable = false, anyEmpty = false;
    RunBatch(
        settings, inputs, stdinBytes,
        [&](ScanResult& result) {
            progress.Clear();
            writer->Write(result);
            std::cout.flush();
            ReportProblems(result, std::cerr);
            if (result.traceFailed) {
                std::cerr << "barscan: warning: cannot write the trace log '" << EscapeControls(settings.logFile)
                          << "'; the trace is incomplete\n";
            }
            if (result.input.kind != Input::Kind::EmptyFolder) ++totals.files;
            totals.pages += static_cast<size_t>(result.pages);
            totals.barcodes += result.barcodes.size();
            totals.outsideRect += result.warnings.size();
            if (!result.problems.empty()) {
                anyUnreadable = true;
                ++totals.unreadable;
            } else if (result.barcodes.empty()) {
                anyEmpty = true;
                if (result.input.kind != Input::Kind::EmptyFolder) ++totals.empty;
            }
        },
        [&](size_t done) { progress.Update(done); });
    progress.Clear();
    std::cout.flush();

    if (settings.summary) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cerr << "barscan: " << totals.files << " files, " << totals.pages << " pages, " << totals.barcodes
                  << " barcodes, " << totals.unreadable << " unreadable, " << totals.empty << " without a barcode, ";
        if (totals.outsideRect > 0) std::cerr << totals.outsideRect << " outside the scan rectangle, ";
        std::cerr << std::fixed << std::setprecision(2) << seconds << " s\n";
    }
    if (!std::cout) {
        std::cerr << "barscan: cannot write the output\n";
        return kExitUnreadable;
    }
    if (anyUnreadable) return kExitUnreadable;
    return anyEmpty ? kExitNothing : kExitFound;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "barscan: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "barscan: " << e.what() << '\n';
    }
    return kExitUnreadable;
}
