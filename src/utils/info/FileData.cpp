#include "utils/info/FileData.h"

#include "utils/info/ConfigAttributes.h"

namespace utils::info {

namespace {
std::vector<std::shared_ptr<FileData>>& fileRecords() {
    static std::vector<std::shared_ptr<FileData>> list;
    return list;
}
}  // namespace

std::shared_ptr<FileData> FileData::create(std::int32_t id, std::string name, std::string file) {
    auto record = std::make_shared<FileData>();
    record->id = id;
    record->name = std::move(name);
    record->file = std::move(file);
    fileRecords().push_back(record);
    return record;
}

std::shared_ptr<FileData> FileData::fromElement(const pugi::xml_node& element) {
    return create(attributeInt(element, "id"), attributeText(element, "name"),
                  attributeText(element, "file"));
}

const std::vector<std::shared_ptr<FileData>>& FileData::list() {
    return fileRecords();
}

std::vector<std::string> FileData::getFiles() {
    std::vector<std::string> files;
    for (const auto& record : fileRecords()) files.push_back(record->file);
    return files;
}

std::shared_ptr<FileData> FileData::getDataByFile(std::string_view file) {
    for (const auto& record : fileRecords()) {
        if (record->file == file) return record;
    }
    return nullptr;
}

std::shared_ptr<FileData> FileData::getFileById(std::int32_t id) {
    for (const auto& record : fileRecords()) {
        if (record->id == id) return record;
    }
    return nullptr;
}

std::shared_ptr<FileData> FileData::getFileByName(std::string_view name) {
    for (const auto& record : fileRecords()) {
        if (record->name == name) return record;
    }
    return nullptr;
}

void FileData::reset() {
    fileRecords().clear();
}

}  // namespace utils::info
