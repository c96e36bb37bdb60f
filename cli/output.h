// SPDX-License-Identifier: Apache-2.0
// The output formats of barscan (TYPE:TEXT lines, JSON Lines, CSV, the texts
// or the bytes alone) and the problem messages on standard error.
#ifndef BARSCAN_OUTPUT_H
#define BARSCAN_OUTPUT_H

#include <memory>
#include <ostream>

#include "scan_result.h"
#include "settings.h"

namespace barscan {

class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    // Writes what the scan of one input gave; called in input order.
    virtual void Write(const ScanResult& result) = 0;

    // A writer for the format. manyInputs: more than one input is scanned,
    // so text lines name their file and page.
    static std::unique_ptr<OutputWriter> Make(const Settings& settings, bool manyInputs, std::ostream& out);
};

// Writes one "barscan: NAME: [page N: ]REASON" line per problem of the
// result, a "barscan: warning: NAME: page N: REMARK" line per page warning,
// and a notice for a folder without images.
void ReportProblems(const ScanResult& result, std::ostream& err);

}  // namespace barscan

#endif  // BARSCAN_OUTPUT_H
