// The one guard of the program: a failing step is reported in one console line and goes no further.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Guard.h"

namespace {

TEST(Guard, AFailureIsOneConsoleLineAndTheCallerGoesOn) {
    runtime::console::setEcho(false);
    struct Case {
        const char* name;
        // A plain function pointer, so a step has to be a lambda that captures nothing.
        void (*step)();
        bool ended;
        std::vector<std::string> lines;
    } cases[] = {
        {"a step that ends", [] {}, true, {}},
        {"a std::exception",
         [] { throw std::runtime_error("no such child"); },
         false,
         {"ScreenGame.enter: no such child"}},
        {"anything else",
         [] { throw 42; },
         false,
         {"ScreenGame.enter: an exception that is not a std::exception"}},
    };
    for (const auto& c : cases) {
        // The check below compares the whole list, so lines left by an earlier case would make it
        // fail.
        runtime::console::clear();
        // True means the step ran to its end. An exception has to stop inside this call and come
        // back as false, or the loop would never reach the next case.
        EXPECT_EQ(runtime::guard("ScreenGame.enter", c.step), c.ended) << c.name;
        EXPECT_EQ(runtime::console::lines(), c.lines) << c.name;
    }
}

TEST(Guard, TheLineIsWhereThenWhat) {
    EXPECT_EQ(runtime::failureLine("GameData.save", "the disk is full"), "GameData.save: the disk is full");
}

}  // namespace
