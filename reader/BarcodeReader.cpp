// SPDX-License-Identifier: Apache-2.0
// The reader object: construction and destruction, and the mapping of the
// option fields onto the engine's numbered parameters.
#include "BarcodeReader.h"

#include <cstdlib>
#include <new>

namespace VandrelBarcodeLib {

namespace {

void Set16(void* session, uint16_t param, int32_t field) {
    uint16_t value = static_cast<uint16_t>(field);  // 16-bit options keep their low 16 bits
    KZSetParameter(session, param, &value);
}

int32_t Get16(void* session, uint16_t param) {
    uint16_t value = 0;
    KZGetParameter(session, param, &value);
    return value;
}

}  // namespace

BarcodeReader::BarcodeReader()
    : m_hBarcode(KZCreateBarCodeSession()),
      m_nBarCount(0),
      m_pBarCodes(nullptr),
      m_pBarCodesType(nullptr),
      m_Results(nullptr),
      m_ResultIndex(0) {
    if (m_hBarcode == nullptr) throw std::bad_alloc();
    PageNo = 0;
    TryHarder = 0;
    MaxPixels = 300000000;
    PdfDpi = 300;
    m_Results = new (std::nothrow) BARCODE_RESULTS[KZ_MAX_BARCODES]();
    bool complete = m_Results != nullptr;
    for (int32_t i = 0; complete && i < KZ_MAX_BARCODES; ++i) {
        m_Results[i].pBarCode = static_cast<char*>(std::calloc(1, 1));
        m_Results[i].pBarCodeType = static_cast<char*>(std::calloc(1, 1));
        complete = m_Results[i].pBarCode != nullptr && m_Results[i].pBarCodeType != nullptr;
    }
    if (!complete) {
        Release();
        throw std::bad_alloc();
    }
    GetProperties();
}

BarcodeReader::~BarcodeReader() { Release(); }

void BarcodeReader::Release() {
    if (m_hBarcode != nullptr) {
        // Releasing a session leaves its trace stream open; this object owns
        // the session, so it closes the stream too.
        char* logName = nullptr;
        KZGetParameter(m_hBarcode, KZ_LOG_FILE, &logName);
        if (logName != nullptr && logName[0] != '\0') {
            char empty[] = "";
            KZSetParameter(m_hBarcode, KZ_LOG_FILE, empty);
        }
        KZFreeBarCodeSession(m_hBarcode);
        m_hBarcode = nullptr;
    }
    if (m_Results != nullptr) {
        for (int32_t i = 0; i < KZ_MAX_BARCODES; ++i) {
            std::free(m_Results[i].pBarCode);
            std::free(m_Results[i].pBarCodeType);
        }
        delete[] m_Results;
        m_Results = nullptr;
    }
}

uint16_t BarcodeReader::ScanDirectionFix(uint16_t input) {
    uint16_t output = input & 5;
    if (input & 2) output |= 8;
    if (input & 8) output |= 2;
    return output;
}

void BarcodeReader::SetProperties() {
    int32_t lineJump = LineJump;
    KZSetParameter(m_hBarcode, KZ_LINE_JUMP, &lineJump);
    Set16(m_hBarcode, KZ_MIN_OCCURRENCE, MinOccurrence);
    Set16(m_hBarcode, KZ_PREF_OCCURRENCE, PrefOccurrence);
    Set16(m_hBarcode, KZ_MULTIPLE_READ, MultipleRead);
    Set16(m_hBarcode, KZ_NOISE_REDUCTION, NoiseReduction);
    Set16(m_hBarcode, KZ_DESPECKLE, Despeckle);
    Set16(m_hBarcode, KZ_QUIET_ZONE_SIZE, QuietZoneSize);
    Set16(m_hBarcode, KZ_READ_CODE39, ReadCode39);
    Set16(m_hBarcode, KZ_READ_CODE128, ReadCode128);
    Set16(m_hBarcode, KZ_READ_CODE25, ReadCode25);
    Set16(m_hBarcode, KZ_READ_CODE25_NI, ReadCode25ni);
    Set16(m_hBarcode, KZ_READ_EAN8, ReadEAN8);
    Set16(m_hBarcode, KZ_ALLOW_DUPLICATE_VALUES, AllowDuplicateValues);
    Set16(m_hBarcode, KZ_READ_EAN13, ReadEAN13);
    Set16(m_hBarcode, KZ_READ_UPCA, ReadUPCA);
    Set16(m_hBarcode, KZ_READ_UPCE, ReadUPCE);
    Set16(m_hBarcode, KZ_READ_CODABAR, ReadCodabar);
    Set16(m_hBarcode, KZ_READ_PATCH_CODES, ReadPatchCodes);
    Set16(m_hBarcode, KZ_CONVERT_UPCE_TO_EAN13, ConvertUPCEToEAN13);
    Set16(m_hBarcode, KZ_SHOW_CHECK_DIGIT, ShowCheckDigit);
    Set16(m_hBarcode, KZ_CODE39_NEED_START_STOP, Code39NeedStartStop);
    Set16(m_hBarcode, KZ_COLOR_THRESHOLD, ColorThreshold);
    Set16(m_hBarcode, KZ_USE_OVERSAMPLING, UseOverSampling);
    Set16(m_hBarcode, KZ_SCAN_DIRECTION, ScanDirectionFix(static_cast<uint16_t>(ScanDirection)));
    Set16(m_hBarcode, KZ_MIN_LENGTH, MinLength);
    Set16(m_hBarcode, KZ_MAX_LENGTH, MaxLength);
    Set16(m_hBarcode, KZ_SKEW_TOLERANCE, SkewTolerance);
    Set16(m_hBarcode, KZ_DESPECKLE, Despeckle);
}

void BarcodeReader::GetProperties() {
    int32_t lineJump = 0;
    KZGetParameter(m_hBarcode, KZ_LINE_JUMP, &lineJump);
    LineJump = lineJump;
    MinOccurrence = Get16(m_hBarcode, KZ_MIN_OCCURRENCE);
    PrefOccurrence = Get16(m_hBarcode, KZ_PREF_OCCURRENCE);
    MultipleRead = Get16(m_hBarcode, KZ_MULTIPLE_READ);
    NoiseReduction = Get16(m_hBarcode, KZ_NOISE_REDUCTION);
    Despeckle = Get16(m_hBarcode, KZ_DESPECKLE);
    QuietZoneSize = Get16(m_hBarcode, KZ_QUIET_ZONE_SIZE);
    ReadCode39 = Get16(m_hBarcode, KZ_READ_CODE39);
    ReadCode128 = Get16(m_hBarcode, KZ_READ_CODE128);
    ReadCode25 = Get16(m_hBarcode, KZ_READ_CODE25);
    ReadCode25ni = Get16(m_hBarcode, KZ_READ_CODE25_NI);
    ReadEAN8 = Get16(m_hBarcode, KZ_READ_EAN8);
    AllowDuplicateValues = Get16(m_hBarcode, KZ_ALLOW_DUPLICATE_VALUES);
    ReadEAN13 = Get16(m_hBarcode, KZ_READ_EAN13);
    ReadUPCA = Get16(m_hBarcode, KZ_READ_UPCA);
    ReadUPCE = Get16(m_hBarcode, KZ_READ_UPCE);
    ReadCodabar = Get16(m_hBarcode, KZ_READ_CODABAR);
    ReadPatchCodes = Get16(m_hBarcode, KZ_READ_PATCH_CODES);
    ConvertUPCEToEAN13 = Get16(m_hBarcode, KZ_CONVERT_UPCE_TO_EAN13);
    ShowCheckDigit = Get16(m_hBarcode, KZ_SHOW_CHECK_DIGIT);
    Code39NeedStartStop = Get16(m_hBarcode, KZ_CODE39_NEED_START_STOP);
    ColorThreshold = Get16(m_hBarcode, KZ_COLOR_THRESHOLD);
    UseOverSampling = Get16(m_hBarcode, KZ_USE_OVERSAMPLING);
    ScanDirection = ScanDirectionFix(static_cast<uint16_t>(Get16(m_hBarcode, KZ_SCAN_DIRECTION)));
    MinLength = Get16(m_hBarcode, KZ_MIN_LENGTH);
    MaxLength = Get16(m_hBarcode, KZ_MAX_LENGTH);
    SkewTolerance = Get16(m_hBarcode, KZ_SKEW_TOLERANCE);
}

std::string BarcodeReader::LastError() const { return m_LastError; }

void BarcodeReader::SetStatusError(int32_t status, int64_t width, int64_t height, int32_t bitCount) {
    switch (status) {
    case kScanErrorPlanes: m_LastError = "bitmap with more than one plane"; break;
    case kScanErrorMemory: m_LastError = "out of memory"; break;
    case kScanErrorDibCompressed: m_LastError = "compressed DIB"; break;
    case kScanErrorDibColorMasks: m_LastError = "DIB with colour masks"; break;
    case kScanErrorDibOutOfBlock: m_LastError = "DIB reaches beyond its memory block"; break;
    case kScanErrorDibHeader: m_LastError = "DIB header describes no image"; break;
    case kScanErrorPageSize:
        m_LastError = "page of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels: the engine reads at most " + std::to_string(kEngineMaxSide) +
                      " pixels a side (TryHarder reads it with the grey-level reader)";
        break;
    case kScanErrorDepth:
        m_LastError = bitCount != 0 ? "DIB of " + std::to_string(bitCount) + " bits per pixel is not supported"
                                    : "bitmap of an undefined pixel format";
        break;
    default: m_LastError = "engine status " + std::to_string(status); break;
    }
}

bool BarcodeReader::GreyPassDue(int32_t firstResult) const {
    return TryHarder != 0 && (MultipleRead != 0 || m_ResultIndex == firstResult);
}

int32_t BarcodeReader::PageStatus(int32_t engineStatus, int32_t firstResult) const {
    if (TryHarder == 0) return engineStatus;
    const int32_t stored = m_ResultIndex - firstResult;
    if (stored > 0) return stored;
    return engineStatus == kScanErrorPageSize ? 0 : engineStatus;
}

}  // namespace VandrelBarcodeLib
