#pragma once
// std::from_chars for float and double, and the shortest-form std::to_chars of a double, which the C++
// library of this emscripten (libc++ 14) lacks: the web build includes this header first in every C++ file
// (cmake/Web.cmake). Same contract as the standard's: no leading white space or '+', the longest match of the
// format, the value left as it was and result_out_of_range when it does not fit, invalid_argument when
// nothing matches.
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {
namespace delvora_compat {
template <class T>
inline from_chars_result parseFloat(const char* first, const char* last, T& value, chars_format fmt) {
    if (first >= last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, errc::invalid_argument};
    std::string text(first, last);
    std::size_t cut = text.size();
    std::size_t digits = text[0] == '-' ? 1 : 0;
    // Hexadecimal floats belong to chars_format::hex only: "0x1p3" reads as 0 here, as the standard's.
    if (fmt != chars_format::hex && text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        cut = digits + 1;
    // Fixed: no exponent part.
    if (fmt == chars_format::fixed) cut = std::min(cut, text.find_first_of("eEpP"));
    text.resize(std::min(cut, text.size()));
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    if constexpr (sizeof(T) < sizeof(double)) {
        if (v > 3.4028234663852886e38 || v < -3.4028234663852886e38) return {stop, errc::result_out_of_range};
    }
    value = static_cast<T>(v);
    return {stop, errc{}};
}
}  // namespace delvora_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return delvora_compat::parseFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return delvora_compat::parseFloat(first, last, value, fmt);
}
// The shortest digits that read back as the same double (the standard's shortest form), in the given
// format; only general and scientific are asked for by the game.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    char buffer[64];
    int n = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        n = fmt == chars_format::scientific
                ? std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value)
                : std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (n > 0 && std::strtod(buffer, nullptr) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buffer[i];
    return {first + n, errc{}};
}
}  // namespace std
#endif
