#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>

#include "zelk/utils/mathString.h"

namespace {

using zelk::mathString;

struct Case {
    const char* text;
    double expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class MathStringValues : public ::testing::TestWithParam<Case> {};

TEST_P(MathStringValues, Evaluates) {
    const Case& c = GetParam();
    // Exact equality: the binding decides the order of the real operations, and so the last bit.
    EXPECT_EQ(mathString(c.text), c.expected) << "text: \"" << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Binding, MathStringValues,
    ::testing::Values(
        // Power: right to left, above the leading minus, its exponent may carry a minus.
        Case{"2^3^2", 512}, Case{"-2^2", -4}, Case{"2^-1", 0.5}, Case{"2 * 3^2", 18}, Case{"(-2)^2", 4},
        Case{"2^-2^2", 0.0625}, Case{"2^--1", 2}, Case{"-2^-2", -0.25}, Case{"4^0.5", 2},
        // Subtraction before addition, each left to right.
        Case{"8 - 3 - 2", 3}, Case{"10 - 2 + 3", 11}, Case{"10 + 2 - 3", 9}, Case{"1-2-3+4-5", -4 + -1},
        // Division before multiplication, each left to right.
        Case{"12 / 3 / 2", 2}, Case{"8 / 2 * 2", 8}, Case{"2 * 8 / 4", 4}, Case{"2 * 3 + 4 * 5", 26},
        Case{"2 + 3 * 4", 14}, Case{"(2 + 3) * 4", 20}, Case{"2*3/4*5/6", 2 * (3.0 / 4) * (5.0 / 6)},
        // a * b / c is a * (b / c), which differs from (a * b) / c in the last bit here.
        Case{"0.1 * 3 / 7", 0.1 * (3.0 / 7)},
        // a + b - c is a + (b - c).
        Case{"0.1 + 0.2 - 0.3", 0.1 + (0.2 - 0.3)},
        // Unary minus after each operator, comma and bracket; doubled minus.
        Case{"2 - -3", 5}, Case{"2 * -3", -6}, Case{"6 / -3", -2}, Case{"--2", 2}, Case{"-(2+3)", -5},
        Case{"2+-3", -1}, Case{"max(-1, -2)", -1}, Case{"-2*3", -6},
        // Numbers: spaces removed first, so "1 2" is 12; a point at either end.
        Case{"1 2", 12}, Case{"1.", 1}, Case{".5", 0.5}, Case{"007", 7}, Case{"1.25", 1.25}, Case{" 3 ", 3},
        // Functions and constants, in any letter case.
        Case{"sin(0)", 0}, Case{"cos(0)", 1}, Case{"tan(0)", 0}, Case{"ln(1)", 0}, Case{"sqrt(16)", 4},
        Case{"abs(-3)", 3}, Case{"acos(1)", 0}, Case{"asin(0)", 0}, Case{"atan(0)", 0}, Case{"ceil(1.2)", 2},
        Case{"floor(1.8)", 1}, Case{"round(2.5)", 3}, Case{"round(-2.5)", -2}, Case{"round(0.4999)", 0},
        Case{"max(2, 3)", 3}, Case{"min(2, 3)", 2}, Case{"pi", std::numbers::pi}, Case{"e", std::numbers::e},
        Case{"SIN(PI/2)", 1}, Case{"Max(1,2)", 2}, Case{"ln(e)", 1},
        Case{"sqrt(2)^2", std::pow(std::sqrt(2.0), 2.0)}, Case{"max(1+2*3, 2^3)", 8},
        Case{"min(max(1,2),max(3,4))", 2}, Case{"sin(1)", std::sin(1.0)},
        // Division by zero is an infinity, not a refusal.
        Case{"1/0", INFINITY}, Case{"-1/0", -INFINITY}, Case{"1/-0", INFINITY}, Case{"1/(0-0)", INFINITY},
        // Numbers too large for a real read as infinity.
        Case{"10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "00"
             "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "000"
             "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "000"
             "000000000000000000000000000000000000000000000000000000000000000",
             INFINITY}));

class MathStringRefusals : public ::testing::TestWithParam<const char*> {};

TEST_P(MathStringRefusals, GivesNotANumber) {
    EXPECT_TRUE(std::isnan(mathString(GetParam()))) << "text: \"" << GetParam() << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Refused, MathStringRefusals,
    ::testing::Values(
        // Empty, implied multiplication, unary plus, a variable.
        "", "2(3)", "+2", "x+1", "2pi", "pi2", "pi(2)", "(2)(3)", "(2)3", "2 sin(1)", "e2",
        // Only spaces; characters outside the language.
        "   ", "1\t+2", "1\n", "2%3", "2=2", "1;", "\xc3\xa9", "1e5", "[1]", "2**3",
        // Brackets that do not balance, empty brackets.
        "(1", "1)", "((1)", "(1))", "()", ")(", "(", ")",
        // Operators without operands.
        "1+", "1-", "*1", "/1", "^2", "2^", "1++2", "1+*2", "1*+2", "2^+1", "-", "--", "+",
        // Numbers with more than one point, or none of the digits.
        ".", "..", "1.2.3", "1..2", ". 5 .",
        // Names: unknown ones, a function without its call, wrong argument counts, stray commas.
        "level", "sin", "sin 1", "sinpi", "sin(1,2)", "max(1)", "max(1,2,3)", "min()", "max(,1)", "max(1,)",
        "1,2", "(1,2)", "sqrt()", "pow(2,3)", "log(1)", "exp(1)", "Infinity", "NaN",
        // Results that are not a number by the arithmetic itself.
        "sqrt(-1)", "(-8)^(1/3)", "0/0", "ln(-1)", "acos(2)"));

TEST(MathString, RefusesNestingPastTheLimit) {
    // A hostile text must not overflow the stack: deep brackets are refused, shallow ones evaluate.
    std::string shallow = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(mathString(shallow), 1);
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_TRUE(std::isnan(mathString(deep)));
    std::string deepCalls;
    for (int i = 0; i < 100000; ++i) deepCalls += "sin(";
    deepCalls += "0" + std::string(100000, ')');
    EXPECT_TRUE(std::isnan(mathString(deepCalls)));
}

TEST(MathString, LongChainsOfMinusAndPowerNeedNoDepth) {
    // Chains of minus and of power are folded without recursion, so they are not limited.
    std::string minuses = std::string(100000, '-') + "3";
    EXPECT_EQ(mathString(minuses), 3);
    EXPECT_EQ(mathString("-" + minuses), -3);
    std::string powers = "1";
    for (int i = 0; i < 100000; ++i) powers += "^2";
    EXPECT_EQ(mathString(powers), 1);
    std::string sums = "0";
    for (int i = 0; i < 100000; ++i) sums += "+1";
    EXPECT_EQ(mathString(sums), 100000);
}

TEST(MathString, NegativeZeroFromUnaryMinusIsZeroMinusOperand) {
    // A leading minus is 0 - operand, so -0 is +0 and 1 / -0 is +infinity.
    EXPECT_FALSE(std::signbit(mathString("-0")));
}

// The shipped price formulas with the level replaced, rounded as prices are (floor(x + 0.5)): the
// worked price table by shown level.
struct Formula {
    const char* id;
    const char* coins;
    const char* diamonds;
};
const Formula SHIPPED[] = {
    {"blacksmith",
     "((level * 2.87) + (sin(level) * 0.0534)) * (((level * 1.2)^ 1.95632) + (level * 11)) ^ 1.1642",
     "0.415 + ((level * 1.25) + (sin(level) * 0.5)) * (0.002 * level)"},
    {"perfect_chance",
     "((level * 2.87) + (sin(level) * 0.3987)) * (((level * 1.2)^ 1.95632) + (level * 66)) ^ 1.0542",
     "((level * 1.3125) + (sin(level) * 0.34)) * (0.003 * level)"},
    {"quality",
     "((level * 2.87) + (sin(level) * 0.3987)) * (((level * 1.2)^ 1.95632) + (level * 29.78)) ^ 1.0542",
     "((level * 3.4125) + (sin(level) * 0.34)) * (0.004 * level)"},
    {"luck_diamond",
     "((level * 2.87) + (sin(level) * 0.3987)) * (((level * 1.2)^ 1.95632) + (level * 150)) ^ 1.0542",
     "((level * 2.23) + (cos(level) * 0.165)) * (0.0147 * level)"},
    {"without_diamond",
     "((level * 2.87) + (sin(level) * 0.3987)) * (((level * 1.2)^ 1.95632) + (level * 99.5)) ^ 1.0542",
     "((level * 5.23) + (cos(level) * 0.165)) * (0.00148 * level)"},
    {"click_damage",
     "((level * 2.87) + (sin(level) * 0.3987)) * (((level * 1.2)^ 1.95632) + (level * 15)) ^ 1.0542",
     "((level * 1.33) + (sin(level) * 0.5)) * (0.002 * level)"},
};
const int LEVELS[] = {1, 2, 5, 10, 20, 40};
const double PRICES[6][6][2] = {
    {{55, 0}, {275, 0}, {2635, 0}, {16857, 1}, {122104, 1}, {982391, 4}},
    {{272, 0}, {1096, 0}, {6985, 0}, {32270, 0}, {158038, 2}, {833498, 6}},
    {{121, 0}, {498, 0}, {3374, 0}, {16888, 1}, {92602, 5}, {558542, 22}},
    {{637, 0}, {2543, 0}, {15700, 1}, {69286, 3}, {314767, 13}, {1487907, 52}},
    {{415, 0}, {1665, 0}, {10417, 0}, {46858, 1}, {219876, 3}, {1092134, 12}},
    {{61, 0}, {263, 0}, {1950, 0}, {10791, 0}, {66506, 1}, {448169, 4}},
};

double price(const char* formula, int level, const char* spelling = "level") {
    std::string text = std::regex_replace(std::string(formula), std::regex("level"), spelling);
    text = std::regex_replace(text, std::regex(spelling), std::to_string(level));
    return std::floor(mathString(text) + 0.5);
}

TEST(MathString, ShippedPriceFormulasGiveTheWorkedPrices) {
    for (int u = 0; u < 6; ++u) {
        for (int l = 0; l < 6; ++l) {
            EXPECT_EQ(price(SHIPPED[u].coins, LEVELS[l]), PRICES[u][l][0])
                << SHIPPED[u].id << " L=" << LEVELS[l];
            EXPECT_EQ(price(SHIPPED[u].diamonds, LEVELS[l]), PRICES[u][l][1])
                << SHIPPED[u].id << " L=" << LEVELS[l];
        }
    }
}

TEST(MathString, BlacksmithPriceAtLevelTwoFollowsTheBinding) {
    // The final power applies to the second bracketed factor only.
    double direct =
        (2 * 2.87 + std::sin(2.0) * 0.0534) * std::pow(std::pow(2 * 1.2, 1.95632) + 2 * 11, 1.1642);
    double text = mathString("((2 * 2.87) + (sin(2) * 0.0534)) * (((2 * 1.2)^ 1.95632) + (2 * 11)) ^ 1.1642");
    EXPECT_EQ(text, direct);
    EXPECT_NEAR(text, 274.82, 0.01);
}

}  // namespace
