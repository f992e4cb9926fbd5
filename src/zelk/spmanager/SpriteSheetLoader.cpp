#include "zelk/spmanager/SpriteSheetLoader.h"

#include "runtime/Console.h"
#include "runtime/Image.h"
#include "zelk/spmanager/SpriteSheetManager.h"

namespace zelk {

std::shared_ptr<SpriteSheetLoader> SpriteSheetLoader::create(std::string path, Callback onComplete) {
    return std::shared_ptr<SpriteSheetLoader>(new SpriteSheetLoader(std::move(path), std::move(onComplete)));
}

std::string SpriteSheetLoader::folder() const {
    auto slash = path_.rfind('/');
    return slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
}

void SpriteSheetLoader::start() {
    if (request_) return;
    request_ = runtime::FileRequest::create();
    std::weak_ptr<SpriteSheetLoader> weak = weak_from_this();
    listening_ += request_->addEventListener(runtime::FileRequestEvent::PROGRESS, [weak](runtime::Event& e) {
        auto self = weak.lock();
        auto* progress = e.as<runtime::ProgressEvent>();
        if (self && progress) self->onProgress(*progress);
    });
    listening_ += request_->addEventListener(runtime::FileRequestEvent::COMPLETE, [weak](runtime::Event&) {
        if (auto self = weak.lock()) self->onArrival();
    });
    listening_ += request_->addEventListener(runtime::FileRequestEvent::IO_ERROR, [weak](runtime::Event& e) {
        auto self = weak.lock();
        auto* error = e.as<runtime::IOErrorEvent>();
        if (self) self->onFailure(error ? error->text : self->requestPath_ + ": cannot be read");
    });
    attempts_ = 0;
    request(path_, 0);
}

void SpriteSheetLoader::request(const std::string& path, double delayMs) {
    requestPath_ = path;
    ++attempts_;
    ++loadCount_;
    request_->load(path, delayMs);
}

void SpriteSheetLoader::onProgress(const runtime::ProgressEvent& progress) {
    // Only the image counts toward percent; the description is small and comes first.
    if (state_ != State::Image) return;
    percent_ = static_cast<std::uint32_t>(runtime::percentOf(progress.bytesLoaded, progress.bytesTotal));
    runtime::ProgressEvent own(progress.bytesLoaded, progress.bytesTotal);
    dispatchEvent(own);
}

void SpriteSheetLoader::onArrival() {
    auto keep = shared_from_this();
    if (state_ == State::Description) {
        std::string why;
        std::vector<SpriteSheetDataPtr> records = SpriteSheetManager::parse(request_->data(), &why);
        if (!why.empty()) {
            onFailure(path_ + ": " + why);
            return;
        }
        records_ = std::move(records);
        SpriteSheetManager::addToRegistry(records_);
        // A sheet without frames has no image to ask for; it is complete as it stands, with no records,
        // so a list waiting on it still goes on.
        if (records_.empty()) {
            finish();
            return;
        }
        state_ = State::Image;
        attempts_ = 0;
        request(folder() + records_.front()->image, 0);
        return;
    }
    if (state_ != State::Image) return;
    std::string why;
    runtime::ImagePtr image = runtime::Image::fromBytes(request_->data(), requestPath_, &why);
    if (!image) {
        onFailure(why.empty() ? requestPath_ + ": not an image" : why);
        return;
    }
    for (const auto& record : records_) record->bitmap = image;
    finish();
}

void SpriteSheetLoader::finish() {
    state_ = State::Complete;
    percent_ = 100;
    listening_.clear();
    request_.reset();
    runtime::Event complete(runtime::EventType::COMPLETE);
    dispatchEvent(complete);
    if (onComplete_) onComplete_(records_);
}

void SpriteSheetLoader::onFailure(const std::string& text) {
    if (state_ != State::Description && state_ != State::Image) return;
    auto keep = shared_from_this();
    if (attempts_ < COUNT_LIMIT) {
        // Asked again quietly; only the final give-up is worth a line.
        request(requestPath_, RETRY_DELAY_MS * attempts_);
        return;
    }
    state_ = State::Failed;
    listening_.clear();
    request_.reset();
    runtime::console::write("SpriteSheetError: giving up on " + requestPath_ + " after " +
                            std::to_string(attempts_) + " attempts: " + text);
    runtime::IOErrorEvent error(text);
    dispatchEvent(error);
}

}  // namespace zelk
