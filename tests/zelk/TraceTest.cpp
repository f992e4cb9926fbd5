/*
 * Pins down the text that Trace::debug leaves on the console. The fixture clears the console
 * before each test; a test then writes through Trace or straight to the console and reads the
 * stored lines back for an exact comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "runtime/Console.h"
#include "zelk/debug/Trace.h"

using zelk::Trace;

class TraceLine : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
    }
    // Stored lines carry no line feed, so it is put back here. At least one line must have been
    // written first, since back() needs an element.
    std::string last() const { return runtime::console::lines().back() + "\n"; }
};

TEST_F(TraceLine, EachValueThenTwoTabsThenLineFeed) {
    Trace::debug("LOAD GAME");
    EXPECT_EQ(last(), "LOAD GAME\t\t\n");
    Trace::debug("A", 0, false);
    EXPECT_EQ(last(), "A\t\t0\t\tnull\t\t\n");
    Trace::debug();
    EXPECT_EQ(last(), "\n");
}

TEST_F(TraceLine, NullTexts) {
    std::optional<int> none;
    const char* nothing = nullptr;
    // Empty text, false, NaN, an empty optional and null pointers all print as null; a filled
    // optional prints its value.
    Trace::debug("", false, std::nan(""), none, nothing, nullptr, true, std::optional<int>(4));
    EXPECT_EQ(last(), "null\t\tnull\t\tnull\t\tnull\t\tnull\t\tnull\t\ttrue\t\t4\t\t\n");
}

TEST_F(TraceLine, NumbersInShortestForm) {
    // The console writes numbers as the save and the number format do: plain from 1e-6 up to below 1e21.
    Trace::debug(0.1, 5.0, 2.5, -3, 1e21, 100000.0, 1.5e-7, 1e-6, 0.0001, -2.5e-8);
    EXPECT_EQ(last(),
              "0.1\t\t5\t\t2.5\t\t-3\t\t1e+21\t\t100000\t\t1.5e-7\t\t0.000001\t\t0.0001\t\t-2.5e-8\t\t\n");
}

TEST_F(TraceLine, EveryLineIsKeptForTheDump) {
    Trace::debug("one");
    runtime::console::write("LoaderError: two");
    ASSERT_EQ(runtime::console::lines().size(), 2u);
    EXPECT_EQ(runtime::console::lines()[1], "LoaderError: two");
}
