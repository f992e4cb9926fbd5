#include "utils/info/ConfigAttributes.h"

#include <algorithm>
#include <cctype>

#include "zelk/utils/getType.h"

namespace utils::info {

std::string attributeText(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).value();
}

std::int32_t attributeInt(const pugi::xml_node& element, const char* name) {
    return zelk::toInt32(zelk::parseNumber(element.attribute(name).value()).value_or(0));
}

bool attributeFlag(const pugi::xml_node& element, const char* name) {
    std::string text = element.attribute(name).value();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true";
}

}  // namespace utils::info
