// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the input is a packed DIB (header, colour table, rows)
// in a global memory block of exactly its size, handed to
// BarcodeReader::ScanBarCodeFromDIB. The block must come back unlocked and
// unchanged. Seeds: fuzz/make_seeds.py.
#include <cstdint>
#include <cstring>

#include "intake_checks.h"

namespace platform = VandrelBarcodeLib::Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VandrelBarcodeLib::BarcodeReader reader;
    intakechecks::Configure(reader);
    if (size == 0) {
        const int32_t status = reader.ScanBarCodeFromDIB(nullptr);
        intakechecks::Require(status == 0, "null handle not 0", status);
        return 0;
    }
    platform::HGLOBAL block = platform::GlobalAlloc(platform::GMEM_FIXED, size);
    if (block == nullptr) return 0;
    std::memcpy(platform::GlobalLock(block), data, size);
    platform::GlobalUnlock(block);

    const int32_t status = reader.ScanBarCodeFromDIB(block);
    intakechecks::Require(status >= VandrelBarcodeLib::kScanErrorDibHeader && status != -3 && status != -1,
                          "status outside those documented", status);
    if (status < 0) intakechecks::Require(!reader.LastError().empty(), "failure without a reason", status);
    if (status > 0) intakechecks::CheckResults(reader, status);

    const void* after = platform::GlobalLock(block);
    intakechecks::Require(std::memcmp(after, data, size) == 0, "block changed", status);
    intakechecks::Require(!platform::GlobalUnlock(block), "block left locked", status);
    intakechecks::Require(platform::GlobalFree(block) == nullptr, "block not freed", status);
    return 0;
}
