#include "core/loader/LoaderItem.h"

#include <filesystem>

#include "runtime/Platform.h"

namespace core::loader {

std::vector<LoaderItem::Ptr> LoaderItem::loadList(const std::vector<std::string>& paths,
                                                  runtime::ClassSpace& classSpace, const std::string& group) {
    beginList(paths.size());
    std::vector<Ptr> made;
    made.reserve(paths.size());
    for (const auto& path : paths) made.push_back(load(path, classSpace, group));
    return made;
}

LoaderItem::Ptr LoaderItem::load(const std::string& path, runtime::ClassSpace& classSpace,
                                 const std::string& group) {
    return enlist(Ptr(new LoaderItem(path, group, classSpace)), libraryPath(path));
}

std::string LoaderItem::libraryPath(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder + "library.xml";
    return folder + "/library.xml";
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
    announceArrival();
}

void LoaderItem::reset() {
    resetQueue();
}

}  // namespace core::loader
