// SPDX-License-Identifier: Apache-2.0
// PDF documents as pages: zint symbols drawn as vector bars into a PDF
// written here, rendered at a chosen resolution and read back by the engine;
// the pixel limit, the bounds on images, rendering time and memory, damaged,
// truncated and encrypted files.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <zint.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Drawing.h"
#include "PdfPages.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::Drawing::ArgumentException;
using VandrelBarcodeLib::Drawing::detail::IsPdf;
using VandrelBarcodeLib::Drawing::detail::PdfDocument;
using VandrelBarcodeLib::Drawing::detail::PdfSupported;
using VandrelBarcodeLib::Drawing::detail::PixPtr;
using namespace readertest;

namespace {

OneBitImage Threshold(Pix* pix) {
    OneBitImage image(pixGetWidth(pix), pixGetHeight(pix));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            l_uint32 value = 0;
            pixGetPixel(pix, x, y, &value);
            image.Set(x, y, value < 128);
        }
    }
    return image;
}

testsupport::ZintSymbol Symbol(int symbology, const std::string& data) {
    testsupport::ZintSymbol s;
    s.symbology = symbology;
    s.data = data;
    return s;
}

class PdfPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PdfSupported()) GTEST_SKIP() << "this build reads no PDF";
        for (const auto& s : {Symbol(BARCODE_CODE128, "Pdf-Page-1"), Symbol(BARCODE_CODE39, "PDF-PAGE-2"),
                              Symbol(BARCODE_CODE128, "Pdf-Page-3")}) {
            pages_.push_back({testsupport::RenderZint(s), s.data});
            ASSERT_GT(pages_.back().symbol.width(), 0);
        }
        pdf_ = MakePdf(pages_);
    }

    std::vector<PdfPage> pages_;
    std::vector<uint8_t> pdf_;
};

TEST_F(PdfPagesTest, EveryPageRendersInGreyAtTheResolutionAndReads) {
    ASSERT_TRUE(IsPdf(pdf_.data(), pdf_.size()));
    const auto document = PdfDocument::Open(pdf_.data(), pdf_.size());
    ASSERT_EQ(3, document->PageCount());
    for (int dpi : {150, 300}) {
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1) + " at " + std::to_string(dpi) + " dpi");
            const PixPtr pix = document->RenderPage(i, dpi, 0);
            ASSERT_TRUE(pix);
            EXPECT_EQ(8, pixGetDepth(pix.get()));
            EXPECT_EQ(dpi, pixGetXRes(pix.get()));
            EXPECT_NEAR(pages_[i].symbol.width() * dpi / 72.0, pixGetWidth(pix.get()), 1.0);
            EXPECT_NEAR(pages_[i].symbol.height() * dpi / 72.0, pixGetHeight(pix.get()), 1.0);
            testsupport::Session session;
            const auto found = testsupport::ReadImage(session.handle(), Threshold(pix.get()), dpi);
            ASSERT_FALSE(found.empty()) << "nothing read";
            EXPECT_EQ(pages_[i].text, found[0].text) << testsupport::Describe(found);
        }
    }
}

TEST_F(PdfPagesTest, PixelLimitIsCheckedBeforeRendering) {
    const auto document = PdfDocument::Open(pdf_.data(), pdf_.size());
    const PixPtr pix = document->RenderPage(0, 300, 0);
    const int64_t pixels = int64_t{pixGetWidth(pix.get())} * pixGetHeight(pix.get());
    EXPECT_TRUE(document->RenderPage(0, 300, pixels));
    try {
        document->RenderPage(0, 300, pixels - 1);
        FAIL() << "a page over the limit was rendered";
    } catch (const ArgumentException& e) {
        const std::string message = e.what();
        EXPECT_NE(std::string::npos, message.find(std::to_string(pixGetWidth(pix.get())) + " x ")) << message;
        EXPECT_NE(std::string::npos, message.find(std::to_string(pixels - 1))) << message;
    }
    // A resolution that would make an absurd page is refused, not attempted.
    EXPECT_THROW(document->RenderPage(0, 200000, 0), ArgumentException);
    EXPECT_THROW(document->RenderPage(3, 300, 0), ArgumentException);
    EXPECT_THROW(document->RenderPage(-1, 300, 0), ArgumentException);
}

// Poppler cannot allocate a page of 60000 x 60000 grey pixels (its buffer's
// size is an int) and would hand back a blank page: such a page is refused
// before it is rendered, with no pixel limit set, and the other pages render.
TEST_F(PdfPagesTest, APageTooLargeForTheRendererIsRefusedBeforeRendering) {
    const std::vector<uint8_t> pdf = ReadFile(BARCODE_TEST_DATA "/pdf-page-too-large-to-render.pdf");
    const auto document = PdfDocument::Open(pdf.data(), pdf.size());
    ASSERT_EQ(3, document->PageCount());
    try {
        document->RenderPage(1, 300, 0);
        FAIL() << "the page was rendered";
    } catch (const ArgumentException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("60000 x 60000 pixels at 300 dpi is larger than the PDF renderer can draw"))
            << e.what();
    }
    EXPECT_TRUE(document->RenderPage(0, 300, 0));
    EXPECT_TRUE(document->RenderPage(2, 300, 0));
}

// With a time limit a page is rendered in a child process: the same pixels,
// and a page that takes too long (page 2 of this file draws an image as
// large as its budget allows 10000 times) is stopped and refused.
TEST_F(PdfPagesTest, ATimeLimitRendersInAChildAndStopsASlowPage) {
    const auto document = PdfDocument::Open(pdf_.data(), pdf_.size());
    for (int32_t i = 0; i < 3; ++i) {
        const PixPtr here = document->RenderPage(i, 300, 0);
        const PixPtr child = document->RenderPage(i, 300, 0, 600);
        ASSERT_TRUE(child);
        l_int32 same = 0;
        pixEqual(here.get(), child.get(), &same);
        EXPECT_TRUE(same) << "page " << i + 1;
        EXPECT_EQ(300, pixGetXRes(child.get()));
    }
    const std::vector<uint8_t> slow = ReadFile(BARCODE_TEST_DATA "/pdf-slow-page.pdf");
    const auto slowDocument = PdfDocument::Open(slow.data(), slow.size());
    try {
        slowDocument->RenderPage(1, 300, 0, 0.5);
        FAIL() << "the slow page was rendered";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ("rendering the page took longer than 0.5 s, and was stopped", e.what());
    }
    EXPECT_TRUE(slowDocument->RenderPage(2, 300, 0, 0.5));
}

// An image may hold, and be drawn over, at most 16 times the page's pixels
// at the resolution (at 300 dpi below it); one beyond is refused before
// poppler decodes or scales it, in process and in a child, and the other
// pages render. The pages: pdf-image-larger-than-page.pdf holds a barcode
// on pages 1 and 3 and, on one-inch pages, a 60000 x 60000 image (page 2),
// one of 1200 x 1200 (page 4) and one of 1201 x 1200 (page 5);
// pdf-image-drawn-far-larger-than-page.pdf is a fuzzed file whose page 2
// draws an image 17000 inches tall (13 s and 1.27 GB when it was drawn).
TEST_F(PdfPagesTest, AnImageFarLargerThanItsPageIsRefused) {
    const struct {
        const char* file;
        int32_t page;  // from 1
        int32_t dpi;
        const char* refusal;  // null: the page renders
    } cases[] = {
        {"pdf-image-larger-than-page.pdf", 2, 300,
         "an image in this page has 60000 x 60000 pixels, more than 16 times the page's 300 x 300 pixels at 300 dpi"},
        {"pdf-image-larger-than-page.pdf", 2, 600,
         "an image in this page has 60000 x 60000 pixels, more than 16 times the page's 600 x 600 pixels at 600 dpi"},
        {"pdf-image-larger-than-page.pdf", 4, 300, nullptr},
        {"pdf-image-larger-than-page.pdf", 4, 20, nullptr},
        {"pdf-image-larger-than-page.pdf", 5, 300,
         "an image in this page has 1201 x 1200 pixels, more than 16 times the page's 300 x 300 pixels at 300 dpi"},
        {"pdf-image-larger-than-page.pdf", 5, 72,
         "an image in this page has 1201 x 1200 pixels, more than 16 times the page's 300 x 300 pixels at 300 dpi"},
        {"pdf-image-larger-than-page.pdf", 5, 301, nullptr},
        {"pdf-image-drawn-far-larger-than-page.pdf", 2, 300,
         "an image in this page is drawn over 251 x 5114583 pixels, more than 16 times the page's 253 x 53 pixels at 300 dpi"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> pdf = ReadFile(std::string(BARCODE_TEST_DATA "/") + c.file);
        const auto document = PdfDocument::Open(pdf.data(), pdf.size());
        for (double seconds : {0.0, 600.0}) {
            SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page) + " at " + std::to_string(c.dpi) +
                         " dpi, " + std::to_string(seconds) + " s");
            if (c.refusal == nullptr) {
                const PixPtr pix = document->RenderPage(c.page - 1, c.dpi, 0, seconds);
                ASSERT_TRUE(pix);
                EXPECT_EQ(c.dpi, pixGetWidth(pix.get()));
                continue;
            }
            try {
                document->RenderPage(c.page - 1, c.dpi, 0, seconds);
                FAIL() << "the page was rendered";
            } catch (const ArgumentException& e) {
                EXPECT_STREQ(c.refusal, e.what());
            }
        }
    }
    const std::vector<uint8_t> pdf = ReadFile(BARCODE_TEST_DATA "/pdf-image-larger-than-page.pdf");
    const auto document = PdfDocument::Open(pdf.data(), pdf.size());
    EXPECT_TRUE(document->RenderPage(0, 300, 0, 600));
    EXPECT_TRUE(document->RenderPage(2, 300, 0, 600));
}

// A rendering child's memory is capped (in builds without a sanitizer,
// whose runtime reserves more address space than any cap): a page that
// needs more is that page's error, and the same page renders under the cap
// sized from the page.
TEST_F(PdfPagesTest, ARenderingChildThatNeedsMoreMemoryThanItsCapIsStopped) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds render uncapped";
#endif
    // Page 2 of this file is 200 inches square: at 72 dpi its grey bitmap
    // alone takes 207 MB, more than any free memory the process holds.
    const std::vector<uint8_t> pdf = ReadFile(BARCODE_TEST_DATA "/pdf-page-too-large-to-render.pdf");
    const auto large = PdfDocument::Open(pdf.data(), pdf.size());
    try {
        large->RenderPage(1, 72, 0, 600, 2 << 20);
        FAIL() << "the page was rendered in 2 MiB";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ("rendering the page needed more than 2 MiB of memory, and was stopped", e.what());
    }
    EXPECT_TRUE(large->RenderPage(0, 300, 0, 600, 2 << 20)) << "the next page";
    const auto document = PdfDocument::Open(pdf_.data(), pdf_.size());
    const PixPtr pix = document->RenderPage(0, 2400, 0, 600);
    ASSERT_TRUE(pix);
    EXPECT_EQ(2400, pixGetXRes(pix.get()));
}

TEST_F(PdfPagesTest, DamagedAndTruncatedFilesAreRefused) {
    const std::string garbage = "%PDF-1.4\nnot a PDF body at all\n";
    std::vector<uint8_t> truncated(pdf_.begin(), pdf_.begin() + static_cast<std::ptrdiff_t>(pdf_.size() * 2 / 3));
    std::vector<uint8_t> headerOnly(pdf_.begin(), pdf_.begin() + 9);
    for (const auto& bytes : {std::vector<uint8_t>(garbage.begin(), garbage.end()), truncated, headerOnly}) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        EXPECT_TRUE(IsPdf(bytes.data(), bytes.size()));
        EXPECT_THROW(PdfDocument::Open(bytes.data(), bytes.size()), ArgumentException);
    }
    EXPECT_FALSE(IsPdf(pdf_.data() + 1, pdf_.size() - 1));
    EXPECT_FALSE(IsPdf(pdf_.data(), 4));
}

TEST_F(PdfPagesTest, PasswordProtectedFilesAreRefused) {
    if (std::system("qpdf --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf is not installed";
    TempDir dir;
    WriteFile(dir.Path("plain.pdf"), pdf_);
    const std::string command = "qpdf --encrypt secret owner 256 -- '" + dir.Path("plain.pdf") + "' '" +
                                dir.Path("locked.pdf") + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    const std::vector<uint8_t> locked = ReadFile(dir.Path("locked.pdf"));
    try {
        PdfDocument::Open(locked.data(), locked.size());
        FAIL() << "an encrypted file was opened";
    } catch (const ArgumentException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("encrypted")) << e.what();
    }
}

}  // namespace
