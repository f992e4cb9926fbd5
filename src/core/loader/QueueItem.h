#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/LoaderEvent.h"
#include "runtime/Event.h"
#include "runtime/FileRequest.h"

namespace core::loader {

// What both loader queues share: one path, its requests with a bounded number of retries, and the
// fields every item carries. The queues decide what arrived bytes become and whom to tell.
class QueueItem : public std::enable_shared_from_this<QueueItem> {
  public:
    // Attempts per item; after the last failure the item is given up and never requested again.
    static constexpr std::uint32_t COUNT_LIMIT = 5;
    // A retry waits this long times the number of attempts made, so a busy disk gets a breather.
    static constexpr double RETRY_DELAY_MS = 200;

    QueueItem(const QueueItem&) = delete;
    QueueItem& operator=(const QueueItem&) = delete;
    virtual ~QueueItem() = default;

    // The path as passed in, without any base path: the key for lookups.
    std::string url;
    // The list it was loaded in; empty when loaded alone.
    std::string group;
    // How much of it has arrived, 0 to 100.
    std::int32_t percent = 0;
    // Requests made for it so far.
    std::uint32_t loadCount = 0;

    bool arrived() const { return state_ == State::Arrived; }
    // True once COUNT_LIMIT attempts have failed.
    bool gaveUp() const { return state_ == State::GaveUp; }
    // What was actually requested (base path and file name included).
    const std::string& requestPath() const { return requestPath_; }

  protected:
    QueueItem(std::string itemUrl, std::string groupName)
        : url(std::move(itemUrl)), group(std::move(groupName)) {}

    // Makes the first request; the item must already be owned by a shared pointer.
    void start(std::string requestPath);

    // The bytes of one attempt are in. Returns "" when they are usable, otherwise why not; that counts
    // as a failed attempt like an unreadable file.
    virtual std::string accept(const std::string& bytes) = 0;
    // After accept() took the bytes, percent is 100 and the request is dropped.
    virtual void arrive() = 0;
    // After every progress report, percent already updated.
    virtual void progressed() = 0;
    // After the give-up line has been written.
    virtual void gaveUpWith(const std::string& text) = 0;

    // The mean percent of every item of one queue, as the progress notification reports it.
    template <class Item>
    static double meanPercent(const std::vector<std::shared_ptr<Item>>& items) {
        if (items.empty()) return 0;
        double sum = 0;
        for (const auto& item : items) sum += item->percent;
        return sum / static_cast<double>(items.size());
    }
    // Counts one arrival toward the running list; true when that was the list's last item.
    static bool countArrival(std::int32_t& itemsToLoad, std::int32_t& itemsLoaded);
    // Sends "complete" for an arrived item on the queue's dispatcher, then the list's completion when
    // that item was the last of the running list.
    static void announceArrival(runtime::EventDispatcher& dispatcher, std::int32_t& itemsToLoad,
                                std::int32_t& itemsLoaded);

  private:
    enum class State { Requesting, Arrived, GaveUp };

    void request(double delayMs);
    void onProgress(std::uint64_t loaded, std::uint64_t total);
    void onComplete();
    void onFailure(const std::string& text);

    State state_ = State::Requesting;
    std::string requestPath_;
    runtime::FileRequestPtr request_;
    runtime::Subscriptions listening_;
};

// The registry, counters, notifications and look-ups of one queue; `Item` is the queue's own item class
// (LoaderItem, FileLoaderItem), and each queue has its own of all of them.
template <class Item>
class LoaderQueue : public QueueItem {
  public:
    using Ptr = std::shared_ptr<Item>;

    // The queue's notifications: LoaderEvent::LOAD_LIST_PROGRESS, LOAD_LIST_COMPLETE, LOAD_LIST_ERROR, and
    // "complete" for every item that arrives.
    inline static runtime::EventDispatcher DISPATCHER;
    // Counters of the running list; both 0 when none runs.
    inline static std::int32_t itemsToLoad = 0;
    inline static std::int32_t itemsLoaded = 0;

    // Every item ever created, in creation order.
    static const std::vector<Ptr>& DATA() { return registry(); }

    // The first item of that path, among all items or only those of one group; null when none.
    static Ptr getDataByURL(std::string_view path) {
        for (const auto& item : registry())
            if (item->url == path) return item;
        return nullptr;
    }
    static Ptr getDataByURL(std::string_view path, std::string_view groupName) {
        for (const auto& item : registry())
            if (item->url == path && item->group == groupName) return item;
        return nullptr;
    }
    static std::vector<Ptr> getDataByGroup(std::string_view groupName) {
        std::vector<Ptr> found;
        for (const auto& item : registry())
            if (item->group == groupName) found.push_back(item);
        return found;
    }

    // The registry and the counters of one game session; a session keeps its own here while another's are
    // the live ones. The dispatcher is wiring and stays.
    struct Contents {
        std::vector<Ptr> registry;
        std::int32_t itemsToLoad = 0;
        std::int32_t itemsLoaded = 0;
    };
    // Trades the live registry and counters for `other`.
    static void swapContents(Contents& other) {
        registry().swap(other.registry);
        std::swap(itemsToLoad, other.itemsToLoad);
        std::swap(itemsLoaded, other.itemsLoaded);
    }

    [[nodiscard]] static runtime::Subscription addEventListener(const std::string& type, runtime::Listener fn,
                                                                int priority = 0) {
        return DISPATCHER.addEventListener(type, std::move(fn), priority);
    }

  protected:
    using QueueItem::QueueItem;

    static std::vector<Ptr>& registry() {
        static std::vector<Ptr> list;
        return list;
    }
    // A new list of `count` items starts: the counters follow it from now on.
    static void beginList(std::size_t count) {
        itemsToLoad = static_cast<std::int32_t>(count);
        itemsLoaded = 0;
    }
    // Keeps a new item in the registry and makes its first request.
    static Ptr enlist(Ptr item, std::string requestPath) {
        registry().push_back(item);
        item->start(std::move(requestPath));
        return item;
    }
    // Forgets every item and the counters.
    static void resetQueue() {
        registry().clear();
        itemsToLoad = 0;
        itemsLoaded = 0;
    }

    void announceArrival() { QueueItem::announceArrival(DISPATCHER, itemsToLoad, itemsLoaded); }
    void progressed() final {
        events::LoaderEvent progress(events::LoaderEvent::LOAD_LIST_PROGRESS, meanPercent(registry()));
        DISPATCHER.dispatchEvent(progress);
    }
    void gaveUpWith(const std::string& text) final {
        events::LoaderEvent error = events::LoaderEvent::error(url, text);
        DISPATCHER.dispatchEvent(error);
    }
};

}  // namespace core::loader
