#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Console.h"
#include "zelk/utils/getNumberWithPoints.h"

namespace zelk {

// The program's debug output: each value's text followed by two tabs, then a line feed.
// Absent values, false, the empty text and not-a-number print as "null".
class Trace {
  public:
    template <class... Values>
    static void debug(const Values&... values) {
        std::string line;
        (append(line, values), ...);
        line += '\n';
        runtime::console::write(line, runtime::log::Level::Debug, runtime::log::Category::Trace);
    }

    // Text form of one value as debug() writes it (without the tabs).
    template <class T>
    static std::string text(const T& value) {
        std::string s;
        append(s, value);
        s.resize(s.size() - 2);
        return s;
    }

  private:
    static void put(std::string& line, std::string_view s) {
        line.append(s.empty() ? std::string_view("null") : s);
        line.append("\t\t");
    }
    template <class T>
    static void append(std::string& line, const T& v) {
        using U = std::decay_t<T>;
        if constexpr (std::is_same_v<U, bool>) {
            put(line, v ? "true" : "");
        } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
            put(line, "");
        } else if constexpr (std::is_arithmetic_v<U>) {
            if constexpr (std::is_floating_point_v<U>) {
                put(line, std::isnan(v) ? std::string() : numberToText(v));
            } else {
                put(line, std::to_string(v));
            }
        } else if constexpr (std::is_same_v<std::remove_cvref_t<T>, const char*> ||
                             std::is_same_v<std::remove_cvref_t<T>, char*>) {
            put(line, v ? std::string_view(v) : std::string_view());
        } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
            put(line, std::string_view(v));
        } else if constexpr (requires(const U& o) {
                                 o.has_value();
                                 *o;
                             }) {
            if (v.has_value())
                append(line, *v);
            else
                put(line, "");
        } else if constexpr (requires(const U& o) { o.what(); }) {
            put(line, v.what());
        } else if constexpr (requires(const U& o) {
                                 o == nullptr;
                                 *o;
                             }) {
            if (v == nullptr)
                put(line, "");
            else
                append(line, *v);
        } else {
            std::ostringstream os;
            os << v;
            put(line, os.str());
        }
    }
};

}  // namespace zelk
