#include "zelk/utils/getNumberWithPoints.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zelk {

std::string numberToText(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";  // -0 too
    if (n < 0) return "-" + numberToText(-n);

    // The shortest digits that read back as n, and the decimal exponent of the first of them.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits.push_back(c);
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    // Laid out as the script languages' number-to-text does: plain from 1e-6 up to below 1e21.
    const int k = static_cast<int>(digits.size());
    const int point = exponent + 1;  // digits before the decimal point
    if (k <= point && point <= 21) return digits + std::string(static_cast<std::size_t>(point - k), '0');
    if (0 < point && point <= 21) return digits.substr(0, point) + "." + digits.substr(point);
    if (-6 < point && point <= 0) return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    return mantissa + "e" + (exponent >= 0 ? "+" : "-") + std::to_string(std::abs(exponent));
}

std::string getNumberWithPoints(double n) {
    if (std::isnan(n)) return "NaN";
    // The game never shows these; a sign in front of the grouped digits and the plain word read best.
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n < 0) return "-" + getNumberWithPoints(-n);

    std::string s = numberToText(n);
    std::size_t point = s.rfind('.');
    std::string fraction;
    if (point != std::string::npos) {
        fraction = "," + s.substr(point + 1);
        s.resize(point);
    }
    std::string out;
    out.reserve(s.size() + s.size() / 3 + fraction.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out.push_back(s[i]);
        std::size_t following = s.size() - i - 1;
        if (following > 0 && following % 3 == 0) out.push_back('.');
    }
    return out + fraction;
}

}  // namespace zelk
