#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/loader/QueueItem.h"
#include "runtime/Event.h"
#include "utils/info/FileData.h"

namespace core::loader {

// The data-file queue: fetches files as text and hands each one, parsed, to the data registries and the
// data tree. Every item stays in DATA for the rest of the run so code can find a file by its path.
class FileLoaderItem : public LoaderQueue<FileLoaderItem> {
  public:
    // Put in front of every path when it is requested; the start-up sets it to the base path.
    inline static std::string basepath;

    // The file's text as it was received; empty until it arrives.
    std::string content;

    // Starts a list: resets the counters to this list, then creates and requests one item per path.
    // An empty list never completes; the caller goes on by itself.
    static std::vector<Ptr> loadList(const std::vector<std::string>& paths, const std::string& group = "");
    // One item; its arrival still counts toward a running list.
    static Ptr load(const std::string& path, const std::string& group = "");

    // What arrived text becomes: its JSON value, else its branch of the data tree (the document is
    // added to the tree), else the text itself.
    static utils::info::FileContent parse(const std::string& text, std::string_view nameForErrors);

    // Forgets every item and the counters and base path (tests start from an empty queue).
    static void reset();

  protected:
    std::string accept(const std::string& bytes) override;
    void arrive() override;

  private:
    FileLoaderItem(std::string itemUrl, std::string groupName)
        : LoaderQueue(std::move(itemUrl), std::move(groupName)) {}
};

}  // namespace core::loader
