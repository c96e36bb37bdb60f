// SPDX-License-Identifier: Apache-2.0
// Scanning of image files (from disk or memory) with their page loop, of
// bitmap objects and bitmap handles, and the scan rectangle. The engine reads
// a private copy of the page's lock (one bit, or 24-bit colour for every
// other format), so it never writes into the caller's image.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "BarcodeReader.h"
#include "LumaPlane.h"

namespace VandrelBarcodeLib {

using Drawing::ArgumentException;
using Drawing::Bitmap;
using Drawing::FrameDimension;
using Drawing::PixelFormat;

// The pixel lock of the page being read: one lock at a time, in the format
// last asked for, released on every path out of the read.
class PageLock {
public:
    explicit PageLock(Bitmap& bmp) : bmp_(bmp) {}
    ~PageLock() { Release(); }
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;

    // The whole page locked as format; a lock of another format is released
    // first. Throws as LockBits does (nothing stays locked then).
    const Drawing::BitmapData& Lock(PixelFormat format) {
        if (data_.Scan0 != nullptr && data_.PixelFormat == format) return data_;
        Release();
        data_ = bmp_.LockBits(Drawing::Rectangle(0, 0, bmp_.Width(), bmp_.Height()),
                              Drawing::ImageLockMode::ReadOnly, format);
        return data_;
    }
    // Only a lock this object took is released (Scan0 stays null when LockBits threw).
    void Release() {
        if (data_.Scan0 != nullptr) bmp_.UnlockBits(data_);
    }

private:
    Bitmap& bmp_;
    Drawing::BitmapData data_;
};

int32_t BarcodeReader::GetBitmapBits(Bitmap& bmp, PageLock& lock, tagBITMAP* pBitmap) {
    // One-bit pages go as they are; every other format as 24-bit colour,
    // which the engine reduces to one bit.
    const bool oneBit = bmp.PixelFormat() == PixelFormat::Format1bppIndexed;
    pBitmap->bmBitsPixel = oneBit ? 1 : 24;
    const Drawing::BitmapData& data =
        lock.Lock(oneBit ? PixelFormat::Format1bppIndexed : PixelFormat::Format24bppRgb);
    pBitmap->bmType = 0;
    pBitmap->bmHeight = data.Height;
    pBitmap->bmWidth = data.Width;
    pBitmap->bmPlanes = 1;
    const int64_t stride = data.Stride;
    const int64_t widthBytes = (stride + 3) / 4 * 4;
    if (widthBytes > std::numeric_limits<int32_t>::max()) return kScanErrorMemory;
    pBitmap->bmWidthBytes = static_cast<int32_t>(widthBytes);
    // The engine works on a copy: it changes one-bit rows in place.
    const size_t rowBytes = static_cast<size_t>(widthBytes);
    const size_t rows = static_cast<size_t>(data.Height);
    if (rows > std::numeric_limits<size_t>::max() / rowBytes) return kScanErrorMemory;
    auto* copy = static_cast<unsigned char*>(std::calloc(rows * rowBytes, 1));
    if (copy == nullptr) return kScanErrorMemory;
    const auto* source = static_cast<const unsigned char*>(data.Scan0);
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(copy + r * rowBytes, source + r * static_cast<size_t>(stride), static_cast<size_t>(stride));
    pBitmap->bmBits = copy;
    return 0;
}

int32_t BarcodeReader::ReadBitmapObject(Bitmap& bmp, PageLock& lock) {
    m_nBarCount = 0;
    tagBITMAP record{};
    int32_t status = 0;
    try {
        status = GetBitmapBits(bmp, lock, &record);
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
    lock.Release();
    if (status > 0 && (m_pBarCodes == nullptr || m_pBarCodesType == nullptr)) status = 0;
    if (status < 0) SetStatusError(status);
    m_nBarCount = static_cast<int16_t>(status);
    return status;
}

int32_t BarcodeReader::ReadPage(Bitmap& bmp, int32_t page) {
    const int32_t first = m_ResultIndex;
    const int32_t width = bmp.Width();
    const int32_t height = bmp.Height();
    m_nBarCount = 0;
    PageLock lock(bmp);
    int32_t status = 0;
    if (bmp.PixelFormat() == PixelFormat::Undefined) {
        status = kScanErrorDepth;
        SetStatusError(status);
        return status;
    }
    if (width > kEngineMaxSide || height > kEngineMaxSide) {
        status = kScanErrorPageSize;
        if (TryHarder == 0) SetStatusError(status, width, height);
    } else {
        status = ReadBitmapObject(bmp, lock);
        StoreResults(page, height, false);
    }
    if (GreyPassDue(first)) {
        try {
            // A one-bit page is read from its bits, without a grey lock.
            const Luma::PageBits bits = Luma::OneBitPageBits(bmp);
            if (bits.words != nullptr) {
                GreyPass(nullptr, width, height, 0, bmp.HorizontalResolution(), false, page, first, bits.words,
                         bits.stride);
            } else {
                const Drawing::BitmapData& grey = lock.Lock(PixelFormat::Format8bppGray);
                GreyPass(static_cast<const uint8_t*>(grey.Scan0), width, height, grey.Stride,
                         bmp.HorizontalResolution(), false, page, first);
            }
        } catch (const std::bad_alloc&) {
            SetStatusError(kScanErrorMemory);
            m_LastError = "grey-level pass: " + m_LastError;
        }
    }
    return PageStatus(status, first);
}

int32_t BarcodeReader::ScanPages(Bitmap& bmp) {
    const int32_t count = bmp.GetFrameCount(FrameDimension::Page);
    int64_t first = 0;
    int64_t last = static_cast<int64_t>(count) - 1;
    if (PageNo != 0) {
        // In 64 bits: PageNo - 1 must not overflow for the smallest PageNo.
        const int64_t wanted = static_cast<int64_t>(PageNo) - 1;
        if (wanted < 0 || wanted >= count)
            throw ArgumentException("page " + std::to_string(PageNo) + " does not exist");
        first = wanted;
        last = wanted;
    }
    int32_t refused = 0;
    for (int64_t page = first; page <= last; ++page) {
        const auto index = static_cast<int32_t>(page);
        bmp.SelectActiveFrame(FrameDimension::Page, index);
        const int32_t status = ReadPage(bmp, index + 1);
        if (status == kScanErrorPageSize || status == kScanErrorDepth) refused = status;
        if (MultipleRead == 0 && m_ResultIndex > 0) break;
    }
    return m_ResultIndex == 0 && refused != 0 ? refused : m_ResultIndex;
}

template <class Open>
int32_t BarcodeReader::ScanImageFile(Open open) {
    SetProperties();
    m_ResultIndex = 0;
    m_LastError.clear();
    try {
        Bitmap bmp = open(FileOptions());
        return ScanPages(bmp);
    } catch (const ArgumentException& e) {
        m_LastError = e.what();
        return kScanErrorFile;
    } catch (const std::bad_alloc&) {
        m_LastError = "out of memory";
        return kScanErrorMemory;
    }
}

Drawing::DecodeOptions BarcodeReader::FileOptions() const {
    Drawing::DecodeOptions options;
    options.MaxPixels = MaxPixels;
    options.PdfDpi = PdfDpi;
    return options;
}

int32_t BarcodeReader::ScanBarCode(const std::string& strFilePath) {
    return ScanImageFile([&strFilePath](const Drawing::DecodeOptions& options) { return Bitmap(strFilePath, options); });
}

int32_t BarcodeReader::ScanBarCodeFromMemory(const void* data, size_t size) {
    return ScanImageFile(
        [data, size](const Drawing::DecodeOptions& options) { return Bitmap::FromMemory(data, size, options); });
}

int32_t BarcodeReader::ScanBarCodeFromBitmap(Bitmap& bmp) {
    SetProperties();
    m_ResultIndex = 0;
    m_LastError.clear();
    return ReadPage(bmp, 1);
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
