#pragma once
#include <pugixml.hpp>
#include <string>

namespace utils::info {

// The texts of data/language.xml as the rules read them.
class LanguageData {
  public:
    // The root of the parsed language document; empty before it is loaded.
    static pugi::xml_node root();
    // The message of that name under `messages` (rich text); "" when there is none.
    static std::string message(const char* name);
};

}  // namespace utils::info
