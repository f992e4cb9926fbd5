#pragma once
#include <string>
#include <string_view>

namespace zelk {

class StringUtils {
  public:
    // Removes white space (space, tab, line feed, carriage return, form feed, vertical tab) at both ends;
    // the zero character is not white space.
    static std::string trim(std::string_view s);
};

}  // namespace zelk
