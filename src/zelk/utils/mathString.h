#pragma once
#include <string_view>

namespace zelk {

// Evaluates a formula text of the data files (numbers, + - * / ^, brackets, sin cos tan ln sqrt abs acos
// asin atan ceil floor round max min, pi and e). Not-a-number for every text it refuses.
double mathString(std::string_view text);

}  // namespace zelk
