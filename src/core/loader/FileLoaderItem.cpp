#include "core/loader/FileLoaderItem.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "events/LoaderEvent.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "screens/utils/ScreenData.h"
#include "zelk/xml/XMLObject.h"

namespace core::loader {

std::vector<FileLoaderItem::Ptr> FileLoaderItem::loadList(const std::vector<std::string>& paths,
                                                          const std::string& group) {
    beginList(paths.size());
    std::vector<Ptr> made;
    made.reserve(paths.size());
    for (const auto& path : paths) made.push_back(load(path, group));
    return made;
}

FileLoaderItem::Ptr FileLoaderItem::load(const std::string& path, const std::string& group) {
    return enlist(Ptr(new FileLoaderItem(path, group)), basepath + path);
}

utils::info::FileContent FileLoaderItem::parse(const std::string& text, std::string_view nameForErrors) {
    // Without exceptions: a file that is no JSON is the usual case, not an error.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded()) return json;

    auto doc = std::make_shared<pugi::xml_document>();
    if (doc->load_buffer(text.data(), text.size())) {
        try {
            return zelk::XMLObject::parser(doc);
        } catch (const std::exception& e) {
            // Well-formed but refused by the tree (nested too deeply): keep the text and say why.
            runtime::reportFailure(nameForErrors, std::string("not added to the data tree: ") + e.what());
        }
    }
    return text;
}

std::string FileLoaderItem::accept(const std::string& bytes) {
    content = bytes;
    return {};
}

void FileLoaderItem::arrive() {
    utils::info::FileContent parsed = parse(content, url);
    // Screens that share this file get a copy of the same result rather than a second parse: parsing
    // again would add the document to the data tree once more.
    for (const auto& screen : screens::utils::ScreenData::getScreensByFile(url)) screen->data = parsed;
    if (auto record = utils::info::FileData::getDataByFile(url)) record->data = std::move(parsed);

    announceArrival();
}

void FileLoaderItem::reset() {
    resetQueue();
    basepath.clear();
}

}  // namespace core::loader
