// SPDX-License-Identifier: Apache-2.0
// The reader's result list: results of each engine read are copied in with
// their page, and queried by a 1-based index.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BarcodeReader.h"

namespace VandrelBarcodeLib {

namespace {

// A malloc'd copy of text ("" for null), or null when memory runs out.
char* CopyText(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

// Gives *slot a copy of text. When memory runs out the old buffer stays and
// is emptied, so every record keeps owning a buffer.
void ReplaceText(char** slot, const char* text) {
    char* copy = CopyText(text);
    if (copy == nullptr) {
        (*slot)[0] = '\0';
        return;
    }
    std::free(*slot);
    *slot = copy;
}

int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

}  // namespace

void BarcodeReader::StoreResults(int32_t Page, int32_t pageHeight, bool bottomUp) {
    for (int32_t i = 0; i < m_nBarCount && m_ResultIndex < KZ_MAX_BARCODES; ++i) {
        BARCODE_RESULTS fields{};
        fields.nPage = Page;
        fields.nDirection = ScanDirectionFix(static_cast<uint16_t>(KZGetBarCodeDirection(m_hBarcode, i)));
        uint32_t tlx = 0, tly = 0, brx = 0, bry = 0;
        KZGetBarCodePos(m_hBarcode, i, &tlx, &tly, &brx, &bry);
        fields.TopLeftX = static_cast<int32_t>(tlx);
        fields.TopLeftY = static_cast<int32_t>(tly);
        fields.BotRightX = static_cast<int32_t>(brx);
        fields.BotRightY = static_cast<int32_t>(bry);
        fields.nPageHeight = pageHeight;
        fields.bBottomUp = bottomUp ? 1 : 0;
        StoreResult(fields, m_pBarCodes[i], m_pBarCodesType[i]);
    }
}

bool BarcodeReader::StoreResult(const BARCODE_RESULTS& fields, const char* text, const char* type) {
    if (m_ResultIndex >= KZ_MAX_BARCODES) return false;
    BARCODE_RESULTS& r = m_Results[m_ResultIndex];
    ReplaceText(&r.pBarCode, text);
    ReplaceText(&r.pBarCodeType, type);
    r.nPage = fields.nPage;
    r.nDirection = fields.nDirection;
    r.TopLeftX = fields.TopLeftX;
    r.TopLeftY = fields.TopLeftY;
    r.BotRightX = fields.BotRightX;
    r.BotRightY = fields.BotRightY;
    r.nPageHeight = fields.nPageHeight;
    r.bBottomUp = fields.bBottomUp;
    ++m_ResultIndex;
    return true;
}

bool BarcodeReader::SetResultText(int32_t index, const char* text) {
    char* copy = CopyText(text);
    if (copy == nullptr) return false;
    std::free(m_Results[index].pBarCode);
    m_Results[index].pBarCode = copy;
    return true;
}

const BARCODE_RESULTS* BarcodeReader::Result(int32_t n) const {
    if (n < 1 || n > m_ResultIndex) return nullptr;
    return &m_Results[n - 1];
}

std::string BarcodeReader::GetBarString(int32_t nBarcode) const {
    const BARCODE_RESULTS* r = Result(nBarcode);
    return r ? std::string(r->pBarCode) : std::string();
}

std::string BarcodeReader::GetBarStringType(int32_t nBarcode) const {
    const BARCODE_RESULTS* r = Result(nBarcode);
    return r ? std::string(r->pBarCodeType) : std::string();
}

Drawing::Rectangle BarcodeReader::GetBarStringRect(int32_t nBarcode) const {
    const BARCODE_RESULTS* r = Result(nBarcode);
    if (r == nullptr) return Drawing::Rectangle();
    return Drawing::Rectangle(r->TopLeftX, r->BotRightY, Wrap(static_cast<int64_t>(r->BotRightX) - r->TopLeftX),
                              Wrap(static_cast<int64_t>(r->BotRightY) - r->TopLeftY));
}

Drawing::Rectangle BarcodeReader::GetBarStringPictureRect(int32_t nBarcode) const {
    const BARCODE_RESULTS* r = Result(nBarcode);
    return r ? PictureRect(*r) : Drawing::Rectangle();
}

Drawing::Rectangle BarcodeReader::PictureRect(const BARCODE_RESULTS& r) {
    const int64_t height = r.nPageHeight;
    // Engine y of memory row m: height - m on rows (the line number of the
    // horizontal pass), height - 1 - m along columns (position from the last row).
    const bool alongRows = r.nDirection == 1 || r.nDirection == 4;
    auto pictureRow = [&](int64_t y) {
        const int64_t memoryRow = alongRows ? height - y : height - 1 - y;
        const int64_t row = r.bBottomUp ? height - 1 - memoryRow : memoryRow;
        return std::clamp<int64_t>(row, 0, std::max<int64_t>(height - 1, 0));
    };
    const int64_t a = pictureRow(r.TopLeftY);
    const int64_t b = pictureRow(r.BotRightY);
    const int64_t left = std::min<int64_t>(r.TopLeftX, r.BotRightX);
    const int64_t right = std::max<int64_t>(r.TopLeftX, r.BotRightX);
    return Drawing::Rectangle(Wrap(left), Wrap(std::min(a, b)), Wrap(right - left), Wrap(std::max(a, b) - std::min(a, b)));
}

int32_t BarcodeReader::GetBarStringDirection(int32_t nBarCode) const {
    const BARCODE_RESULTS* r = Result(nBarCode);
    return r ? r->nDirection : 0;
}

int32_t BarcodeReader::GetBarStringPage(int32_t n) const {
    const BARCODE_RESULTS* r = Result(n);
    return r ? r->nPage : 0;
}

}  // namespace VandrelBarcodeLib
