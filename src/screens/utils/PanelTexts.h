#pragma once
#include <ctime>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>
#include <utility>

namespace screens::utils {

// The texts of one section of data/language.xml that a panel shows, read by name.
class PanelTexts {
  public:
    explicit PanelTexts(const char* section);
    // The text of that name in the section; "" when there is none.
    std::string operator()(const char* name) const;
    std::string operator()(const char* group, const char* name) const;
    // The text with each "$placeholder" replaced by its value, every occurrence of it.
    std::string fill(const char* name,
                     std::initializer_list<std::pair<const char*, std::string>> values) const;
    static std::string fillText(std::string text,
                                std::initializer_list<std::pair<const char*, std::string>> values);
    // A moment of the device's clock as the panels show it: "2026-12-24 13:52", local time.
    static std::string whenText(std::time_t when);

  private:
    pugi::xml_node section_;
};

}  // namespace screens::utils
