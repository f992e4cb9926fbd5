/*
 * Checks two ways of writing a double as text. getNumberWithPoints groups the whole digits in
 * threes with points and puts a comma before the fraction, while numberToText gives a plain or
 * exponent form that reads back to the same double. Each has its own table of Case entries and its
 * own parameterized test, and both tables include NaN and the infinities.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "zelk/utils/getNumberWithPoints.h"

namespace {

using zelk::getNumberWithPoints;
using zelk::numberToText;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct Case {
    double n;
    const char* text;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.text;
}

class NumberWithPoints : public ::testing::TestWithParam<Case> {};

TEST_P(NumberWithPoints, Formats) {
    EXPECT_EQ(getNumberWithPoints(GetParam().n), GetParam().text);
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold. The literal itself rounds to
// 9007199254740992, so the expected text ends in 992 before any formatting happens.
INSTANTIATE_TEST_SUITE_P(
    Amounts, NumberWithPoints,
    ::testing::Values(Case{0, "0"}, Case{999, "999"}, Case{1000, "1.000"}, Case{16857, "16.857"},
                      Case{1956469, "1.956.469"}, Case{123456789, "123.456.789"}, Case{1234.5, "1.234,5"},
                      Case{0.25, "0,25"}, Case{NaN, "NaN"}, Case{1, "1"}, Case{12, "12"}, Case{100, "100"},
                      Case{99999, "99.999"}, Case{100000, "100.000"}, Case{1000000, "1.000.000"},
                      Case{12345.678, "12.345,678"}, Case{0.1, "0,1"},
                      Case{1e20, "100.000.000.000.000.000.000"},
                      Case{9007199254740993.0, "9.007.199.254.740.992"},
                      // Outside the game's amounts: a sign before the grouped digits, plain infinities.
                      Case{-1234.5, "-1.234,5"}, Case{-0.0, "0"}, Case{INF, "Infinity"},
                      Case{-INF, "-Infinity"}));

class NumberToText : public ::testing::TestWithParam<Case> {};

TEST_P(NumberToText, WritesTheShortestRoundTrip) {
    const Case& c = GetParam();
    EXPECT_EQ(numberToText(c.n), c.text);
    // NaN does not equal itself, so the read-back check would fail for it even with the right
    // text. -0.0 passes although its text is 0, because 0.0 and -0.0 compare equal.
    if (std::isfinite(c.n)) {
        EXPECT_EQ(std::strtod(numberToText(c.n).c_str(), nullptr), c.n) << "must read back exactly";
    }
}

// 0.1 + 0.2 needs 17 digits because 0.3 names a different double, and the table holds both. 5e-324
// is the smallest positive double, where one digit is enough to read back.
INSTANTIATE_TEST_SUITE_P(Forms, NumberToText,
                         ::testing::Values(
                             // Whole numbers without a point; fractions in the fewest digits that read back.
                             Case{5, "5"}, Case{0, "0"}, Case{-0.0, "0"}, Case{-7, "-7"}, Case{0.1, "0.1"},
                             Case{0.3, "0.3"}, Case{0.1 + 0.2, "0.30000000000000004"}, Case{1.2, "1.2"},
                             Case{12345678901, "12345678901"}, Case{1.5, "1.5"}, Case{123.456, "123.456"},
                             Case{9007199254740992.0, "9007199254740992"},
                             // Plain up to below 1e21, exponent form from there.
                             Case{1e20, "100000000000000000000"},
                             Case{123456789012345680000.0, "123456789012345680000"}, Case{1e21, "1e+21"},
                             Case{1.5e21, "1.5e+21"}, Case{1.7976931348623157e308, "1.7976931348623157e+308"},
                             // Plain down to 1e-6, exponent form below.
                             Case{0.000001, "0.000001"}, Case{0.0000015, "0.0000015"}, Case{1e-7, "1e-7"},
                             Case{1.5e-7, "1.5e-7"}, Case{-2.5e-10, "-2.5e-10"}, Case{5e-324, "5e-324"},
                             // Not finite.
                             Case{NaN, "NaN"}, Case{INF, "Infinity"}, Case{-INF, "-Infinity"}));

}  // namespace
