#include "runtime/FileRequest.h"

#include <filesystem>

#include "runtime/Platform.h"
#include "runtime/ReadFile.h"
#include "runtime/Runtime.h"

namespace runtime {

namespace {
std::shared_ptr<FileSource>& currentSource() {
    static std::shared_ptr<FileSource> source = std::make_shared<DiskFileSource>();
    return source;
}
}  // namespace

FileResult DiskFileSource::read(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(platform::applicationDirectory()) / p;
    ReadFileResult r = readFileAtMost(p, MAX_FILE_BYTES, "the 16 MB a data file may have", path);
    return {r.ok, std::move(r.bytes), std::move(r.error)};
}

void setFileSource(std::shared_ptr<FileSource> source) {
    currentSource() = source ? std::move(source) : std::make_shared<DiskFileSource>();
}

FileSource& fileSource() {
    return *currentSource();
}

void FileRequest::load(const std::string& path, double delayMs) {
    path_ = path;
    loading_ = true;
    bytesLoaded_ = bytesTotal_ = 0;
    std::uint64_t gen = ++generation_;
    std::weak_ptr<FileRequest> weak = weak_from_this();
    Runtime::instance().clock().callLater(delayMs, weak, [weak, gen] {
        if (auto self = weak.lock()) self->deliver(gen);
    });
}

void FileRequest::close() {
    ++generation_;
    loading_ = false;
}

void FileRequest::deliver(std::uint64_t generation) {
    if (generation != generation_) return;
    auto keep = shared_from_this();
    FileResult r = fileSource().read(path_);
    loading_ = false;
    if (!r.ok) {
        IOErrorEvent e(r.error.empty() ? path_ + ": cannot be read" : r.error);
        dispatchEvent(e);
        return;
    }
    data_ = std::move(r.bytes);
    bytesLoaded_ = bytesTotal_ = data_.size();
    ProgressEvent p(bytesLoaded_, bytesTotal_);
    dispatchEvent(p);
    if (generation != generation_) return;  // a listener started it again
    Event done(FileRequestEvent::COMPLETE);
    dispatchEvent(done);
}

}  // namespace runtime
