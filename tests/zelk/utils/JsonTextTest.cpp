/*
 * Checks the JSON text that toJsonText makes from an nlohmann ordered_json value, character for
 * character. One parameterized test runs over three tables: numbers, strings and structures. A
 * separate test builds a whole record, looks for exact pieces of its text, then parses it back to
 * compare the numbers with those put in.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "zelk/utils/JsonText.h"

namespace {

using json = nlohmann::ordered_json;
using zelk::toJsonText;
using namespace std::string_literals;

struct Case {
    json value;
    std::string text;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Case. The value goes through dump, so 5.0 is shown as 5.0 beside the expected text 5.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.value.dump() << " as \"" << c.text << "\"";
}

class JsonText : public ::testing::TestWithParam<Case> {};

TEST_P(JsonText, Writes) {
    EXPECT_EQ(toJsonText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonText,
    ::testing::Values(
        // A double holding a whole number is written without a point, unlike the library's own dump.
        Case{json(5.0), "5"}, Case{json(5), "5"}, Case{json(-3), "-3"}, Case{json(0.1), "0.1"},
        Case{json(12345678901.0), "12345678901"}, Case{json(std::int64_t{12345678901}), "12345678901"},
        Case{json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        Case{json(1.5e21), "1.5e+21"}, Case{json(1e-7), "1e-7"}, Case{json(1.2), "1.2"},
        Case{json(0.1 + 0.2), "0.30000000000000004"}, Case{json(-0.0), "0"},
        // Not finite: null.
        Case{json(std::numeric_limits<double>::quiet_NaN()), "null"},
        Case{json(std::numeric_limits<double>::infinity()), "null"},
        Case{json(-std::numeric_limits<double>::infinity()), "null"}));

INSTANTIATE_TEST_SUITE_P(
    Strings, JsonText,
    ::testing::Values(Case{json("plain"), "\"plain\""}, Case{json("a\"b"), R"("a\"b")"},
                      Case{json("a\\b"), R"("a\\b")"}, Case{json("\n\r\t\b\f"), R"("\n\r\t\b\f")"},
                      Case{json("\x01\x1f"), R"("\u0001\u001f")"}, Case{json("\0"s), R"("\u0000")"},
                      // Every other character unchanged: slash, delete, multi-byte characters.
                      Case{json("a/b\x7f"), "\"a/b\x7f\""},
                      Case{json("Pick \xe2\x82\xac\xc3\xa9"), "\"Pick \xe2\x82\xac\xc3\xa9\""}));

// The keys z, a, m are out of alphabetical order, so a writer that sorted them would fail. The
// quote inside k"ey shows that keys are escaped like string values.
INSTANTIATE_TEST_SUITE_P(
    Structures, JsonText,
    ::testing::Values(Case{json(nullptr), "null"}, Case{json(true), "true"}, Case{json(false), "false"},
                      Case{json::array(), "[]"}, Case{json::object(), "{}"},
                      Case{json::array({1, 2.5, "x", nullptr}), R"([1,2.5,"x",null])"},
                      Case{json::parse(R"({"z": 1, "a": {"k\"ey": [true, 3.0]}, "m": null})"),
                           R"({"z":1,"a":{"k\"ey":[true,3]},"m":null})"}));

TEST(JsonTextRecord, KeepsKeyOrderAndReadsBackExactly) {
    json record;
    record["rand"] = 0.123456789012345678;
    record["coin"] = 12345678901.0;
    record["diamonds"] = 0.1;
    record["currentLevel"] = 7;
    record["pickaxe"] = {{"id", "bad_0"}, {"name", "Broken Pick"}, {"power", 3.0}, {"element", nullptr}};
    record["soundEnabled"] = true;
    std::string text = toJsonText(record);
    EXPECT_EQ(text.substr(0, 8), R"({"rand":)");
    EXPECT_NE(text.find(R"("coin":12345678901,"diamonds":0.1,"currentLevel":7,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("pickaxe":{"id":"bad_0","name":"Broken Pick","power":3,"element":null})"),
              std::string::npos)
        << text;
    json back = json::parse(text);
    EXPECT_EQ(back["rand"].get<double>(), record["rand"].get<double>());
    EXPECT_EQ(back["coin"].get<double>(), 12345678901.0);
    EXPECT_EQ(back["diamonds"].get<double>(), 0.1);
    // The text holds coin as 12345678901 and power as 3, which parse as integers, while dump
    // writes 12345678901.0 and 3.0. The two sides still match because the library compares
    // integers and floating-point numbers by value.
    EXPECT_EQ(back, json::parse(record.dump()));
}

}  // namespace
