// SPDX-License-Identifier: Apache-2.0
// The UPC/EAN readers tried at one position share their left-half reads when
// tracing is off, and read them anew when it is on: both ways must give the
// same candidates and results, for every combination of the UPC/EAN options.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zint.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_internal.h"
#include "test_image.h"

using testsupport::OneBitImage;
using testsupport::Session;

namespace {

// Equality takes in the hit count, so a line decoded in one mode but missed in the other shows up
// even when text and type agree.
struct Candidate {
    std::string text;
    std::string type;
    int hits;
    bool operator==(const Candidate& o) const { return text == o.text && type == o.type && hits == o.hits; }
};

// Everything a read leaves in the store, and its results.
struct Outcome {
    std::vector<Candidate> candidates;
    std::vector<testsupport::Found> results;
};

// Runs one complete read in a session of its own, so no candidates or options carry over between
// calls. Setting a log file is what switches tracing on; the other settings are the same in both
// modes.
Outcome Read(const OneBitImage& image, uint16_t ean13, uint16_t ean8, uint16_t upca, uint16_t upce, bool traced) {
    Session session;
    session.Set16(KZ_READ_EAN13, ean13);
    session.Set16(KZ_READ_EAN8, ean8);
    session.Set16(KZ_READ_UPCA, upca);
    session.Set16(KZ_READ_UPCE, upce);
    session.Set16(KZ_MULTIPLE_READ, 1);
    // The process id keeps test processes running side by side from writing to the same log.
    const std::string log = ::testing::TempDir() + "upc_shared_" + std::to_string(getpid()) + ".log";
    if (traced) KZSetParameter(session.handle(), KZ_LOG_FILE, const_cast<char*>(log.c_str()));
    Outcome outcome;
    outcome.results = testsupport::ReadImage(session.handle(), image);
    const tagKZ_BARCODE_STATE* s = session.state();
    // The store belongs to the session, which ends with this function, so the candidates are
    // copied into strings here.
    for (int i = 0; i < s->candidate_count; i++)
        outcome.candidates.push_back({s->candidate_text[i], s->candidate_type[i], s->candidate_hits[i]});
    if (traced) {
        char empty[] = "";
        KZSetParameter(session.handle(), KZ_LOG_FILE, empty);
        std::remove(log.c_str());
    }
    return outcome;
}

// A page with several UPC/EAN symbols, some of them damaged by specks, and
// stroke-like clutter that starts many reads which then fail.
OneBitImage Page() {
    OneBitImage page(900, 700);
    struct Placed {
        int symbology;
        const char* data;
        int module;
        int rotate;
        int x, y;
    };
    // For BARCODE_EANX the data length picks the symbol: twelve digits give an EAN-13 and seven an
    // EAN-8, zint adding the check digit. The thirteen-digit entry already carries its own, 7.
    const Placed symbols[] = {
        {BARCODE_EANX, "400638133393", 2, 0, 20, 20},  {BARCODE_EANX, "9638507", 2, 180, 330, 20},
        {BARCODE_UPCA, "03600029145", 2, 0, 560, 20},  {BARCODE_UPCE, "0123456", 3, 0, 20, 260},
        {BARCODE_EANX, "5901234123457", 1, 90, 330, 260}, {BARCODE_UPCE, "1654321", 2, 270, 600, 260},
    };
    for (const Placed& p : symbols) {
        testsupport::ZintSymbol symbol;
        symbol.symbology = p.symbology;
        symbol.data = p.data;
        symbol.module_px = p.module;
        symbol.rotate = p.rotate;
        symbol.quiet_px = 12;
        symbol.height_px = 50;
        const OneBitImage drawn = testsupport::RenderZint(symbol);
        // Only black pixels are copied, so a symbol's white margin cannot erase what is already on
        // the page.
        for (int y = 0; y < drawn.height(); y++)
            for (int x = 0; x < drawn.width(); x++)
                if (drawn.Get(x, y)) page.Set(p.x + x, p.y + y, true);
    }
    // A fixed seed gives the same number sequence on every run. The unsigned arithmetic wraps by
    // definition, and the shift drops the low bits, which repeat soonest in such a generator.
    // next(n) yields 0 to n - 1.
    uint32_t state = 7;
    auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 400; i++) page.Set(next(900), next(700), true);  // specks
    for (int i = 0; i < 220; i++) {                                     // strokes of 1 to 4 modules
        const int x = next(880), y = 520 + next(150), w = 2 + next(7), h = 10 + next(30);
        page.FillRect(x, y, w, h, true);
    }
    return page;
}

}  // namespace

TEST(UpcSharedLeftHalf, TracedAndUntracedReadsAgreeForEveryOptionSet) {
    const OneBitImage page = Page();
    // Each bit of the counter is one reader's switch: 5 (binary 0101) turns on EAN-13 and UPC-A
    // alone. At 0 all four are off, and the two modes must still agree.
    for (int options = 0; options < 16; options++) {
        const uint16_t ean13 = options & 1, ean8 = (options >> 1) & 1, upca = (options >> 2) & 1, upce = (options >> 3) & 1;
        SCOPED_TRACE("ean13 " + std::to_string(ean13) + " ean8 " + std::to_string(ean8) + " upca " +
                     std::to_string(upca) + " upce " + std::to_string(upce));
        const Outcome shared = Read(page, ean13, ean8, upca, upce, false);
        const Outcome alone = Read(page, ean13, ean8, upca, upce, true);
        // The vectors compare element by element, so the order in which candidates were stored
        // must match too.
        EXPECT_TRUE(shared.candidates == alone.candidates);
        // A size mismatch ends the test here, since the loop below indexes both vectors by the
        // first one's size.
        ASSERT_EQ(shared.results.size(), alone.results.size()) << testsupport::Describe(shared.results);
        for (size_t i = 0; i < shared.results.size(); i++) {
            EXPECT_EQ(shared.results[i].text, alone.results[i].text);
            EXPECT_EQ(shared.results[i].type, alone.results[i].type);
            EXPECT_EQ(shared.results[i].confidence, alone.results[i].confidence);
        }
        // Two empty outcomes would also agree, so the full option set must really read symbols.
        // Five of the six suffice: the UPC-E starting with 1 has number system 1 parity, which the
        // check digit tests expect to be rejected.
        if (options == 15) {
            EXPECT_GE(shared.results.size(), 5u) << testsupport::Describe(shared.results);
        }
    }
}
