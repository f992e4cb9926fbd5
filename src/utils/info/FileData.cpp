#include "utils/info/FileData.h"

#include "utils/info/ConfigAttributes.h"

namespace utils::info {

std::shared_ptr<FileData> FileData::create(std::int32_t id, std::string name, std::string file) {
    auto record = std::make_shared<FileData>();
    record->id = id;
    record->name = std::move(name);
    record->file = std::move(file);
    return append(record);
}

std::shared_ptr<FileData> FileData::fromElement(const pugi::xml_node& element) {
    return create(attributeInt(element, "id"), attributeText(element, "name"),
                  attributeText(element, "file"));
}

std::vector<std::string> FileData::getFiles() {
    return collect(&FileData::file);
}

std::shared_ptr<FileData> FileData::getDataByFile(std::string_view file) {
    return findFirst(&FileData::file, file);
}

std::shared_ptr<FileData> FileData::getFileById(std::int32_t id) {
    return findFirst(&FileData::id, id);
}

std::shared_ptr<FileData> FileData::getFileByName(std::string_view name) {
    return findFirst(&FileData::name, name);
}

void FileData::reset() {
    clearList();
}

}  // namespace utils::info
