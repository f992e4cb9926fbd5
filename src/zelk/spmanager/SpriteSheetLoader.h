#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Event.h"
#include "runtime/FileRequest.h"
#include "zelk/spmanager/SpriteSheetData.h"

namespace zelk {

// Loads one sheet: its description, then its image from the description's folder. It sends "progress"
// (runtime::ProgressEvent of the image), "complete" when the image is in, and "ioError"
// (runtime::IOErrorEvent) once it has given up.
class SpriteSheetLoader : public runtime::EventDispatcher,
                          public std::enable_shared_from_this<SpriteSheetLoader> {
  public:
    using Callback = std::function<void(const std::vector<SpriteSheetDataPtr>&)>;

    // Attempts per request (description, image); after the last failure the sheet never completes.
    static constexpr std::uint32_t COUNT_LIMIT = 5;
    // A retry waits this long times the attempts made so far.
    static constexpr double RETRY_DELAY_MS = 200;

    // A loader for the description at `path`; start() makes the first request. `onComplete` receives
    // this sheet's animations once the image is in.
    static std::shared_ptr<SpriteSheetLoader> create(std::string path, Callback onComplete);
    void start();

    const std::string& path() const { return path_; }
    // The description's path up to and including its last "/" (empty when it has none).
    std::string folder() const;
    // How much of the sheet image has arrived, 0 to 100.
    std::uint32_t percent() const { return percent_; }
    bool complete() const { return state_ == State::Complete; }
    bool failed() const { return state_ == State::Failed; }
    // The sheet's animations, once the description is in.
    const std::vector<SpriteSheetDataPtr>& records() const { return records_; }
    // Requests made so far, description and image together.
    std::uint32_t loadCount() const { return loadCount_; }

  private:
    enum class State { Description, Image, Complete, Failed };

    SpriteSheetLoader(std::string path, Callback onComplete)
        : path_(std::move(path)), onComplete_(std::move(onComplete)) {}
    void request(const std::string& path, double delayMs);
    void onProgress(const runtime::ProgressEvent& progress);
    void onArrival();
    void onFailure(const std::string& text);
    void finish();

    std::string path_;
    Callback onComplete_;
    State state_ = State::Description;
    std::uint32_t percent_ = 0;
    std::uint32_t loadCount_ = 0;
    std::uint32_t attempts_ = 0;  // of the request now running
    std::string requestPath_;
    std::vector<SpriteSheetDataPtr> records_;
    runtime::FileRequestPtr request_;
    runtime::Subscriptions listening_;
};

using SpriteSheetLoaderPtr = std::shared_ptr<SpriteSheetLoader>;

}  // namespace zelk
