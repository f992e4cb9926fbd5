#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

// The program itself, run headless the way tools and CI run it: its exit code and standard output.
namespace rungame {

struct Result {
    int exitCode = -1;
    std::string out;
};

// A documents folder of this test process's own, emptied when it goes.
struct DataDir {
    std::filesystem::path path;
    explicit DataDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() /
               ("delvora_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
};

// Runs `delvora --headless --data-dir DATA ARGS`; standard error is dropped.
inline Result run(const std::filesystem::path& dataDir, const std::string& args) {
    std::string cmd = std::string(DELVORA_BINARY) + " --headless --data-dir " + dataDir.string() + " " +
                      args + " 2>/dev/null";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Writes a script file beside the data folder and runs it.
inline Result runScript(const std::filesystem::path& dataDir, const std::string& scriptText,
                        const std::string& flags = "") {
    std::filesystem::path script = dataDir.parent_path() / (dataDir.filename().string() + ".script");
    std::ofstream(script) << scriptText;
    Result r = run(dataDir, flags + " --script " + script.string());
    std::filesystem::remove(script);
    return r;
}

// The run's standard output as the dump it should be; a test failure names the output when it is not JSON.
inline nlohmann::json dumpOf(const Result& r) {
    nlohmann::json dump = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(dump.is_discarded()) << r.out;
    return dump;
}

}  // namespace rungame
