#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "utils/info/FileData.h"
#include "utils/info/RecordList.h"
#include "zelk/base/screen/ScreenRecord.h"

namespace screens::utils {

// One screen package of the configuration, which may also describe the screen it holds; the records are
// kept in one list in the order of the file.
struct ScreenData : zelk::ScreenRecord, ::utils::info::RecordList<ScreenData> {
    std::string package;
    std::string linkage;
    std::string name;
    std::string file;
    std::int32_t id = 0;
    bool main = false;
    // The parsed companion file, once the data-file queue has it.
    ::utils::info::FileContent data;

    // The program's own location record; package paths are formed from its base path.
    inline static std::string loaderInfo;

    // A record from the attributes "package" (put after the base path), "linkage", "name", "file", "id"
    // (0 when absent or not a number) and "main", appended to the list.
    static std::shared_ptr<ScreenData> fromElement(const pugi::xml_node& element);

    // The package of every record, in order.
    static std::vector<std::string> getPackages();
    // The first record of that linkage, or null.
    static std::shared_ptr<ScreenData> getScreenByLinkage(std::string_view linkage);
    // Every record whose companion file is that one, in order.
    static std::vector<std::shared_ptr<ScreenData>> getScreensByFile(std::string_view file);

    static void reset();
};

}  // namespace screens::utils
