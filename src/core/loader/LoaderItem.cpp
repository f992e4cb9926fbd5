#include "core/loader/LoaderItem.h"

#include <filesystem>

#include "events/LoaderEvent.h"
#include "runtime/Platform.h"

namespace core::loader {

namespace {
std::vector<LoaderItem::Ptr>& items() {
    static std::vector<LoaderItem::Ptr> list;
    return list;
}
}  // namespace

const std::vector<LoaderItem::Ptr>& LoaderItem::DATA() {
    return items();
}

std::vector<LoaderItem::Ptr> LoaderItem::loadList(const std::vector<std::string>& paths,
                                                  runtime::ClassSpace& classSpace, const std::string& group) {
    itemsToLoad = static_cast<std::int32_t>(paths.size());
    itemsLoaded = 0;
    std::vector<Ptr> made;
    made.reserve(paths.size());
    for (const auto& path : paths) made.push_back(load(path, classSpace, group));
    return made;
}

LoaderItem::Ptr LoaderItem::load(const std::string& path, runtime::ClassSpace& classSpace,
                                 const std::string& group) {
    Ptr item(new LoaderItem(path, group, classSpace));
    items().push_back(item);
    item->start(libraryPath(path));
    return item;
}

std::string LoaderItem::libraryPath(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder + "library.xml";
    return folder + "/library.xml";
}

LoaderItem::Ptr LoaderItem::getDataByURL(std::string_view path) {
    return findByUrl(items(), path);
}

LoaderItem::Ptr LoaderItem::getDataByURL(std::string_view path, std::string_view group) {
    return findByUrl(items(), path, &group);
}

std::vector<LoaderItem::Ptr> LoaderItem::getDataByGroup(std::string_view group) {
    return findByGroup(items(), group);
}

std::string LoaderItem::accept(const std::string& bytes) {
    // The library text came through the file source, which reads relative paths from the application
    // folder; the package's art must be looked for in that same folder, not wherever we were started.
    std::string folder = url;
    if (!folder.empty() && std::filesystem::path(folder).is_relative())
        folder = runtime::platform::applicationDirectory() + folder;
    std::string why;
    runtime::AssetPackagePtr package = runtime::AssetPackage::fromText(bytes, folder, &why);
    if (!package) return why.empty() ? libraryPath(url) + ": the package cannot be built" : why;
    content = package;
    classSpace->addPackage(package);
    return {};
}

void LoaderItem::arrive() {
    announceArrival(DISPATCHER, itemsToLoad, itemsLoaded);
}

void LoaderItem::progressed() {
    events::LoaderEvent progress(events::LoaderEvent::LOAD_LIST_PROGRESS, meanPercent(items()));
    DISPATCHER.dispatchEvent(progress);
}

void LoaderItem::gaveUpWith(const std::string& text) {
    events::LoaderEvent error = events::LoaderEvent::error(url, text);
    DISPATCHER.dispatchEvent(error);
}

void LoaderItem::reset() {
    items().clear();
    itemsToLoad = 0;
    itemsLoaded = 0;
}

}  // namespace core::loader
