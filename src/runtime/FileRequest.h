#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "runtime/Event.h"

namespace runtime {

// What a file source gives back for one request.
struct FileResult {
    bool ok = false;
    std::string bytes;
    std::string error;  // why it failed, naming the file
};

// Where requests read from. The program reads the application folder on disk; tests put in sources
// that fail on purpose.
class FileSource {
  public:
    virtual ~FileSource() = default;
    virtual FileResult read(const std::string& path) = 0;
};

// Reads files from disk; relative paths are taken from the application folder.
class DiskFileSource : public FileSource {
  public:
    // The largest file it reads. The shipped data files are a few hundred kilobytes and a library file
    // stays well below a megabyte; a file past this is damaged or not ours, and reading it whole would
    // cost its size in memory several times over while it is parsed.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 16u * 1024 * 1024;

    FileResult read(const std::string& path) override;
};

// The source every request uses; setting null puts the disk source back.
void setFileSource(std::shared_ptr<FileSource> source);
FileSource& fileSource();

namespace FileRequestEvent {
inline constexpr const char* PROGRESS = "progress";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* IO_ERROR = "ioError";
}  // namespace FileRequestEvent

// Whole percent of `total` that `loaded` is, truncated (29 of 100 bytes is 29); 0 when nothing is expected.
inline std::int32_t percentOf(std::uint64_t loaded, std::uint64_t total) {
    if (total == 0) return 0;
    if (loaded >= total) return 100;
    // loaded < total, so loaded * 100 fits whenever total does.
    if (total <= UINT64_MAX / 100) return static_cast<std::int32_t>(loaded * 100 / total);
    // Beyond that the products take 128 bits, kept as two halves so that no compiler extension is needed:
    // the largest p below 100 with p * total <= loaded * 100.
    auto product = [](std::uint64_t x, std::uint64_t y) {
        std::uint64_t xl = x & 0xFFFFFFFFu, xh = x >> 32, yl = y & 0xFFFFFFFFu, yh = y >> 32;
        std::uint64_t low = xl * yl, mid1 = xh * yl, mid2 = xl * yh;
        std::uint64_t carry = ((low >> 32) + (mid1 & 0xFFFFFFFFu) + (mid2 & 0xFFFFFFFFu)) >> 32;
        std::uint64_t hi = xh * yh + (mid1 >> 32) + (mid2 >> 32) + carry;
        return std::pair<std::uint64_t, std::uint64_t>{hi, x * y};
    };
    auto scaled = product(loaded, 100);
    std::int32_t low = 0, high = 99;
    while (low < high) {
        std::int32_t mid = (low + high + 1) / 2;
        if (product(static_cast<std::uint64_t>(mid), total) <= scaled)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

class ProgressEvent : public Event {
  public:
    ProgressEvent(std::uint64_t loaded, std::uint64_t total)
        : Event(FileRequestEvent::PROGRESS), bytesLoaded(loaded), bytesTotal(total) {}
    std::uint64_t bytesLoaded;
    std::uint64_t bytesTotal;
};

class IOErrorEvent : public Event {
  public:
    explicit IOErrorEvent(std::string t) : Event(FileRequestEvent::IO_ERROR), text(std::move(t)) {}
    std::string text;
};

// One request for a file's bytes. It answers on the main loop, never inside load(): first "progress"
// (with the byte counts), then "complete" with data() filled, or "ioError" with the reason.
class FileRequest : public EventDispatcher, public std::enable_shared_from_this<FileRequest> {
  public:
    static std::shared_ptr<FileRequest> create() { return std::shared_ptr<FileRequest>(new FileRequest()); }

    // Starts (or starts again) reading `path`; an earlier answer still on its way is dropped.
    void load(const std::string& path, double delayMs = 0);
    // Drops the answer of the request in flight.
    void close();

    const std::string& path() const { return path_; }
    const std::string& data() const { return data_; }
    std::uint64_t bytesLoaded() const { return bytesLoaded_; }
    std::uint64_t bytesTotal() const { return bytesTotal_; }
    bool loading() const { return loading_; }

  private:
    FileRequest() = default;
    void deliver(std::uint64_t generation);

    std::string path_;
    std::string data_;
    std::uint64_t bytesLoaded_ = 0;
    std::uint64_t bytesTotal_ = 0;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
};

using FileRequestPtr = std::shared_ptr<FileRequest>;

}  // namespace runtime
