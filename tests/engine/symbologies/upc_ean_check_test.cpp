// SPDX-License-Identifier: Apache-2.0
// UPC/EAN check digits: EAN-13 leading digits from parity, EAN-8 and UPC-E
// check digits, the UPC-E expansion in both text forms, the reversal retry
// for backward reads, and malformed strings.
#include <gtest/gtest.h>

#include <string>

#include "engine_internal.h"
#include "test_image.h"

using testsupport::Session;

namespace {

typedef int (*CheckFn)(void*, char*, char*);

struct CheckCase {
    const char* name;
    CheckFn fn;
    bool convert_upce;     // convert_upce_to_ean13
    const char* digits;    // as the decoder leaves them ('-' = slot 0 of an EAN-13, filled here)
    const char* parity;    // one letter per digit, 'e' set A, 'o' set B
    int result;
    const char* text;      // barcode after a success
};

// Letters: e = set A, o = set B. The first letter of an EAN-13 case stands
// for slot 0, which the decoder leaves free for the leading digit.
const CheckCase kCases[] = {
    // EAN-13: the leading digit comes from positions 2 to 6.
    {"EAN-13 leading 0", ean13_zero_digit_and_parity, true, "-036000291452", "eeeeeeeeeeeee", 0, "0036000291452"},
    {"EAN-13 leading 1", ean13_zero_digit_and_parity, true, "-234567890128", "eeeoeooeeeeee", 0, "1234567890128"},
    {"EAN-13 leading 2", ean13_zero_digit_and_parity, true, "-000000000008", "eeeooeoeeeeee", 0, "2000000000008"},
    {"EAN-13 leading 3", ean13_zero_digit_and_parity, true, "-000000000007", "eeeoooeeeeeee", 0, "3000000000007"},
    {"EAN-13 leading 4", ean13_zero_digit_and_parity, true, "-006381333931", "eeoeeooeeeeee", 0, "4006381333931"},
    {"EAN-13 leading 5", ean13_zero_digit_and_parity, true, "-000000000005", "eeooeeoeeeeee", 0, "5000000000005"},
    {"EAN-13 leading 6", ean13_zero_digit_and_parity, true, "-000000000004", "eeoooeeeeeeee", 0, "6000000000004"},
    {"EAN-13 leading 7", ean13_zero_digit_and_parity, true, "-000000000003", "eeoeoeoeeeeee", 0, "7000000000003"},
    {"EAN-13 leading 8", ean13_zero_digit_and_parity, true, "-000000000002", "eeoeooeeeeeee", 0, "8000000000002"},
    {"EAN-13 leading 9", ean13_zero_digit_and_parity, true, "-780201379624", "eeooeoeeeeeee", 0, "9780201379624"},
    {"EAN-13 thirteen zeros", ean13_zero_digit_and_parity, true, "-000000000000", "eeeeeeeeeeeee", 0, "0000000000000"},
    {"EAN-13 wrong check digit", ean13_zero_digit_and_parity, true, "-006381333932", "eeoeeooeeeeee", -1, nullptr},
    {"EAN-13 parity word not a leading digit", ean13_zero_digit_and_parity, true, "-006381333931", "eeooooeeeeeee",
     -1, nullptr},
    // Read right to left: digits reversed, every letter the mirror set.
    {"EAN-13 backwards", ean13_zero_digit_and_parity, true, "-139333183600", "eooooooeeooeo", 0, "4006381333931"},
    {"EAN-13 backwards, leading 0", ean13_zero_digit_and_parity, true, "-254192000630", "eoooooooooooo", 0,
     "0036000291452"},

    // EAN-8: all set A, weights 3 and 1.
    {"EAN-8", ean8_checksum, true, "12345670", "eeeeeeee", 0, "12345670"},
    {"EAN-8 backwards", ean8_checksum, true, "07654321", "oooooooo", 0, "12345670"},
    {"EAN-8 wrong check digit", ean8_checksum, true, "12345671", "eeeeeeee", -1, nullptr},
    {"EAN-8 one set B digit", ean8_checksum, true, "12345670", "eeeoeeee", -1, nullptr},
    {"EAN-8 backwards with one set A digit", ean8_checksum, true, "07654321", "ooooeooo", -1, nullptr},

    // UPC-E: the check digit from the parity word, each zero-suppression rule.
    {"UPC-E last digit 6", upce_checksum, true, "123456", "oeeooe", 0, "012345000065"},
    {"UPC-E last digit 6, UPC-E form", upce_checksum, false, "123456", "oeeooe", 0, "01234565"},
    {"UPC-E last digit 0", upce_checksum, true, "654320", "oeoeeo", 0, "065000004328"},
    {"UPC-E last digit 0, UPC-E form", upce_checksum, false, "654320", "oeoeeo", 0, "06543208"},
    {"UPC-E last digit 3", upce_checksum, true, "123453", "ooeoee", 0, "012300000451"},
    {"UPC-E last digit 4", upce_checksum, true, "123444", "oeeeoo", 0, "012340000046"},
    {"UPC-E last digit 2", upce_checksum, true, "123452", "ooeeeo", 0, "012200003453"},
    {"UPC-E parity of another check digit", upce_checksum, true, "123455", "oeeooe", -1, nullptr},
    {"UPC-E number system 1", upce_checksum, true, "123456", "eeeooo", -1, nullptr},
    {"UPC-E backwards", upce_checksum, true, "654321", "oeeooe", 0, "012345000065"},
};

class UpcCheck : public ::testing::Test {
protected:
    Session session_;
};

TEST_F(UpcCheck, CheckDigitsAndTexts) {
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(c.name);
        session_.Set16(KZ_CONVERT_UPCE_TO_EAN13, c.convert_upce ? 1 : 0);
        char barcode[KZ_TEXT_BUFFER] = {};
        char parity[KZ_TEXT_BUFFER] = {};
        std::string digits = c.digits;
        if (digits[0] == '-') digits[0] = '5';  // whatever was there before
        digits.copy(barcode, digits.size());
        std::string(c.parity).copy(parity, std::string(c.parity).size());
        EXPECT_EQ(c.fn(session_.handle(), barcode, parity), c.result);
        if (c.result == 0) {
            EXPECT_STREQ(barcode, c.text);
        }
    }
}

// The inner tests do not retry: a backward reading fails them.
TEST_F(UpcCheck, InnerTestsDoNotReverse) {
    char ean13[KZ_TEXT_BUFFER] = "-139333183600";
    char ean13_parity[KZ_TEXT_BUFFER] = "eooooooeeooeo";
    EXPECT_EQ(_ean13_zero_digit_and_parity(session_.handle(), ean13, ean13_parity), -1);

    char ean8[KZ_TEXT_BUFFER] = "07654321";
    char ean8_parity[KZ_TEXT_BUFFER] = "oooooooo";
    EXPECT_EQ(_ean8_checksum(session_.handle(), ean8, ean8_parity), -1);
    EXPECT_STREQ(ean8, "07654321");

    char upce[KZ_TEXT_BUFFER] = "654321";
    char upce_parity[KZ_TEXT_BUFFER] = "oeeooe";
    EXPECT_EQ(_upce_checksum(session_.handle(), upce, upce_parity), -1);
    EXPECT_STREQ(upce, "654321");

    char forward[KZ_TEXT_BUFFER] = "123456";
    char forward_parity[KZ_TEXT_BUFFER] = "oeeooe";
    EXPECT_EQ(_upce_checksum(session_.handle(), forward, forward_parity), 0);
    EXPECT_STREQ(forward, "012345000065");
}

// Strings shorter than their layout, non-digits and null pointers fail
// without reading past the terminator (exact-size buffers for the sanitizer).
TEST_F(UpcCheck, MalformedStringsFail) {
    struct {
        const char* name;
        CheckFn fn;
        std::string digits;
        std::string parity;
    } const cases[] = {
        {"EAN-13 short", ean13_zero_digit_and_parity, "-0063813", "eeoeeooe"},
        {"EAN-13 short parity", ean13_zero_digit_and_parity, "-006381333931", "eeo"},
        {"EAN-13 letter in digits", ean13_zero_digit_and_parity, "-00638133393x", "eeoeeooeeeeee"},
        {"EAN-8 short", ean8_checksum, "1234", "eeee"},
        {"EAN-8 empty", ean8_checksum, "", ""},
        {"UPC-E short", upce_checksum, "12345", "oeeoo"},
        {"UPC-E short parity", upce_checksum, "123456", "oe"},
        {"UPC-E letter in digits", upce_checksum, "12a456", "oeeooe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string barcode = c.digits;
        std::string parity = c.parity;
        EXPECT_EQ(c.fn(session_.handle(), &barcode[0], &parity[0]), -1);
    }

    char barcode[KZ_TEXT_BUFFER] = "123456";
    char parity[KZ_TEXT_BUFFER] = "oeeooe";
    EXPECT_EQ(upce_checksum(session_.handle(), nullptr, parity), -1);
    EXPECT_EQ(upce_checksum(session_.handle(), barcode, nullptr), -1);
    EXPECT_EQ(upce_checksum(nullptr, barcode, parity), -1);  // needs the session for its text form
    EXPECT_EQ(ean13_zero_digit_and_parity(session_.handle(), nullptr, parity), -1);
    EXPECT_EQ(ean8_checksum(session_.handle(), barcode, nullptr), -1);
}

}  // namespace
