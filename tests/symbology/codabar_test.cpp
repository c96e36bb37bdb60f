// SPDX-License-Identifier: Apache-2.0
// Tests of the printed form of Codabar texts: start a-d and stop t, n, *, e
// as the letters A to D; other texts unchanged.
#include <gtest/gtest.h>

#include "symbology/codabar.h"

namespace {

TEST(CodabarAsPrinted, StartAndStopLettersAsPrinted) {
    struct Case {
        std::string text, printed;
    };
    const Case cases[] = {
        {"a40156n", "A40156B"}, {"b1-2$t", "B1-2$A"}, {"c9:0*", "C9:0C"}, {"d12e", "D12D"},
        // Texts whose ends are not in the readers' form stay as they are.
        {"A40156B", "A40156B"}, {"a40156B", "a40156B"}, {"x123n", "x123n"}, {"a", "a"}, {"", ""},
        {std::string("a1\0n", 4), std::string("A1\0B", 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(barcode::symbology::CodabarAsPrinted(c.text), c.printed) << c.text;
}

}  // namespace
