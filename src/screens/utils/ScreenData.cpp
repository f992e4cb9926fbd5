#include "screens/utils/ScreenData.h"

#include "utils/info/ConfigAttributes.h"
#include "zelk/utils/getBasepath.h"

namespace screens::utils {

std::shared_ptr<ScreenData> ScreenData::fromElement(const pugi::xml_node& element) {
    using namespace ::utils::info;
    auto record = std::make_shared<ScreenData>();
    record->package = zelk::getBasepath(loaderInfo) + attributeText(element, "package");
    record->linkage = attributeText(element, "linkage");
    record->name = attributeText(element, "name");
    record->file = attributeText(element, "file");
    record->id = attributeInt(element, "id");
    record->main = attributeFlag(element, "main");
    return append(record);
}

std::vector<std::string> ScreenData::getPackages() {
    return collect(&ScreenData::package);
}

std::shared_ptr<ScreenData> ScreenData::getScreenByLinkage(std::string_view linkage) {
    return findFirst(&ScreenData::linkage, linkage);
}

std::vector<std::shared_ptr<ScreenData>> ScreenData::getScreensByFile(std::string_view file) {
    return findAll(&ScreenData::file, file);
}

void ScreenData::reset() {
    clearList();
    loaderInfo.clear();
}

}  // namespace screens::utils
