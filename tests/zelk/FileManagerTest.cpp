#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "zelk/platform/files/FileManager.h"
#include "zelk/utils/Error.h"

namespace fs = std::filesystem;

namespace {

using zelk::FileManager;

// A fresh data folder per test, on the platform family the test asks for.
class FileManagerTest : public ::testing::Test {
  protected:
    void configure(runtime::platform::Device device) {
        std::random_device seed;
        dir =
            fs::temp_directory_path() / ("delvora-files-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(dir);
        runtime::platform::configure(
            {.appDir = dir.string(), .dataDir = dir.string(), .deviceId = "test-device", .device = device});
        runtime::console::setEcho(false);
        runtime::console::clear();
    }
    void SetUp() override { configure(runtime::platform::Device::Desktop); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int countLines(const std::string& text) {
        const auto& lines = runtime::console::lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    fs::path dir;
};

class AndroidFileManagerTest : public FileManagerTest {
  protected:
    void SetUp() override { configure(runtime::platform::Device::Android); }
};

TEST_F(FileManagerTest, FoldersAreThePlatformsOnTheDesktop) {
    EXPECT_TRUE(fs::equivalent(FileManager::DOCUMENTS(), dir));
    EXPECT_TRUE(fs::equivalent(FileManager::CACHE_DIR(), runtime::platform::cacheDirectory()));
}

TEST_F(FileManagerTest, EveryReadOfTheCacheFolderIsTraced) {
    FileManager::CACHE_DIR();
    FileManager::CACHE_DIR();
    EXPECT_EQ(countLines("Cache Dir!"), 2);
    FileManager::DOCUMENTS();
    EXPECT_EQ(countLines("Cache Dir!"), 2);
}

TEST_F(FileManagerTest, SavedTextReadsBackByteForByte) {
    const std::string text = "{\"coins\":12}\nOlá, mineiro ⛏\r\n";
    FileManager::saveString("delvora.dat", text, FileManager::DOCUMENTS());
    EXPECT_EQ(read(dir / "delvora.dat"), text);
    EXPECT_EQ(FileManager::loadString("delvora.dat", FileManager::DOCUMENTS()), text);
}

TEST_F(FileManagerTest, SavingReplacesTheWholeFile) {
    FileManager::saveString("delvora.dat", std::string(1000, 'a'), dir);
    FileManager::saveString("delvora.dat", "short", dir);
    EXPECT_EQ(FileManager::loadString("delvora.dat", dir), "short");
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileManagerTest, MissingFileGivesNoneAndEmptyFileGivesEmptyText) {
    EXPECT_EQ(FileManager::loadString("delvora.dat", dir), std::nullopt);
    std::ofstream(dir / "empty.dat").close();
    EXPECT_EQ(FileManager::loadString("empty.dat", dir), "");
    FileManager::saveString("saved-empty.dat", "", dir);
    EXPECT_EQ(FileManager::loadString("saved-empty.dat", dir), "");
}

TEST_F(FileManagerTest, AFolderIsNotReadAsAFile) {
    fs::create_directory(dir / "delvora.dat");
    EXPECT_EQ(FileManager::loadString("delvora.dat", dir), std::nullopt);
}

TEST_F(FileManagerTest, FailedWritesReachTheCaller) {
    EXPECT_THROW(FileManager::saveString("delvora.dat", "x", dir / "missing"), zelk::Error);
    // A folder in the file's place cannot be replaced; it stays and no temporary file is left.
    fs::create_directory(dir / "delvora.dat");
    try {
        FileManager::saveString("delvora.dat", "x", dir);
        FAIL() << "wrote over a folder";
    } catch (const zelk::Error& e) {
        EXPECT_EQ(e.code(), FileManager::ERROR_WRITE);
    }
    EXPECT_TRUE(fs::is_directory(dir / "delvora.dat"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileManagerTest, NamesMustStayInsideTheFolder) {
    fs::path inner = dir / "inner";
    fs::create_directory(inner);
    std::ofstream(dir / "outside.dat") << "secret";
    for (const char* name : {"../outside.dat", "", "a/../../outside.dat"}) {
        EXPECT_THROW(FileManager::saveString(name, "x", inner), zelk::Error) << name;
        EXPECT_EQ(FileManager::loadString(name, inner), std::nullopt) << name;
    }
    std::string absolute = (dir / "outside.dat").string();
    EXPECT_THROW(FileManager::saveString(absolute, "x", inner), zelk::Error);
    EXPECT_EQ(FileManager::loadString(absolute, inner), std::nullopt);
    EXPECT_EQ(read(dir / "outside.dat"), "secret");
}

TEST_F(FileManagerTest, PlatformFoldersAreTakenOnFirstUse) {
    fs::path first = FileManager::DOCUMENTS();
    fs::path other = dir / "other";
    fs::create_directory(other);
    runtime::platform::configure(
        {.appDir = dir.string(), .dataDir = other.string(), .deviceId = "test-device"});
    EXPECT_EQ(FileManager::DOCUMENTS(), first);
}

TEST_F(AndroidFileManagerTest, FoldersAreTheGamesOwnFolder) {
    EXPECT_EQ(FileManager::DOCUMENTS(), dir / "app");
    FileManager::androidFolder = "delvora";
    EXPECT_EQ(FileManager::DOCUMENTS(), dir / "delvora");
    EXPECT_EQ(FileManager::CACHE_DIR(), dir / "delvora");
    EXPECT_EQ(countLines("Cache Dir!"), 1);
}

TEST_F(AndroidFileManagerTest, EveryFolderIsRedirectedAndMadeWhenMissing) {
    FileManager::androidFolder = "delvora";
    fs::path elsewhere = dir / "elsewhere";
    FileManager::saveString("delvora.dat", "progress", elsewhere);
    EXPECT_EQ(read(dir / "delvora" / "delvora.dat"), "progress");
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_EQ(FileManager::loadString("delvora.dat", "/nowhere/at/all"), "progress");
}

TEST_F(AndroidFileManagerTest, ChangingTheFolderAppliesToTheNextOperation) {
    FileManager::saveString("delvora.dat", "old", FileManager::DOCUMENTS());
    FileManager::androidFolder = "delvora";
    EXPECT_EQ(FileManager::loadString("delvora.dat", FileManager::DOCUMENTS()), std::nullopt);
    EXPECT_EQ(read(dir / "app" / "delvora.dat"), "old");
}

}  // namespace
