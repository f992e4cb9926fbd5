#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zelk/xml/XMLValue.h"

namespace zelk {

// The typed value of a data-file text: absent stays absent, "" stays "", exact "true"/"false" are Booleans,
// numbers become a 32-bit integer when whole and in range and a double otherwise, "#RRGGBB" becomes an
// unsigned colour (0 when not hexadecimal), anything else stays text.
XMLValue getType(std::optional<std::string_view> text);

// The text as a number when it is one, white space at both ends dropped: decimal with optional sign,
// fraction and exponent ("1.", ".5" included), "0x" hexadecimal, or "Infinity" with optional sign.
std::optional<double> parseNumber(std::string_view text);

// 32-bit conversions of a number: truncated toward zero and wrapped modulo 2^32; not-a-number and the
// infinities give 0.
std::int32_t toInt32(double value);
std::uint32_t toUint32(double value);

}  // namespace zelk
