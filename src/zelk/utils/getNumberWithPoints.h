#pragma once
#include <string>

namespace zelk {

// The number format of every amount shown: "." between thousands, "," before decimals, "NaN".
std::string getNumberWithPoints(double n);

// The shortest decimal text that reads back as the same real; whole numbers without a point, exponent
// form from 1e21 up and below 1e-6, "NaN", "Infinity", "-Infinity".
std::string numberToText(double n);

}  // namespace zelk
