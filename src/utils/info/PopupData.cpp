#include "utils/info/PopupData.h"

#include "utils/info/ConfigAttributes.h"
#include "zelk/utils/getBasepath.h"

namespace utils::info {

namespace {
std::vector<std::shared_ptr<PopupData>>& popupRecords() {
    static std::vector<std::shared_ptr<PopupData>> list;
    return list;
}
}  // namespace

std::shared_ptr<PopupData> PopupData::fromElement(const pugi::xml_node& element) {
    auto record = std::make_shared<PopupData>();
    record->package = zelk::getBasepath(loaderInfo) + attributeText(element, "package");
    record->linkage = attributeText(element, "linkage");
    record->main = attributeFlag(element, "main");
    popupRecords().push_back(record);
    return record;
}

const std::vector<std::shared_ptr<PopupData>>& PopupData::list() {
    return popupRecords();
}

std::vector<std::string> PopupData::getPackages() {
    std::vector<std::string> packages;
    for (const auto& record : popupRecords()) packages.push_back(record->package);
    return packages;
}

void PopupData::reset() {
    popupRecords().clear();
    loaderInfo.clear();
}

}  // namespace utils::info
