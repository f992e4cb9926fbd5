#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "zelk/utils/getType.h"
#include "zelk/xml/XMLValue.h"

namespace {

using zelk::getType;
using zelk::parseNumber;
using zelk::XMLValue;

constexpr double INF = std::numeric_limits<double>::infinity();

struct Case {
    const char* text;
    XMLValue expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class GetTypeCases : public ::testing::TestWithParam<Case> {};

TEST_P(GetTypeCases, TypesTheText) {
    const Case& c = GetParam();
    EXPECT_EQ(getType(std::string_view(c.text)), c.expected) << "text: \"" << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Scalars, GetTypeCases,
    ::testing::Values(
        // Booleans are exact and lower case.
        Case{"true", XMLValue(true)}, Case{"false", XMLValue(false)}, Case{"True", XMLValue("True")},
        Case{"FALSE", XMLValue("FALSE")}, Case{" true", XMLValue(" true")},
        // Whole numbers within 32 bits are integers, everything else numeric is a real.
        Case{"960", XMLValue(960)}, Case{"0.05", XMLValue(0.05)}, Case{"1e3", XMLValue(1000)},
        Case{"007", XMLValue(7)}, Case{"3000000000", XMLValue(3000000000.0)},
        Case{"2147483647", XMLValue(2147483647)}, Case{"2147483648", XMLValue(2147483648.0)},
        Case{"-2147483648", XMLValue(std::numeric_limits<std::int32_t>::min())},
        Case{"-2147483649", XMLValue(-2147483649.0)}, Case{"1.20", XMLValue(1.2)}, Case{"1.0", XMLValue(1)},
        Case{"+5", XMLValue(5)}, Case{"-0", XMLValue(0)}, Case{".5", XMLValue(0.5)}, Case{"5.", XMLValue(5)},
        Case{"2.5E-1", XMLValue(0.25)}, Case{"1e-400", XMLValue(0)}, Case{"1e400", XMLValue(INF)},
        Case{"Infinity", XMLValue(INF)}, Case{"+Infinity", XMLValue(INF)}, Case{"-Infinity", XMLValue(-INF)},
        // White space at both ends does not stop a number.
        Case{" 12 ", XMLValue(12)}, Case{"\t-3.5\n", XMLValue(-3.5)},
        // Hexadecimal needs the lower-case prefix and no sign.
        Case{"0x1F", XMLValue(31)}, Case{"0xFFFFFFFF", XMLValue(4294967295.0)},
        Case{"0X1F", XMLValue("0X1F")}, Case{"-0x1F", XMLValue("-0x1F")}, Case{"0x", XMLValue("0x")},
        Case{"0x1G", XMLValue("0x1G")},
        // Not numbers.
        Case{"infinity", XMLValue("infinity")}, Case{"NaN", XMLValue("NaN")}, Case{"1e", XMLValue("1e")},
        Case{".", XMLValue(".")}, Case{"-", XMLValue("-")}, Case{"1 2", XMLValue("1 2")},
        Case{"1,5", XMLValue("1,5")}, Case{"12abc", XMLValue("12abc")}, Case{" ", XMLValue(" ")},
        Case{"((level * 1.0005) + (sin(level) * 0.01)) * (2.5 * level)",
             XMLValue("((level * 1.0005) + (sin(level) * 0.01)) * (2.5 * level)")},
        Case{"assets.rocks.Brick", XMLValue("assets.rocks.Brick")}));

INSTANTIATE_TEST_SUITE_P(
    Colours, GetTypeCases,
    ::testing::Values(Case{"#66CC33", XMLValue(std::uint32_t{6736947})},
                      Case{"#FFCC00", XMLValue(std::uint32_t{16763904})},
                      Case{"#ffcc00", XMLValue(std::uint32_t{16763904})},
                      Case{"#000001", XMLValue(std::uint32_t{1})},
                      // Any character that is not hexadecimal spoils the whole conversion.
                      Case{"#zz", XMLValue(std::uint32_t{0})}, Case{"#12345G", XMLValue(std::uint32_t{0})},
                      Case{"#FFCC00zz", XMLValue(std::uint32_t{0})}, Case{"#", XMLValue(std::uint32_t{0})},
                      Case{"# FF", XMLValue(std::uint32_t{0})}, Case{"#-1", XMLValue(std::uint32_t{0})},
                      Case{"#FF ", XMLValue(std::uint32_t{255})},
                      // Wider values wrap to 32 bits.
                      Case{"#FFFFFFFFF", XMLValue(std::uint32_t{4294967295u})},
                      Case{"#100000001", XMLValue(std::uint32_t{1})}));

TEST(GetType, AbsentAndEmpty) {
    EXPECT_TRUE(getType(std::nullopt).isAbsent());
    XMLValue empty = getType(std::string_view(""));
    ASSERT_NE(empty.text(), nullptr);
    EXPECT_EQ(*empty.text(), "");
}

TEST(GetType, KindsAreExact) {
    // 7 and 7.5 differ in kind, not only in value; a colour is unsigned even when small.
    EXPECT_EQ(getType("7").kind(), XMLValue::Kind::Int);
    EXPECT_EQ(getType("7.5").kind(), XMLValue::Kind::Real);
    EXPECT_EQ(getType("#000007").kind(), XMLValue::Kind::Uint);
    EXPECT_EQ(getType("3000000000").kind(), XMLValue::Kind::Real);
}

TEST(ParseNumber, LongHexadecimalRoundsToNearestEven) {
    // 2^53 + 1 lies half way and goes to the even 2^53; 2^53 + 3 goes up to 2^53 + 4.
    EXPECT_EQ(parseNumber("0x20000000000001"), 9007199254740992.0);
    EXPECT_EQ(parseNumber("0x20000000000003"), 9007199254740996.0);
    // A digit far beyond the kept ones still breaks the tie upward.
    EXPECT_EQ(parseNumber("0x20000000000001" + std::string(9, '0') + "1"), 0x20000000000002p40);
    EXPECT_EQ(parseNumber("0x" + std::string(300, 'F')), INF);
}

TEST(ParseNumber, RejectsWhatIsNotANumber) {
    for (const char* text : {"", " ", "abc", "1e+", "+-1", "--1", "1..2", "0x 1", "Infinity1", "1e5x"}) {
        EXPECT_EQ(parseNumber(text), std::nullopt) << text;
    }
    EXPECT_EQ(parseNumber("1e99999999999999999999"), INF);
    EXPECT_EQ(parseNumber("-1e99999999999999999999"), -INF);
    EXPECT_EQ(parseNumber("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(parseNumber("1" + std::string(400, '0')), INF);
}

TEST(ToInt32, TruncatesAndWraps) {
    EXPECT_EQ(zelk::toInt32(12.7), 12);
    EXPECT_EQ(zelk::toInt32(-12.7), -12);
    EXPECT_EQ(zelk::toInt32(4294967297.0), 1);
    EXPECT_EQ(zelk::toInt32(2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(zelk::toInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(zelk::toInt32(INF), 0);
    EXPECT_EQ(zelk::toUint32(-1.0), 4294967295u);
}

}  // namespace
