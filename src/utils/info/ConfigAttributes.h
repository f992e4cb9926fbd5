#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace utils::info {

// How the registries of the configuration read the attributes of its "data" entries.

// The attribute's text; empty when absent.
std::string attributeText(const pugi::xml_node& element, const char* name);
// The attribute read as a number and converted to 32 bits; 0 when absent or not a number.
std::int32_t attributeInt(const pugi::xml_node& element, const char* name);
// True when the attribute, lower-cased, is "true".
bool attributeFlag(const pugi::xml_node& element, const char* name);

}  // namespace utils::info
