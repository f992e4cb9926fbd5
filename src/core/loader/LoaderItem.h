#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/loader/QueueItem.h"
#include "runtime/Event.h"
#include "runtime/Library.h"

namespace core::loader {

// The asset-package queue: reads each package's library and puts its classes into a class space so they
// can be created by name. Paths already carry the base path; nothing is put in front of them.
class LoaderItem : public LoaderQueue<LoaderItem> {
  public:
    // The loaded package once it has arrived; its classes are then in classSpace.
    runtime::AssetPackagePtr content;
    // Where the package's classes go.
    runtime::ClassSpace* classSpace = nullptr;

    // Starts a list of package folders, as FileLoaderItem::loadList does.
    static std::vector<Ptr> loadList(const std::vector<std::string>& paths, runtime::ClassSpace& classSpace,
                                     const std::string& group = "");
    static Ptr load(const std::string& path, runtime::ClassSpace& classSpace, const std::string& group = "");

    // The library file read for a package folder.
    static std::string libraryPath(const std::string& folder);

    static void reset();

  protected:
    std::string accept(const std::string& bytes) override;
    void arrive() override;

  private:
    LoaderItem(std::string itemUrl, std::string groupName, runtime::ClassSpace& space)
        : LoaderQueue(std::move(itemUrl), std::move(groupName)), classSpace(&space) {}
};

}  // namespace core::loader
