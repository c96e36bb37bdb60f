// SPDX-License-Identifier: Apache-2.0
// Reads the barcodes of an image file with the installed reader class and
// prints each as TYPE:TEXT; exits 1 when it finds none or cannot read the file.
#include <barcode/BarcodeReader.h>
#include <barcode/barcode_version.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " IMAGE\n";
        return 2;
    }
    std::cerr << "barcode reader " BARCODE_VERSION_STRING "\n";
    VandrelBarcodeLib::BarcodeReader reader;
    const int32_t count = reader.ScanBarCode(argv[1]);
    if (count < 0) {
        std::cerr << argv[1] << ": " << reader.LastError() << "\n";
        return 1;
    }
    for (int32_t i = 1; i <= count; i++) std::cout << reader.GetBarStringType(i) << ":" << reader.GetBarString(i) << "\n";
    return count > 0 ? 0 : 1;
}
