/*
 * Carries one queue item from its first request to a final state, Arrived or GaveUp. The request's
 * events come in through weak handles, and accept() decides whether the bytes count as success or
 * as one more failed attempt. Each handler returns at once unless the state is still Requesting,
 * so a late event cannot reopen a finished item. The two static helpers work on counters passed in
 * by the caller.
 */
#include "core/loader/QueueItem.h"

#include "events/LoaderEvent.h"
#include "runtime/Console.h"

namespace core::loader {

// With itemsToLoad at 0 no list is running, so the arrival is not counted. For a list of 3 the
// calls return false, false, true, and the third zeroes both counters.
bool QueueItem::countArrival(std::int32_t& itemsToLoad, std::int32_t& itemsLoaded) {
    if (itemsToLoad == 0) return false;
    if (++itemsLoaded != itemsToLoad) return false;
    itemsToLoad = 0;
    itemsLoaded = 0;
    return true;
}

void QueueItem::announceArrival(runtime::EventDispatcher& dispatcher, std::int32_t& itemsToLoad,
                                std::int32_t& itemsLoaded) {
    runtime::Event complete(runtime::EventType::COMPLETE);
    dispatcher.dispatchEvent(complete);
    if (countArrival(itemsToLoad, itemsLoaded)) {
        events::LoaderEvent done(events::LoaderEvent::LOAD_LIST_COMPLETE, 0);
        dispatcher.dispatchEvent(done);
    }
}

void QueueItem::start(std::string requestPath) {
    requestPath_ = std::move(requestPath);
    request_ = runtime::FileRequest::create();
    // Weak handles: an item dropped by a reset must not be called back.
    std::weak_ptr<QueueItem> weak = weak_from_this();
    // Listeners are attached once, before the first request; retries reuse the same request object
    // and these subscriptions.
    listening_ += request_->addEventListener(runtime::FileRequestEvent::PROGRESS, [weak](runtime::Event& e) {
        auto self = weak.lock();
        auto* progress = e.as<runtime::ProgressEvent>();
        if (self && progress) self->onProgress(progress->bytesLoaded, progress->bytesTotal);
    });
    listening_ += request_->addEventListener(runtime::FileRequestEvent::COMPLETE, [weak](runtime::Event&) {
        if (auto self = weak.lock()) self->onComplete();
    });
    listening_ += request_->addEventListener(runtime::FileRequestEvent::IO_ERROR, [weak](runtime::Event& e) {
        auto self = weak.lock();
        auto* error = e.as<runtime::IOErrorEvent>();
        if (self) self->onFailure(error ? error->text : self->requestPath_ + ": cannot be read");
    });
    request(0);
}

void QueueItem::request(double delayMs) {
    // Counted before loading, so a failure handler already sees the attempt that failed.
    ++loadCount;
    request_->load(requestPath_, delayMs);
}

void QueueItem::onProgress(std::uint64_t loaded, std::uint64_t total) {
    if (state_ != State::Requesting) return;
    percent = runtime::percentOf(loaded, total);
    progressed();
}

void QueueItem::onComplete() {
    if (state_ != State::Requesting) return;
    // Holds the item through accept() and arrive(), even if a listener empties the registry
    // meanwhile.
    auto keep = shared_from_this();
    std::string why = accept(request_->data());
    if (!why.empty()) {
        onFailure(why);
        return;
    }
    state_ = State::Arrived;
    percent = 100;
    // Stop listening and let the bytes go; the item keeps what it made of them.
    listening_.clear();
    request_.reset();
    arrive();
}

void QueueItem::onFailure(const std::string& text) {
    if (state_ != State::Requesting) return;
    auto keep = shared_from_this();
    percent = 0;
    // Failures 1 to 4 retry after 200, 400, 600 and 800 ms; the fifth gives up.
    if (loadCount < COUNT_LIMIT) {
        runtime::console::write("LoaderError: " + text);
        request(RETRY_DELAY_MS * loadCount);
        return;
    }
    // Requesting forever would hide the fault and keep the start-up waiting; say once what is missing.
    state_ = State::GaveUp;
    listening_.clear();
    request_.reset();
    runtime::console::write("LoaderError: giving up on " + url + " after " + std::to_string(loadCount) +
                            " attempts: " + text);
    gaveUpWith(text);
}

}  // namespace core::loader
