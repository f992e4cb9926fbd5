#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "screens/utils/ScreenData.h"
#include "utils/info/FileData.h"
#include "utils/info/PopupData.h"

namespace utils::info {

// The registries read from the configuration: data files, screen packages and popup packages.
class AppData {
  public:
    // Builds, in this order, the data files of "files", the screens of "screens" (each one with a companion
    // file also becomes a data file, after those of "files") and the popups of "popups".
    static void setData(const pugi::xml_document& config);

    static const std::vector<std::shared_ptr<FileData>>& files();
    static const std::vector<std::shared_ptr<::screens::utils::ScreenData>>& screens();
    static const std::vector<std::shared_ptr<PopupData>>& popups();

    // Empties these lists and the class-level lists of the three record types.
    static void reset();

    // These lists, the lists of the three record types and the records' package folders: the configuration
    // of one game session, kept here while another session's is the live one.
    struct Contents {
        std::vector<std::shared_ptr<FileData>> files;
        std::vector<std::shared_ptr<::screens::utils::ScreenData>> screens;
        std::vector<std::shared_ptr<PopupData>> popups;
        std::vector<std::shared_ptr<FileData>> fileRecords;
        std::vector<std::shared_ptr<::screens::utils::ScreenData>> screenRecords;
        std::vector<std::shared_ptr<PopupData>> popupRecords;
        std::string screenLoaderInfo;
        std::string popupLoaderInfo;
    };
    // Trades the live configuration for `other`.
    static void swapContents(Contents& other);
};

}  // namespace utils::info
