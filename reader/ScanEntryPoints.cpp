// Scanning of image files (from disk or memory) with their page loop, of
// bitmap objects and bitmap handles, and the scan rectangle. Every engine
// read works on a private copy of the pixels, so the caller's image is
// never changed.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "BarcodeReader.h"

namespace VandrelBarcodeLib {

using Drawing::ArgumentException;
using Drawing::Bitmap;
using Drawing::FrameDimension;

namespace {

// Releases the pixel lock of a bitmap on every path out of an engine read.
class LockRelease {
public:
    LockRelease(Bitmap& bmp, Drawing::BitmapData& data) : bmp_(bmp), data_(data) {}
    // Only a lock this read took is released (Scan0 stays null when LockBits threw).
    ~LockRelease() {
        if (data_.Scan0 != nullptr) bmp_.UnlockBits(data_);
    }
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;

private:
    Bitmap& bmp_;
    Drawing::BitmapData& data_;
};

}  // namespace

int32_t BarcodeReader::GetBitmapBits(Bitmap& bmp, tagBITMAP* pBitmap) {
    const Drawing::Rectangle rect(0, 0, bmp.Width(), bmp.Height());
    const bool oneBit = bmp.PixelFormat() == Drawing::PixelFormat::Format1bppIndexed;
    pBitmap->bmBitsPixel = oneBit ? 1 : 24;
    m_bmData = bmp.LockBits(rect, Drawing::ImageLockMode::ReadOnly,
                            oneBit ? Drawing::PixelFormat::Format1bppIndexed : Drawing::PixelFormat::Format24bppRgb);
    pBitmap->bmType = 0;
    pBitmap->bmHeight = m_bmData.Height;
    pBitmap->bmWidth = m_bmData.Width;
    pBitmap->bmPlanes = 1;
    const int64_t stride = m_bmData.Stride;
    const int64_t widthBytes = (stride + 3) / 4 * 4;
    if (widthBytes > std::numeric_limits<int32_t>::max()) return kScanErrorMemory;
    pBitmap->bmWidthBytes = static_cast<int32_t>(widthBytes);
    const size_t rowBytes = static_cast<size_t>(widthBytes);
    const size_t rows = static_cast<size_t>(m_bmData.Height);
    if (rows > std::numeric_limits<size_t>::max() / rowBytes) return kScanErrorMemory;
    auto* copy = static_cast<unsigned char*>(std::calloc(rows * rowBytes, 1));
    if (copy == nullptr) return kScanErrorMemory;
    const auto* source = static_cast<const unsigned char*>(m_bmData.Scan0);
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(copy + r * rowBytes, source + r * static_cast<size_t>(stride), static_cast<size_t>(stride));
    pBitmap->bmBits = copy;
    return 0;
}

int32_t BarcodeReader::ReadBitmapObject(Bitmap& bmp) {
    m_nBarCount = 0;
    tagBITMAP record{};
    int32_t status = 0;
    m_bmData = Drawing::BitmapData();
    {
        LockRelease release(bmp, m_bmData);
        try {
            status = GetBitmapBits(bmp, &record);
        } catch (const std::bad_alloc&) {
            status = kScanErrorMemory;
        }
        if (status == 0) {
            char** texts = nullptr;
            char** types = nullptr;
            status = KZReadBarCodeFromBitmap(m_hBarcode, &record, bmp.HorizontalResolution(), &texts, &types, 1);
            std::free(record.bmBits);
            m_pBarCodes = texts;
            m_pBarCodesType = types;
        }
    }
    if (status > 0 && (m_pBarCodes == nullptr || m_pBarCodesType == nullptr)) status = 0;
    if (status < 0) m_LastError = "engine status " + std::to_string(status);
    m_nBarCount = static_cast<int16_t>(status);
    return status;
}

int32_t BarcodeReader::ScanPages(Bitmap& bmp) {
    int32_t first = 0;
    int32_t last = bmp.GetFrameCount(FrameDimension::Page) - 1;
    if (PageNo != 0) {
        first = PageNo - 1;
        last = first;
    }
    for (int64_t page = first; page <= last; ++page) {
        const auto index = static_cast<int32_t>(page);
        bmp.SelectActiveFrame(FrameDimension::Page, index);
        ReadBitmapObject(bmp);
        StoreResults(index + 1, bmp.Height(), false);
        if (MultipleRead == 0 && m_ResultIndex > 0) break;
    }
    return m_ResultIndex;
}

template <class Open>
int32_t BarcodeReader::ScanImageFile(Open open) {
    SetProperties();
    m_ResultIndex = 0;
    m_LastError.clear();
    try {
        Bitmap bmp = open();
        return ScanPages(bmp);
    } catch (const ArgumentException& e) {
        m_LastError = e.what();
        return kScanErrorFile;
    } catch (const std::bad_alloc&) {
        m_LastError = "out of memory";
        return kScanErrorMemory;
    }
}

int32_t BarcodeReader::ScanBarCode(const std::string& strFilePath) {
    return ScanImageFile([&strFilePath] { return Bitmap(strFilePath); });
}

int32_t BarcodeReader::ScanBarCodeFromMemory(const void* data, size_t size) {
    return ScanImageFile([data, size] { return Bitmap::FromMemory(data, size); });
}

int32_t BarcodeReader::ScanBarCodeFromBitmap(Bitmap& bmp) {
    SetProperties();
    m_ResultIndex = 0;
    m_LastError.clear();
    ReadBitmapObject(bmp);
    StoreResults(1, bmp.Height(), false);
    return m_nBarCount;
}

int32_t BarcodeReader::ScanBarCodeFromBitmap(Drawing::HBITMAP hBitmap) {
    if (hBitmap == nullptr) {
        SetProperties();
        m_ResultIndex = 0;
        m_LastError.clear();
        m_nBarCount = 0;
        return 0;
    }
    try {
        Bitmap bmp = Drawing::Image::FromHbitmap(hBitmap);
        const int32_t status = ScanBarCodeFromBitmap(bmp);
        bmp.Dispose();
        return status;
    } catch (const std::bad_alloc&) {
        m_ResultIndex = 0;
        m_LastError = "out of memory";
        m_nBarCount = kScanErrorMemory;
        return kScanErrorMemory;
    }
}

int32_t BarcodeReader::SetScanRect(const Drawing::Rectangle& rect) {
    BARCODE_RECT scanRect{};
    scanRect.top_left_x = rect.Left();
    scanRect.top_left_y = rect.Top();
    scanRect.bottom_right_x = rect.Right();
    scanRect.bottom_right_y = rect.Bottom();
    KZSetParameter(m_hBarcode, KZ_SCAN_RECT, &scanRect);
    return 1;
}

}  // namespace VandrelBarcodeLib
