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
class LoaderItem : public QueueItem {
  public:
    using Ptr = std::shared_ptr<LoaderItem>;

    // The queue's notifications, as for the data-file queue.
    inline static runtime::EventDispatcher DISPATCHER;
    inline static std::int32_t itemsToLoad = 0;
    inline static std::int32_t itemsLoaded = 0;

    // The loaded package once it has arrived; its classes are then in classSpace.
    runtime::AssetPackagePtr content;
    // Where the package's classes go.
    runtime::ClassSpace* classSpace = nullptr;

    static const std::vector<Ptr>& DATA();

    // Starts a list of package folders, as FileLoaderItem::loadList does.
    static std::vector<Ptr> loadList(const std::vector<std::string>& paths, runtime::ClassSpace& classSpace,
                                     const std::string& group = "");
    static Ptr load(const std::string& path, runtime::ClassSpace& classSpace, const std::string& group = "");

    static Ptr getDataByURL(std::string_view path);
    static Ptr getDataByURL(std::string_view path, std::string_view group);
    static std::vector<Ptr> getDataByGroup(std::string_view group);

    [[nodiscard]] static runtime::Subscription addEventListener(const std::string& type, runtime::Listener fn,
                                                                int priority = 0) {
        return DISPATCHER.addEventListener(type, std::move(fn), priority);
    }

    // The library file read for a package folder.
    static std::string libraryPath(const std::string& folder);

    static void reset();

  protected:
    std::string accept(const std::string& bytes) override;
    void arrive() override;
    void progressed() override;
    void gaveUpWith(const std::string& text) override;

  private:
    LoaderItem(std::string itemUrl, std::string groupName, runtime::ClassSpace& space)
        : QueueItem(std::move(itemUrl), std::move(groupName)), classSpace(&space) {}
};

}  // namespace core::loader
