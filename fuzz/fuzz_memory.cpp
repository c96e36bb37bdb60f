// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the input is an image file (PNG, JPEG, TIFF, GIF, BMP,
// WebP or anything else) handed to BarcodeReader::ScanBarCodeFromMemory; the
// format is whatever the bytes say. Seeds: fuzz/make_seeds.py.
#include <cstdint>
#include <cstring>
#include <vector>

#include "intake_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VandrelBarcodeLib::BarcodeReader reader;  // one session, as a long-lived caller keeps it
    intakechecks::Configure(reader);
    // A copy of exactly the input's size, so that a read past its end is
    // caught, and compared afterwards, since the caller's bytes are const.
    std::vector<uint8_t> bytes(data, data + size);
    const int32_t status = reader.ScanBarCodeFromMemory(bytes.data(), bytes.size());
    intakechecks::Require(status >= -1 || status == VandrelBarcodeLib::kScanErrorMemory,
                          "status outside those documented", status);
    if (status < 0) intakechecks::Require(!reader.LastError().empty(), "failure without a reason", status);
    if (status > 0) intakechecks::CheckResults(reader, status);
    intakechecks::Require(size == 0 || std::memcmp(bytes.data(), data, size) == 0, "input bytes changed", status);
    return 0;
}
