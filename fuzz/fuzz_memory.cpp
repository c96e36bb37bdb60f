// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the input is an image file (PNG, JPEG, TIFF, GIF, BMP,
// WebP or anything else) handed to BarcodeReader::ScanBarCodeFromMemory; the
// format is whatever the bytes say. Seeds: fuzz/make_seeds.py.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "intake_checks.h"

namespace {

// PNG chunks carry a CRC that libpng tests before our decoder sees the
// chunk, so nearly every mutation of a PNG would end there. After each
// mutation the CRCs of a PNG's whole chunks are set right again; a crash
// file then reproduces as it is.
void FixPngCrcs(uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return;
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
                                (uint32_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 12) return;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, static_cast<uInt>(length + 4));
        uint8_t* out = data + at + 8 + length;
        out[0] = static_cast<uint8_t>(crc >> 24);
        out[1] = static_cast<uint8_t>(crc >> 16);
        out[2] = static_cast<uint8_t>(crc >> 8);
        out[3] = static_cast<uint8_t>(crc);
        at += 12 + length;
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int /*seed*/) {
    size = LLVMFuzzerMutate(data, size, max_size);
    FixPngCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VandrelBarcodeLib::BarcodeReader reader;  // one session, as a long-lived caller keeps it
    intakechecks::Configure(reader);
    // A copy of exactly the input's size, so that a read past its end is
    // caught, and compared afterwards, since the caller's bytes are const.
    std::vector<uint8_t> bytes(data, data + size);
    const int32_t status = reader.ScanBarCodeFromMemory(bytes.data(), bytes.size());
    namespace vbl = VandrelBarcodeLib;
    intakechecks::Require(intakechecks::Documented(status, {vbl::kScanErrorFile, vbl::kScanErrorMemory,
                                                            vbl::kScanErrorPageSize, vbl::kScanErrorDepth}),
                          "status outside those documented", status);
    if (status < 0) intakechecks::Require(!reader.LastError().empty(), "failure without a reason", status);
    if (status > 0) intakechecks::CheckResults(reader, status);
    intakechecks::Require(size == 0 || std::memcmp(bytes.data(), data, size) == 0, "input bytes changed", status);
    return 0;
}
