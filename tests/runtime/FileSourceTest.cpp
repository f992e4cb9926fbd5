// The disk file source and the bounded reader under it: the largest file read, and the files never read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/FileRequest.h"
#include "runtime/ReadFile.h"

namespace fs = std::filesystem;

TEST(DiskFileSource, ReadsUpTo16MegabytesAndRefusesMore) {
    fs::path dir = fs::temp_directory_path() / ("delvora_source_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "big.xml";
    std::ofstream(file) << "<a/>";
    // Sparse: the size is there without the disk space.
    fs::resize_file(file, runtime::DiskFileSource::MAX_FILE_BYTES);
    runtime::DiskFileSource source;
    auto atLimit = source.read(file.string());
    EXPECT_TRUE(atLimit.ok) << atLimit.error;
    EXPECT_EQ(atLimit.bytes.size(), runtime::DiskFileSource::MAX_FILE_BYTES);
    EXPECT_EQ(atLimit.bytes.substr(0, 4), "<a/>");

    fs::resize_file(file, runtime::DiskFileSource::MAX_FILE_BYTES + 1);
    auto over = source.read(file.string());
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_EQ(over.error, file.string() + ": is 16777217 bytes, more than the 16 MB a data file may have");
    fs::remove_all(dir);
}

TEST(ReadFileAtMost, TheBoundHoldsForWhatIsReadNotForWhatTheSizeSaid) {
    // The system's own status file says it is empty and then gives a kilobyte, as a file that grows while
    // it is read would: the bound stops the read, whatever the size said.
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    auto cut = runtime::readFileAtMost("/proc/self/status", 100, "100 bytes");
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, "/proc/self/status: grew past 100 bytes while it was read");
    auto whole = runtime::readFileAtMost("/proc/self/status", 1 << 20, "1 MB");
    EXPECT_TRUE(whole.ok) << whole.error;
    EXPECT_NE(whole.bytes.find("Name:"), std::string::npos);
}

TEST(ReadFileAtMost, OnlyARegularFileIsRead) {
    fs::path dir = fs::temp_directory_path() / ("delvora_regular_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink("/dev/zero", dir / "zero.xml");
    ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {dir / "zero.xml", ": is not a regular file (a device or a pipe), so it is not read"},
        // Refused before it is opened: opening a pipe without a writer would wait forever.
        {dir / "pipe.xml", ": is not a regular file (a device or a pipe), so it is not read"},
        {dir, ": is a folder"},
        {dir / "missing.xml", ": does not exist"},
    };
    for (const Case& c : cases) {
        auto r = runtime::readFileAtMost(c.path, 1 << 20, "1 MB", "the file");
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.error, "the file" + c.error) << c.path;
    }
    fs::remove_all(dir);
}
