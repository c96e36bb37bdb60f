// SPDX-License-Identifier: Apache-2.0
// A PDF module that is missing, not a library, or not a PDF module: every
// PDF is refused with the reason, and the files after it still read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BarcodeReader.h"
#include "PdfPages.h"
#include "reader_fixtures.h"

using VandrelBarcodeLib::BarcodeReader;
namespace Reader = VandrelBarcodeLib;
using namespace readertest;

namespace {

// Exits 0 when, with the module looked for at module only, a PDF is refused
// twice with expected in the reason and a PNG read after it; else prints
// what went wrong and exits 1.
[[noreturn]] void ReadWithModule(const std::string& module, const std::string& expected) {
    setenv("BARCODE_PDF_MODULE", module.c_str(), 1);
    const std::string pdf = "%PDF-1.4\n%%EOF\n";
    BarcodeReader reader;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t status = reader.ScanBarCodeFromMemory(pdf.data(), pdf.size());
        if (status != Reader::kScanErrorFile || reader.LastError().find(expected) == std::string::npos) {
            std::fprintf(stderr, "PDF gave %d: %s\n", status, reader.LastError().c_str());
            std::_Exit(1);
        }
    }
    const std::vector<uint8_t> png = Encode(Code39("AFTER-PDF"), Encoding::Png1);
    const int32_t count = reader.ScanBarCodeFromMemory(png.data(), png.size());
    if (count != 1 || reader.GetBarString(1) != "AFTER-PDF") {
        std::fprintf(stderr, "PNG gave %d: %s\n", count, reader.LastError().c_str());
        std::_Exit(1);
    }
    std::_Exit(0);
}

// Each case runs in a child process of its own, since the module is looked
// for once per process (and this program opens no PDF itself).
TEST(PdfModule, AModuleThatCannotBeLoadedRefusesEveryPdfAndTheNextFileReads) {
    if (!VandrelBarcodeLib::Drawing::detail::PdfSupported()) GTEST_SKIP() << "this build reads no PDF";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const std::string text = dir.Path("libbarcode_pdf.so");
    WriteFile(text, {'n', 'o', 't', ' ', 'E', 'L', 'F', '\n'});
    const struct {
        std::string module;
        std::string expected;  // in the reason
    } cases[] = {
        {dir.Path("missing/libbarcode_pdf.so"),
         "PDF support is not installed: no libbarcode_pdf.so (looked for " + dir.Path("missing/libbarcode_pdf.so")},
        {text, "PDF support is not installed: " + text},
        {BARCODE_TEST_OTHER_LIBRARY,
         "PDF support is not installed: " BARCODE_TEST_OTHER_LIBRARY " is not a PDF module of this version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EXIT(ReadWithModule(c.module, c.expected), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
