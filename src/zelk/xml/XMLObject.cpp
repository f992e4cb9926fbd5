#include "zelk/xml/XMLObject.h"

#include <string>

#include "runtime/Platform.h"
#include "zelk/utils/Error.h"
#include "zelk/utils/getType.h"

namespace zelk {

namespace {

XMLObject::Contents& store() {
    static XMLObject::Contents s;
    return s;
}

bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

bool hasChildElement(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (isElement(child)) return true;
    }
    return false;
}

constexpr const char* SPACE = " \t\r\n";

bool isBlank(std::string_view text) {
    return text.find_first_not_of(SPACE) == std::string_view::npos;
}

// Character content of a leaf: its text and CDATA pieces joined, white space at both ends dropped. Text that
// is only white space is skipped here too, whatever options the document was parsed with.
std::string leafText(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_cdata) text += child.value();
        if (child.type() == pugi::node_pcdata && !isBlank(child.value())) text += child.value();
    }
    std::size_t first = text.find_first_not_of(SPACE);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

// Namespace declarations are not attributes of the element.
bool isNamespaceDeclaration(std::string_view name) {
    return name == "xmlns" || name.starts_with("xmlns:");
}

// The record of an element's children; depth is the element's level, the root's being 1.
XMLRecord buildRecord(const pugi::xml_node& element, int depth) {
    XMLRecord record;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child)) continue;
        if (depth + 1 > XMLObject::MAX_DEPTH) {
            throw Error("XMLObject.parser: data file nests elements deeper than " +
                            std::to_string(XMLObject::MAX_DEPTH) + " levels",
                        XMLObject::ERROR_DOCUMENT);
        }
        std::string key(XMLObject::localName(child.name()));
        if (hasChildElement(child)) {
            XMLRecord branch = buildRecord(child, depth + 1);
            XMLRecord attributes;
            for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
                if (isNamespaceDeclaration(a.name())) continue;
                attributes.set(std::string(XMLObject::localName(a.name())),
                               getType(std::string_view(a.value())));
            }
            if (!attributes.empty()) branch.set("attr", XMLValue(std::move(attributes)));
            record.set(std::move(key), XMLValue(std::move(branch)));
        } else {
            record.set(std::move(key), getType(leafText(child)));
        }
    }
    return record;
}

}  // namespace

XMLObject::XMLObject() {
    throw Error("XMLObject não pode ser instanciado", ERROR_INSTANCE);
}

const XMLRecord& XMLObject::data() {
    return store().data;
}

const std::vector<std::shared_ptr<pugi::xml_document>>& XMLObject::FILES() {
    return store().files;
}

const XMLValue& XMLObject::parser(std::shared_ptr<pugi::xml_document> doc) {
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) throw Error("XMLObject.parser: document has no root element", ERROR_DOCUMENT);
    std::string key(localName(root.name()));
    // Built apart and stored whole, so a refused document leaves the tree as it was.
    XMLValue branch(buildRecord(root, 1));
    XMLObject::Contents& s = store();
    s.data.set(key, std::move(branch));
    runtime::platform::reclaimMemory();
    s.files.push_back(std::move(doc));
    return s.data.get(key);
}

std::shared_ptr<pugi::xml_document> XMLObject::getXMLByName(std::string_view rootName) {
    for (const auto& doc : store().files) {
        if (localName(doc->document_element().name()) == rootName) return doc;
    }
    return nullptr;
}

const XMLValue& XMLObject::get(std::string_view path) {
    return store().data.getPath(path);
}

void XMLObject::setDeviceId(std::string id) {
    store().data.set("deviceId", XMLValue(std::move(id)));
}

std::string_view XMLObject::localName(std::string_view qualifiedName) {
    std::size_t colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

void XMLObject::reset() {
    store().data.clear();
    store().files.clear();
}

void XMLObject::swapContents(Contents& other) {
    std::swap(store().data, other.data);
    store().files.swap(other.files);
}

}  // namespace zelk
