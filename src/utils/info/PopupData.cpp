#include "utils/info/PopupData.h"

#include "utils/info/ConfigAttributes.h"
#include "zelk/utils/getBasepath.h"

namespace utils::info {

std::shared_ptr<PopupData> PopupData::fromElement(const pugi::xml_node& element) {
    auto record = std::make_shared<PopupData>();
    record->package = zelk::getBasepath(loaderInfo) + attributeText(element, "package");
    record->linkage = attributeText(element, "linkage");
    record->main = attributeFlag(element, "main");
    return append(record);
}

std::vector<std::string> PopupData::getPackages() {
    return collect(&PopupData::package);
}

void PopupData::reset() {
    clearList();
    loaderInfo.clear();
}

}  // namespace utils::info
