#include "utils/info/LanguageData.h"

#include "zelk/xml/XMLObject.h"

namespace utils::info {

pugi::xml_node LanguageData::root() {
    auto doc = zelk::XMLObject::getXMLByName("language");
    return doc ? doc->document_element() : pugi::xml_node();
}

std::string LanguageData::message(const char* name) {
    return root().child("messages").child_value(name);
}

}  // namespace utils::info
