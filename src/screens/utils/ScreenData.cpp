#include "screens/utils/ScreenData.h"

#include "utils/info/ConfigAttributes.h"
#include "zelk/utils/getBasepath.h"

namespace screens::utils {

namespace {
std::vector<std::shared_ptr<ScreenData>>& screenRecords() {
    static std::vector<std::shared_ptr<ScreenData>> list;
    return list;
}
}  // namespace

std::shared_ptr<ScreenData> ScreenData::fromElement(const pugi::xml_node& element) {
    using namespace ::utils::info;
    auto record = std::make_shared<ScreenData>();
    record->package = zelk::getBasepath(loaderInfo) + attributeText(element, "package");
    record->linkage = attributeText(element, "linkage");
    record->name = attributeText(element, "name");
    record->file = attributeText(element, "file");
    record->id = attributeInt(element, "id");
    record->main = attributeFlag(element, "main");
    screenRecords().push_back(record);
    return record;
}

const std::vector<std::shared_ptr<ScreenData>>& ScreenData::list() {
    return screenRecords();
}

std::vector<std::string> ScreenData::getPackages() {
    std::vector<std::string> packages;
    for (const auto& record : screenRecords()) packages.push_back(record->package);
    return packages;
}

std::shared_ptr<ScreenData> ScreenData::getScreenByLinkage(std::string_view linkage) {
    for (const auto& record : screenRecords()) {
        if (record->linkage == linkage) return record;
    }
    return nullptr;
}

std::vector<std::shared_ptr<ScreenData>> ScreenData::getScreensByFile(std::string_view file) {
    std::vector<std::shared_ptr<ScreenData>> found;
    for (const auto& record : screenRecords()) {
        if (record->file == file) found.push_back(record);
    }
    return found;
}

void ScreenData::reset() {
    screenRecords().clear();
    loaderInfo.clear();
}

}  // namespace screens::utils
