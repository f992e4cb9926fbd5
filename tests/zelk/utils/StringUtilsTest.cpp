#include <gtest/gtest.h>

#include <string>

#include "zelk/utils/StringUtils.h"

namespace {

using zelk::StringUtils;
using namespace std::string_literals;

struct Case {
    std::string in;
    std::string out;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.in) << " to " << ::testing::PrintToString(c.out);
}

class Trim : public ::testing::TestWithParam<Case> {};

TEST_P(Trim, RemovesWhiteSpaceAtBothEnds) {
    EXPECT_EQ(StringUtils::trim(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Trim,
    ::testing::Values(Case{"", ""}, Case{"abc", "abc"}, Case{"  abc  ", "abc"}, Case{" \t\n\r\f\v", ""},
                      Case{"\t{\"a\":1}\r\n", "{\"a\":1}"}, Case{"a b", "a b"}, Case{" a \t b ", "a \t b"},
                      // The zero character is not white space: it stays, and shields what is behind it.
                      Case{"{}\0\0\0"s, "{}\0\0\0"s}, Case{"{} \0"s, "{} \0"s}, Case{"\0 x"s, "\0 x"s},
                      // Other bytes, multi-byte characters too, are kept.
                      Case{" \xc3\xa9 ", "\xc3\xa9"}, Case{"\xa0x\xa0", "\xa0x\xa0"}));

}  // namespace
