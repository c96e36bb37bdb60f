// SPDX-License-Identifier: Apache-2.0
// Patch code decoder: the six types drawn by hand and read end to end when
// asked for; hand-built run arrays for the narrow/wide classes, the small-module
// limit, the non-types, the trailing quiet zone and the trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_fixture.h"
#include "draw_symbols.h"
#include "engine_internal.h"
#include "test_image.h"
#include "trace_capture.h"

using testsupport::PatchType;
using testsupport::Session;
using Runs = std::vector<uint16_t>;
using Texts = std::vector<std::string>;

namespace {

const uint32_t kQuiet = 20;
const uint32_t kRow = 10;
const int kLead = 60;

const PatchType kAllTypes[] = {PatchType::I, PatchType::II, PatchType::III,
                               PatchType::IV, PatchType::VI, PatchType::T};

class PatchRuns : public testsupport::RowDecoderTest {
protected:
    // The seven bars and spaces behind a white run of kLead, then `tail`;
    // decoded at the first bar as the dispatcher would.
    int Decode(const Runs& group, const Runs& tail = {80, 5}) {
        _kz_init_results(session_.handle());
        Runs runs = {kLead};
        runs.insert(runs.end(), group.begin(), group.end());
        runs.insert(runs.end(), tail.begin(), tail.end());
        Runs buffer = testsupport::DispatchedRuns(runs);
        return _patch_check_for_barcode(session_.handle(), kRow, kLead, buffer.data(), 1,
                                        static_cast<uint32_t>(buffer.size()), kQuiet);
    }

    Texts Reported() const {
        for (int i = 0; i < s()->candidate_count; i++) EXPECT_STREQ(s()->candidate_type[i], "PATCH");
        return RowDecoderTest::Reported();
    }
};

Runs ToRuns(const std::vector<int>& widths) { return Runs(widths.begin(), widths.end()); }

}  // namespace

TEST_F(PatchRuns, EveryTypeAtEveryModuleFromFour) {
    for (int narrow : {4, 6, 8, 10, 12, 20}) {
        for (PatchType type : kAllTypes) {
            const std::string name = testsupport::PatchName(type);
            SCOPED_TRACE(name + " at narrow " + std::to_string(narrow));
            EXPECT_EQ(Decode(ToRuns(testsupport::PatchWidths(type, narrow, narrow * 5 / 2))), 1 + 7);
            EXPECT_EQ(Reported(), Texts{name});
        }
    }
}

TEST_F(PatchRuns, ClassesAgainstTheGroupModule) {
    struct Case {
        Runs group;
        const char* text;  // nullptr: not a patch code
    };
    const Case cases[] = {
        {{25, 10, 25, 10, 10, 10, 10}, "Type I"},   // module 10.0, tolerance 4.3
        {{25, 10, 10, 10, 10, 10, 25}, "Type II"},
        {{30, 10, 25, 10, 10, 10, 10}, "Type I"},   // module 10.5
        {{8, 3, 7, 3, 3, 3, 3}, nullptr},           // module 3: every element passes as wide
        {{25, 25, 10, 10, 10, 10, 10}, nullptr},    // a wide space
        {{25, 10, 10, 10, 10, 10, 10}, nullptr},    // one wide bar
        {{25, 10, 25, 10, 25, 10, 10}, nullptr},    // three wide bars
        {{25, 10, 25, 10, 25, 10, 25}, nullptr},    // four wide bars
        {{25, 10, 25, 10, 10, 10, 3}, nullptr},     // neither narrow nor wide
        {{25, 10, 25, 0, 10, 10, 10}, nullptr},     // an empty space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.group));
        EXPECT_EQ(Decode(c.group), c.text != nullptr ? 8 : 0);
        EXPECT_EQ(Reported(), c.text != nullptr ? Texts{c.text} : Texts{});
    }
}

TEST_F(PatchRuns, TrailingQuietZoneAndShortArrays) {
    const Runs type_i = {25, 10, 25, 10, 10, 10, 10};
    EXPECT_EQ(Decode(type_i, {19, 5}), 0);
    EXPECT_EQ(Reported(), Texts{});
    EXPECT_EQ(Decode(type_i, {20, 5}), 8);
    EXPECT_EQ(Reported(), Texts{"Type I"});
    // The last bar ends the count: no trailing test.
    EXPECT_EQ(Decode(type_i, {}), 8);
    EXPECT_EQ(Reported(), Texts{"Type I"});
    // Fewer than seven runs from the first bar.
    EXPECT_EQ(Decode(Runs(type_i.begin(), type_i.begin() + 5), {}), 0);
    EXPECT_EQ(Decode(Runs(type_i.begin(), type_i.begin() + 6), {}), 0);
}

TEST_F(PatchRuns, TraceLines) {
    std::string trace;
    {
        testsupport::TraceLog log(s());
        ASSERT_TRUE(log.open());
        EXPECT_EQ(Decode({10, 10, 25, 10, 25, 10, 10}), 8);
        EXPECT_EQ(Decode({10, 10, 10, 10, 10, 10, 10}), 0);
        trace = log.Text();
    }
    const std::string found = "Start of Patch Code: 10 10 25 10 25 10 10\nPatch: Found Type IV\n";
    EXPECT_EQ(trace.substr(0, found.size()), found);
    // A group that is no patch code still writes its first line.
    EXPECT_NE(trace.find("Start of Patch Code: 10 10 10 10 10 10 10\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Patch: Found", found.size()), std::string::npos) << trace;
}

TEST(PatchRead, SixTypesOnlyWhenAsked) {
    for (int narrow : {6, 8, 10}) {
        for (PatchType type : kAllTypes) {
            const std::string name = testsupport::PatchName(type);
            SCOPED_TRACE(name + " at narrow " + std::to_string(narrow));
            const testsupport::OneBitImage image = testsupport::DrawPatch(type, narrow, narrow * 5 / 2);

            // A patch code read right to left is its mirror type (I and VI,
            // III and T), so the read keeps to forward rows.
            Session asked;
            asked.Set16(KZ_READ_PATCH_CODES, 1);
            asked.Set16(KZ_SCAN_DIRECTION, KZ_DIR_ROWS_FORWARD);
            const auto found = testsupport::ReadImage(asked.handle(), image);
            ASSERT_EQ(found.size(), 1u) << testsupport::Describe(found);
            EXPECT_EQ(found[0].type, "PATCH");
            EXPECT_EQ(found[0].text, name);

            Session by_default;
            const auto none = testsupport::ReadImage(by_default.handle(), image);
            EXPECT_TRUE(none.empty()) << testsupport::Describe(none);
        }
    }
}

// The same bars read from their other end name the mirror type. On a page
// read in both directions of a line the forward read alone names the type;
// with reversed directions only, the reversed read is the one reported.
TEST(PatchRead, OneResultPerGroupInEveryDirectionSet) {
    struct Case {
        PatchType type;
        PatchType mirror;
    };
    const Case cases[] = {{PatchType::I, PatchType::VI},  {PatchType::II, PatchType::II},
                          {PatchType::III, PatchType::T}, {PatchType::IV, PatchType::IV},
                          {PatchType::VI, PatchType::I},  {PatchType::T, PatchType::III}};
    const uint16_t kForward = KZ_DIR_ROWS_FORWARD | KZ_DIR_COLUMNS_FORWARD;
    const uint16_t kReversed = KZ_DIR_ROWS_REVERSED | KZ_DIR_COLUMNS_REVERSED;
    for (const Case& c : cases) {
        const testsupport::OneBitImage patch = testsupport::DrawPatch(c.type, 8, 20, 120);
        const testsupport::OneBitImage page = patch.PlacedOn(patch.width() + 400, patch.height() + 300, 150, 100);
        for (int degrees : {0, 90}) {
            const testsupport::OneBitImage image = page.Rotated(degrees);
            // Turned a quarter, the column read forward may meet the bars from
            // either end: the forward-only read of the page sets the names.
            auto read = [&](uint16_t directions) {
                Session session;
                session.Set16(KZ_READ_PATCH_CODES, 1);
                session.Set16(KZ_SCAN_DIRECTION, directions);
                return testsupport::ReadImage(session.handle(), image);
            };
            const auto forward = read(kForward);
            SCOPED_TRACE(testsupport::PatchName(c.type) + " turned " + std::to_string(degrees));
            ASSERT_EQ(forward.size(), 1u) << testsupport::Describe(forward);
            const bool same_end = forward[0].text == testsupport::PatchName(c.type);
            if (degrees == 0) {
                EXPECT_TRUE(same_end) << forward[0].text;
            }
            const std::string other = testsupport::PatchName(same_end ? c.mirror : c.type);

            const auto all = read(kForward | kReversed);
            ASSERT_EQ(all.size(), 1u) << testsupport::Describe(all);
            EXPECT_EQ(all[0].type, "PATCH");
            EXPECT_EQ(all[0].text, forward[0].text);

            const auto reversed = read(kReversed);
            ASSERT_EQ(reversed.size(), 1u) << testsupport::Describe(reversed);
            EXPECT_EQ(reversed[0].text, other);
        }
    }
}
