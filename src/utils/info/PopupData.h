#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "utils/info/RecordList.h"

namespace utils::info {

// One popup package of the configuration; the records are kept in one list in the order of the file.
struct PopupData : RecordList<PopupData> {
    std::string package;
    std::string linkage;
    bool main = false;

    // The program's own location record; package paths are formed from its base path.
    inline static std::string loaderInfo;

    // A record from the attributes "package" (put after the base path), "linkage" and "main", appended
    // to the list.
    static std::shared_ptr<PopupData> fromElement(const pugi::xml_node& element);

    // The package of every record, in order.
    static std::vector<std::string> getPackages();

    static void reset();
};

}  // namespace utils::info
