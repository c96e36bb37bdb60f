// SPDX-License-Identifier: Apache-2.0
// Reads the barcodes of an image file with the installed one-call entry point
// and prints each as TYPE:TEXT; exits 1 when it finds none or cannot read the file.
#include <barcode/barcode_api.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " IMAGE\n";
        return 2;
    }
    barcode::Options options;
    options.show_check_digit = false;  // the text as the reader class gives it
    try {
        const std::vector<barcode::Result> results = barcode::ReadFile(argv[1], options);
        for (const barcode::Result& r : results) std::cout << r.type << ":" << r.text << "\n";
        return results.empty() ? 1 : 0;
    } catch (const barcode::Error& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
}
