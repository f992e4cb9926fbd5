#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/xml/XMLRecord.h"
#include "zelk/xml/XMLValue.h"

namespace zelk {

// The static data tree: one branch per parsed data file under its root element's name, plus "deviceId",
// and the parsed documents themselves, from which lists are read (the tree keeps only the last of equal
// names).
class XMLObject {
  public:
    // Error code of constructing one: the tree is static and has no instances.
    static constexpr int ERROR_INSTANCE = 200;
    // Error code of a document the tree cannot take (no root element, nested too deeply).
    static constexpr int ERROR_DOCUMENT = 201;
    // Levels of elements a data file may nest, the root included; deeper files are refused rather than risk
    // the stack (the game's files are a few levels deep).
    static constexpr int MAX_DEPTH = 256;

    XMLObject();

    static const XMLRecord& data();
    static const std::vector<std::shared_ptr<pugi::xml_document>>& FILES();

    // Builds the branch of the document, stores it in data under the root's name (replacing a branch of that
    // name), asks the runtime to reclaim memory and appends the document to FILES. A document without a root
    // element or nested deeper than MAX_DEPTH throws Error(ERROR_DOCUMENT) and changes nothing.
    static const XMLValue& parser(std::shared_ptr<pugi::xml_document> doc);
    // The first parsed document whose root element has that name, or null.
    static std::shared_ptr<pugi::xml_document> getXMLByName(std::string_view rootName);

    // The value at a dotted path from the top of the tree ("config.info.width", "deviceId"); absent when
    // the path leads nowhere.
    static const XMLValue& get(std::string_view path);
    static void setDeviceId(std::string id);

    // The name without its namespace prefix, as the tree keys it.
    static std::string_view localName(std::string_view qualifiedName);

    // Forgets every branch and document (tests start from an empty tree).
    static void reset();

    // What the tree holds; a game session keeps its own here while another session's tree is the live one.
    struct Contents {
        XMLRecord data;
        std::vector<std::shared_ptr<pugi::xml_document>> files;
    };
    // Trades the live tree for `other`.
    static void swapContents(Contents& other);
};

}  // namespace zelk
