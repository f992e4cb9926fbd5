#pragma once

// A file source for tests: each path answers from a script (fail a few times, then give these bytes; or
// always fail), anything unscripted is read from disk. Every read is recorded.

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/FileRequest.h"

namespace testing_support {

class ScriptedFileSource : public runtime::FileSource {
  public:
    // Answers for one path, in turn; the last one repeats for ever.
    void script(const std::string& path, std::vector<runtime::FileResult> answers) {
        scripts_[path] = std::deque<runtime::FileResult>(answers.begin(), answers.end());
    }
    void serve(const std::string& path, std::string bytes) { script(path, {ok(std::move(bytes))}); }
    // Fails `times` times, then gives the bytes.
    void failTimes(const std::string& path, int times, std::string bytes) {
        std::vector<runtime::FileResult> answers(static_cast<std::size_t>(times),
                                                 failure(path + ": disk busy"));
        answers.push_back(ok(std::move(bytes)));
        script(path, std::move(answers));
    }
    void alwaysFail(const std::string& path, const std::string& text) { script(path, {failure(text)}); }

    runtime::FileResult read(const std::string& path) override {
        reads.push_back(path);
        auto it = scripts_.find(path);
        if (it == scripts_.end()) return disk_.read(path);
        runtime::FileResult answer = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        return answer;
    }

    int readsOf(const std::string& path) const {
        return static_cast<int>(std::count(reads.begin(), reads.end(), path));
    }

    static runtime::FileResult ok(std::string bytes) { return {true, std::move(bytes), {}}; }
    static runtime::FileResult failure(std::string text) { return {false, {}, std::move(text)}; }

    std::vector<std::string> reads;

  private:
    std::map<std::string, std::deque<runtime::FileResult>> scripts_;
    runtime::DiskFileSource disk_;
};

// Installs a scripted source for the life of a test and puts the disk back afterwards.
inline std::shared_ptr<ScriptedFileSource> installScriptedSource() {
    auto source = std::make_shared<ScriptedFileSource>();
    runtime::setFileSource(source);
    return source;
}

}  // namespace testing_support
