// SPDX-License-Identifier: Apache-2.0
// Packed DIB intake: the header is checked against the memory block that
// holds it before any field is trusted, then the rows are read by the engine
// from a copy of their own (4- and 8-bit rows through their colour table
// unless it is the grey ramp) and, with TryHarder, by the grey pass from the
// DIB's luminance plane.
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "BarcodeReader.h"
#include "LumaPlane.h"
#include "PackedDib.h"

namespace VandrelBarcodeLib {

using Platform::HGLOBAL;

namespace {

// Copying the bytes out lets a field be read at any address, with no alignment needed. The bytes
// are taken in the machine's own order.
uint16_t Read16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t Read32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int32_t ReadSigned32(const char* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool SupportedBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Table length implied by the depth alone. 16, 24 and 32 bits give 0, since such pixels hold their
// colour directly.
uint16_t ColorsForBitCount(uint16_t bits) {
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// What the header says, read at the offsets of its own kind.
struct DibHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    // The short core header has no compression, resolution or colour-count field, so these
    // defaults stand: plain rows, no resolution, and a table length taken from the depth.
    uint32_t compression = Platform::BI_RGB;
    int32_t xPelsPerMeter = 0;
    uint32_t clrUsed = 0;
};

// Resolution of a DIB: whole dots per inch, 200 when the header gives none.
// A negative biXPelsPerMeter counts as none.
float DibResolution(int32_t xPelsPerMeter) {
    if (xPelsPerMeter <= 0) return 200.0f;
    // The fraction is cut, not rounded: 2835 pixels per metre gives 72 dpi, while 11811 gives
    // 299.9994 and so 299.
    const auto dpi = static_cast<int32_t>(static_cast<double>(xPelsPerMeter) * 0.0254);
    // Keeps the low 16 bits, so a huge value wraps; one that wraps to 0 falls back to 200 like a
    // missing one.
    const auto cut = static_cast<uint16_t>(dpi);
    return cut == 0 ? 200.0f : static_cast<float>(cut);
}

}  // namespace

// The size field decides the layout: the bit count sits at offset 14 in an info header and at 10
// in a core header. No bounds are checked here, so the whole header must already be known to lie
// in the block.
uint16_t BarcodeReader::kzDIBNumColors(const char* lpbi) {
    const uint32_t size = Read32(lpbi);
    if (size >= Platform::kInfoHeaderSize) {
        const uint32_t used = Read32(lpbi + 32);
        // An explicit count wins over the depth, even for deep pixels. ReadDib refuses counts
        // above 0xFFFF, so for its callers the cast loses nothing.
        if (used != 0) return static_cast<uint16_t>(used);
        return ColorsForBitCount(Read16(lpbi + 14));
    }
    return ColorsForBitCount(Read16(lpbi + 10));
}

uint32_t BarcodeReader::kzPaletteSize(const char* lpbi) {
    // Info headers use 4-byte table entries, core headers 3-byte ones. An 8-bit DIB with no
    // explicit count thus has a table of 1024 or 768 bytes.
    const uint32_t entryBytes = Read32(lpbi) >= Platform::kInfoHeaderSize ? 4 : 3;
    return kzDIBNumColors(lpbi) * entryBytes;
}

const char* BarcodeReader::kzFindDIBBits(const char* lpbi) { return lpbi + Read32(lpbi) + kzPaletteSize(lpbi); }

// On success the caller owns the block in phCopy, which comes back locked once and must be
// unlocked before it is freed. On failure phCopy is left untouched and pCopy still points at the
// source pixels.
int32_t BarcodeReader::GetBitmapStruct(const tagBITMAP* pBitmap, tagBITMAP* pCopy, HGLOBAL* phCopy) {
    *pCopy = *pBitmap;
    // Rounds the row up to a multiple of 4, the row spacing of a DIB: 33 one-bit pixels take 5
    // bytes, giving 8. The source is read at this same spacing, so its rows must be padded too.
    const size_t stride = (static_cast<size_t>(pBitmap->bmWidthBytes) + 3) / 4 * 4;
    const size_t rows = static_cast<size_t>(pBitmap->bmHeight);
    HGLOBAL block = Platform::GlobalAlloc(Platform::GHND, rows * stride);
    if (block == nullptr) return kScanErrorMemory;
    auto* target = static_cast<char*>(Platform::GlobalLock(block));
    std::memcpy(target, pBitmap->bmBits, rows * stride);
    pCopy->bmBits = target;
    pCopy->bmWidthBytes = static_cast<int32_t>(stride);
    *phCopy = block;
    return 0;
}

int32_t BarcodeReader::ReadDib(const char* lpbi, size_t blockSize) {
    // The header first: its size field, then the whole header must lie in the block.
    if (blockSize < 4) return kScanErrorDibOutOfBlock;
    DibHeader header;
    header.size = Read32(lpbi);
    if (header.size == Platform::kCoreHeaderSize) {
        if (blockSize < header.size) return kScanErrorDibOutOfBlock;
        // Core sizes are unsigned 16-bit values, so the height can't be negative and such a DIB is
        // always bottom-up.
        header.width = Read16(lpbi + 4);
        header.height = Read16(lpbi + 6);
        header.planes = Read16(lpbi + 8);
        header.bitCount = Read16(lpbi + 10);
    } else if (header.size >= Platform::kInfoHeaderSize) {
        if (blockSize < header.size) return kScanErrorDibOutOfBlock;
        header.width = ReadSigned32(lpbi + 4);
        header.height = ReadSigned32(lpbi + 8);
        header.planes = Read16(lpbi + 12);
        header.bitCount = Read16(lpbi + 14);
        header.compression = Read32(lpbi + 16);
        header.xPelsPerMeter = ReadSigned32(lpbi + 24);
        header.clrUsed = Read32(lpbi + 32);
    } else {
        return kScanErrorDibHeader;
    }

    if (header.compression == Platform::BI_BITFIELDS || header.compression == Platform::BI_ALPHABITFIELDS)
        return kScanErrorDibColorMasks;
    if (header.compression != Platform::BI_RGB) return kScanErrorDibCompressed;
    // The lowest int32 height is refused because its negation, 2147483648, would not fit the
    // 32-bit row count used later.
    if (header.width < 1 || header.height == 0 || header.height == std::numeric_limits<int32_t>::min() ||
        header.bitCount == 0 || header.bitCount > 32 || header.clrUsed > 0xFFFF)
        return kScanErrorDibHeader;

    // Colour table and rows, in 64-bit sizes: nothing may reach past the block.
    const bool topDown = header.height < 0;
    const uint64_t rows = topDown ? static_cast<uint64_t>(-static_cast<int64_t>(header.height))
                                  : static_cast<uint64_t>(header.height);
    // Rows are padded to 32 bits: 3 pixels of 24 bits make 72 bits, giving 12 bytes. Width and bit
    // count are at least 1 here, so the stride is at least 4 and can safely divide below.
    const uint64_t stride = (static_cast<uint64_t>(header.bitCount) * static_cast<uint64_t>(header.width) + 31) / 32 * 4;
    const uint64_t bitsOffset = static_cast<uint64_t>(header.size) + kzPaletteSize(lpbi);
    if (bitsOffset > blockSize) return kScanErrorDibOutOfBlock;
    // Dividing the remaining space avoids a rows-times-stride product. The subtraction can't wrap,
    // as the offset was checked just before.
    if (rows > (blockSize - bitsOffset) / stride) return kScanErrorDibOutOfBlock;
    if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return kScanErrorDibHeader;

    // Catches depths such as 2 that passed the range check above. The error is set here because
    // the bit count is known here.
    if (!SupportedBitCount(header.bitCount)) {
        SetStatusError(kScanErrorDepth, 0, 0, header.bitCount);
        return kScanErrorDepth;
    }

    Luma::DibPixels pixels;
    pixels.bits = reinterpret_cast<const unsigned char*>(kzFindDIBBits(lpbi));
    pixels.width = header.width;
    pixels.rows = static_cast<int32_t>(rows);
    pixels.stride = static_cast<size_t>(stride);
    pixels.bitCount = header.bitCount;
    pixels.topDown = topDown;
    pixels.table = reinterpret_cast<const unsigned char*>(lpbi) + header.size;
    pixels.entries = kzDIBNumColors(lpbi);
    pixels.entryBytes = header.size >= Platform::kInfoHeaderSize ? 4 : 3;

    // Index of the first result of this DIB, by which the later steps tell its results from
    // earlier ones.
    const int32_t first = m_ResultIndex;
    int32_t status = 0;
    // An oversized page skips the engine but can still get the grey pass, so with TryHarder on the
    // error isn't set yet.
    if (header.width > kEngineMaxSide || rows > static_cast<uint64_t>(kEngineMaxSide)) {
        status = kScanErrorPageSize;
        if (TryHarder == 0) SetStatusError(status, header.width, static_cast<int64_t>(rows));
    } else {
        status = ReadDibWithEngine(pixels, header.planes, DibResolution(header.xPelsPerMeter));
        StoreResults(1, static_cast<int32_t>(rows), !topDown);
    }
    if (GreyPassDue(first)) {
        try {
            const std::vector<uint8_t> plane = Luma::DibPlane(pixels);
            GreyPass(plane.data(), pixels.width, pixels.rows, pixels.width, DibResolution(header.xPelsPerMeter),
                     !topDown, 1, first);
        } catch (const std::bad_alloc&) {
            // Running out of memory here leaves the engine's status as it was; only the message
            // records that the grey pass failed.
            SetStatusError(kScanErrorMemory);
            m_LastError = "grey-level pass: " + m_LastError;
        }
    }
    return PageStatus(status, first);
}

int32_t BarcodeReader::ReadDibWithEngine(const Luma::DibPixels& pixels, uint16_t planes, float resolution) {
    // The DIB's rows as they lie in the block; a top-down DIB gives its row
    // count, not its negative height, so that the engine reads its rows.
    tagBITMAP record{};
    record.bmType = 0;
    record.bmWidth = pixels.width;
    record.bmHeight = pixels.rows;
    record.bmPlanes = planes;
    record.bmWidthBytes =
        static_cast<int32_t>((static_cast<uint64_t>(pixels.bitCount) * static_cast<uint64_t>(pixels.width) + 7) / 8);
    record.bmBitsPixel = pixels.bitCount;
    record.bmBits = const_cast<unsigned char*>(pixels.bits);

    // Entry 0 of the colour table, which follows the header whatever its
    // size: byte 12 after a core header, byte 124 after a version 5 one.
    const int16_t photometric = pixels.bitCount == 1 && pixels.entries >= 1 && pixels.table[0] == 255 ? 0 : 1;
    std::vector<uint8_t> grey;
    tagBITMAP copy{};
    HGLOBAL copyBlock = nullptr;
    try {
        if ((pixels.bitCount == 4 || pixels.bitCount == 8) && !Luma::IsGreyRamp(pixels)) {
            // The engine takes an index for its grey level: it is given the
            // levels of the table instead, as 8-bit grey rows padded to 4 bytes.
            size_t greyStride = 0;
            grey = Luma::IndexRowsToGrey(pixels, &greyStride);
            record.bmBitsPixel = 8;
            record.bmWidthBytes = static_cast<int32_t>(greyStride);
            record.bmBits = grey.data();
        } else {
            // The engine reads a copy with rows padded to 4 bytes: it changes
            // one-bit rows in place, and the caller's block stays as it was.
            if (GetBitmapStruct(&record, &copy, &copyBlock) != 0) throw std::bad_alloc();
            record = copy;
        }
    } catch (const std::bad_alloc&) {
        SetStatusError(kScanErrorMemory);
        m_nBarCount = kScanErrorMemory;
        return kScanErrorMemory;
    }

    char** texts = nullptr;
    char** types = nullptr;
    int32_t status = KZReadBarCodeFromBitmap(m_hBarcode, &record, resolution, &texts, &types, photometric);
    if (copyBlock != nullptr) {
        Platform::GlobalUnlock(copyBlock);
        Platform::GlobalFree(copyBlock);
    }
    if (status > 0 && (texts == nullptr || types == nullptr)) status = 0;
    if (status < 0) SetStatusError(status);
    m_pBarCodes = texts;
    m_pBarCodesType = types;
    m_nBarCount = static_cast<int16_t>(status);
    return status;
}

// A null handle returns 0 with no error, but only after the results of the previous scan have been
// reset.
int32_t BarcodeReader::ScanBarCodeFromDIB(HGLOBAL hDIB) {
    SetProperties();
    m_ResultIndex = 0;
    m_LastError.clear();
    m_nBarCount = 0;
    if (hDIB == nullptr) return 0;
    // This size is the limit for every bounds check in ReadDib.
    const size_t blockSize = Platform::GlobalSize(hDIB);
    const auto* lpbi = static_cast<const char*>(Platform::GlobalLock(hDIB));
    int32_t status = kScanErrorDibOutOfBlock;
    if (lpbi != nullptr) status = ReadDib(lpbi, blockSize);
    // Unlocked only after ReadDib returns, since its pixel and table pointers lead into the block.
    Platform::GlobalUnlock(hDIB);
    if (status < 0) {
        m_nBarCount = static_cast<int16_t>(status);
        // Fills in a message for the early returns that set none, and keeps a more specific one
        // set deeper down.
        if (m_LastError.empty()) SetStatusError(status);
    }
    return status;
}

}  // namespace VandrelBarcodeLib
