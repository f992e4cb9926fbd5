// The one UTF-8 decoder: what each byte sequence reads as, and where a text stops being UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Utf8.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

TEST(Utf8, DecodesEachFormAndReplacesWhatIsNoUtf8) {
    const Case cases[] = {
        {"ascii", "A", U'A', 1, true},
        {"two bytes", "\xC3\xA9", U'\u00E9', 2, true},
        {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3, true},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
        {"highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
        // Each of these reads as U+FFFD taking one byte, so the rest is decoded afresh.
        {"stray continuation",
         "\x80"
         "A",
         0xFFFD, 1, false},
        {"overlong two", "\xC0\xAF", 0xFFFD, 1, false},
        {"overlong three", "\xE0\x80\xAF", 0xFFFD, 1, false},
        {"surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
        {"cut short", "\xE2\x82", 0xFFFD, 1, false},
        {"lead then ascii",
         "\xC3"
         "A",
         0xFFFD, 1, false},
    };
    for (const auto& c : cases) {
        auto d = runtime::utf8::decode(c.bytes, 0);
        EXPECT_EQ(d.codePoint, c.codePoint) << c.name;
        EXPECT_EQ(d.length, c.length) << c.name;
        EXPECT_EQ(d.valid, c.valid) << c.name;
    }
}

TEST(Utf8, FirstInvalidNamesTheOffsetOfTheFirstBadByte) {
    EXPECT_EQ(runtime::utf8::firstInvalid(""), std::string::npos);
    EXPECT_EQ(runtime::utf8::firstInvalid("caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos);
    EXPECT_EQ(runtime::utf8::firstInvalid("caf\xE9 au lait"), 3u);
    EXPECT_EQ(runtime::utf8::firstInvalid("\xC3\xA9\xC3"), 2u);
}

}  // namespace
