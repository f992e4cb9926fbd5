#include "utils/info/AppData.h"

#include <functional>
#include <string_view>

#include "zelk/xml/XMLObject.h"

namespace utils::info {

namespace {

struct Lists {
    std::vector<std::shared_ptr<FileData>> files;
    std::vector<std::shared_ptr<::screens::utils::ScreenData>> screens;
    std::vector<std::shared_ptr<PopupData>> popups;
};

Lists& lists() {
    static Lists l;
    return l;
}

bool named(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && zelk::XMLObject::localName(node.name()) == name;
}

// Every "data" entry of every section of that name, in document order.
void forEachEntry(const pugi::xml_node& root, std::string_view section,
                  const std::function<void(const pugi::xml_node&)>& visit) {
    for (pugi::xml_node s = root.first_child(); s; s = s.next_sibling()) {
        if (!named(s, section)) continue;
        for (pugi::xml_node entry = s.first_child(); entry; entry = entry.next_sibling()) {
            if (named(entry, "data")) visit(entry);
        }
    }
}

}  // namespace

void AppData::setData(const pugi::xml_document& config) {
    pugi::xml_node root = config.document_element();
    Lists& l = lists();
    forEachEntry(root, "files",
                 [&](const pugi::xml_node& entry) { l.files.push_back(FileData::fromElement(entry)); });
    forEachEntry(root, "screens", [&](const pugi::xml_node& entry) {
        auto screen = ::screens::utils::ScreenData::fromElement(entry);
        l.screens.push_back(screen);
        if (!screen->file.empty()) FileData::fromElement(entry);
    });
    forEachEntry(root, "popups",
                 [&](const pugi::xml_node& entry) { l.popups.push_back(PopupData::fromElement(entry)); });
}

const std::vector<std::shared_ptr<FileData>>& AppData::files() {
    return lists().files;
}

const std::vector<std::shared_ptr<::screens::utils::ScreenData>>& AppData::screens() {
    return lists().screens;
}

const std::vector<std::shared_ptr<PopupData>>& AppData::popups() {
    return lists().popups;
}

void AppData::swapContents(Contents& other) {
    Lists& l = lists();
    l.files.swap(other.files);
    l.screens.swap(other.screens);
    l.popups.swap(other.popups);
    FileData::swapList(other.fileRecords);
    ::screens::utils::ScreenData::swapList(other.screenRecords);
    PopupData::swapList(other.popupRecords);
    ::screens::utils::ScreenData::loaderInfo.swap(other.screenLoaderInfo);
    PopupData::loaderInfo.swap(other.popupLoaderInfo);
}

void AppData::reset() {
    lists() = Lists();
    FileData::reset();
    ::screens::utils::ScreenData::reset();
    PopupData::reset();
}

}  // namespace utils::info
