#include "zelk/utils/getType.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zelk {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Hexadecimal digits (at least one, all valid) to the nearest double, ties to even, as a numeric
// literal would be read; long runs of digits round instead of wrapping.
std::optional<double> hexToDouble(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t mantissa = 0;
    int taken = 0;
    int dropped = 0;
    bool sticky = false;
    for (char c : digits) {
        int d = hexValue(c);
        if (d < 0) return std::nullopt;
        if (mantissa == 0 && d == 0) continue;
        if (taken < 16) {
            mantissa = (mantissa << 4) | static_cast<std::uint64_t>(d);
            ++taken;
        } else {
            // Past a few hundred digits the value is infinite anyway; the cap keeps the count from
            // overflowing.
            if (dropped < 100000) ++dropped;
            if (d != 0) sticky = true;
        }
    }
    if (mantissa == 0) return 0.0;
    int exponent = 4 * dropped;
    int bits = 64 - std::countl_zero(mantissa);
    if (bits > 53) {
        int shift = bits - 53;
        std::uint64_t rest = mantissa & ((std::uint64_t{1} << shift) - 1);
        std::uint64_t half = std::uint64_t{1} << (shift - 1);
        mantissa >>= shift;
        exponent += shift;
        if (rest > half || (rest == half && (sticky || (mantissa & 1)))) ++mantissa;
    }
    return std::ldexp(static_cast<double>(mantissa), exponent);
}

// Checks the decimal form and reads it; from_chars reports values beyond the double range as out of range,
// which are then infinity or zero by the position of the first significant digit.
std::optional<double> decimalToDouble(std::string_view s) {
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string_view body = s.substr(i);
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    std::size_t intStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    std::size_t intDigits = i - intStart;
    std::size_t fracStart = i;
    std::size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        fracStart = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        fracDigits = i - fracStart;
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        std::size_t expStart = i;
        while (i < s.size() && isDigit(s[i])) {
            if (exponent < 1000000000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == expStart) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;

    std::string_view unsignedPart = s.substr(intStart);
    double value = 0;
    auto [end, ec] = std::from_chars(unsignedPart.data(), unsignedPart.data() + unsignedPart.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Decimal position of the first non-zero digit, 0 for the ones place.
        long long position = 0;
        bool found = false;
        for (std::size_t k = 0; k < intDigits && !found; ++k) {
            if (s[intStart + k] != '0') {
                position = static_cast<long long>(intDigits - k) - 1;
                found = true;
            }
        }
        for (std::size_t k = 0; k < fracDigits && !found; ++k) {
            if (s[fracStart + k] != '0') {
                position = -static_cast<long long>(k) - 1;
                found = true;
            }
        }
        value = found && position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != unsignedPart.data() + unsignedPart.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// "#RRGGBB" read as "0xRRGGBB" converted to a number: any character that is not a hexadecimal digit
// makes the whole conversion fail, which counts as 0.
std::uint32_t colour(std::string_view afterHash) {
    // The converted text starts with "0x", so only trailing white space can be dropped.
    while (!afterHash.empty() && isSpace(afterHash.back())) afterHash.remove_suffix(1);
    std::optional<double> value = hexToDouble(afterHash);
    return value ? toUint32(*value) : 0;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    std::string_view s = trim(text);
    if (s.size() > 2 && s[0] == '0' && s[1] == 'x') return hexToDouble(s.substr(2));
    return decimalToDouble(s);
}

std::int32_t toInt32(double value) {
    return static_cast<std::int32_t>(toUint32(value));
}

std::uint32_t toUint32(double value) {
    if (!std::isfinite(value)) return 0;
    double whole = std::trunc(value);
    double wrapped = std::fmod(whole, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

XMLValue getType(std::optional<std::string_view> text) {
    if (!text) return XMLValue();
    std::string_view s = *text;
    if (s.empty()) return XMLValue(std::string());
    if (s == "true") return XMLValue(true);
    if (s == "false") return XMLValue(false);
    if (std::optional<double> number = parseNumber(s)) {
        double v = *number;
        if (std::trunc(v) == v && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
            return XMLValue(static_cast<std::int32_t>(v));
        }
        return XMLValue(v);
    }
    if (s.front() == '#') return XMLValue(colour(s.substr(1)));
    return XMLValue(std::string(s));
}

}  // namespace zelk
