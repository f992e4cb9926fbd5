// Any bytes as a formula text: evaluated without a crash, and refused texts give not-a-number. A text
// the evaluator accepts must still be accepted with spaces around its tokens and in upper case.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelk/utils/mathString.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "fuzz_math_string: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

bool sameResult(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = zelk::mathString(text);

    // Letters are lowered and spaces dropped before anything else, so these must not change the result.
    std::string upper(text), spaced;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char c : text) {
        spaced.push_back(c);
        if (c == '(' || c == ')' || c == ',') spaced.push_back(' ');
    }
    if (!sameResult(zelk::mathString(upper), value)) fail("upper case changed the result", text);
    if (!sameResult(zelk::mathString(" " + spaced + " "), value)) fail("spaces changed the result", text);
    return 0;
}
