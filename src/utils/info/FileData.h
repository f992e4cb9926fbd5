#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "utils/info/RecordList.h"
#include "zelk/xml/XMLValue.h"

namespace utils::info {

// What a loaded data file became: nothing yet, its JSON value, its branch of the data tree, or its raw text.
using FileContent = std::variant<std::monostate, nlohmann::json, zelk::XMLValue, std::string>;

// One data file of the configuration; every record made is kept in one list, in the order of the file list.
struct FileData : RecordList<FileData> {
    std::int32_t id = 0;
    std::string name;
    std::string file;
    FileContent data;

    // Makes a record and appends it to the list.
    static std::shared_ptr<FileData> create(std::int32_t id, std::string name, std::string file);
    // A record from the attributes "id" (0 when absent or not a number), "name" and "file".
    static std::shared_ptr<FileData> fromElement(const pugi::xml_node& element);

    // The file of every record, in list order.
    static std::vector<std::string> getFiles();
    // First record whose file, id or name matches, or null.
    static std::shared_ptr<FileData> getDataByFile(std::string_view file);
    static std::shared_ptr<FileData> getFileById(std::int32_t id);
    static std::shared_ptr<FileData> getFileByName(std::string_view name);

    static void reset();
};

}  // namespace utils::info
