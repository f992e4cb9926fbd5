// A documents folder of a fuzz run's own, in memory-backed storage where there is one (a save waits for
// the disk, and the fuzzer saves a lot), set up as the platform's data folder and removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/Console.h"
#include "runtime/Platform.h"

namespace fuzzing {

inline std::filesystem::path& documentsFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Makes "<tmp>/<prefix><pid>", quiets the console and points the platform at it.
inline const std::filesystem::path& setUpDocuments(const std::string& prefix) {
    namespace fs = std::filesystem;
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path& documents = documentsFolder();
    documents = base / (prefix + std::to_string(::getpid()));
    fs::remove_all(documents);
    fs::create_directories(documents);
    runtime::console::setEcho(false);
    runtime::platform::Options o;
    o.dataDir = documents.string();
    o.deviceId = "fuzz-device";
    runtime::platform::configure(o);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(documentsFolder(), ignored);
    });
    return documents;
}

}  // namespace fuzzing
