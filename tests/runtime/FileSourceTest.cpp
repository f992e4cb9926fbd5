// The disk file source: the largest file it reads, at the bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/FileRequest.h"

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
