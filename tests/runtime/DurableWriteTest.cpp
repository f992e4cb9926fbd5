// The durable replacement of a file on the desktop, watched call by call: a power cut is no fault a test can
// make, but the order of the calls is what decides what a cut leaves, so the test records it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/System.h"
#include "runtime/backend/desktop/FileOps.h"

namespace fs = std::filesystem;
using runtime::system::desktop::FileOps;
using runtime::system::desktop::fileOps;
using ::testing::ElementsAre;

namespace {

// Every call replaceFile makes, as "fsync delvora.dat.tmp", with the real call made underneath; a call
// named in `failing` fails instead (EIO) without being made.
struct Recorder {
    static inline std::vector<std::string> calls;
    static inline std::map<int, std::string> names;  // open descriptors and what they are
    static inline std::string failing;

    static std::string nameOf(const char* path) {
        std::string name = fs::path(path).filename().string();
        return name.empty() || name == "." ? "folder" : name;
    }
    static bool fails(const std::string& call) {
        if (call != failing) return false;
        errno = EIO;
        return true;
    }
    static int open(const char* path, int flags, int mode) {
        std::string call = "open " + ((flags & O_DIRECTORY) ? std::string("folder") : nameOf(path));
        calls.push_back(call);
        if (fails(call)) return -1;
        int fd = ::open(path, flags, mode);
        names[fd] = (flags & O_DIRECTORY) ? "folder" : nameOf(path);
        return fd;
    }
    static long write(int fd, const void* data, std::size_t size) {
        std::string call = "write " + names[fd];
        // Several writes of one file are one step here.
        if (calls.empty() || calls.back() != call) calls.push_back(call);
        if (fails(call)) return -1;
        return long(::write(fd, data, size));
    }
    static int fsync(int fd) {
        std::string call = "fsync " + names[fd];
        calls.push_back(call);
        if (fails(call)) return -1;
        return ::fsync(fd);
    }
    static int close(int fd) {
        calls.push_back("close " + names[fd]);
        return ::close(fd);
    }
    static int rename(const char* from, const char* to) {
        std::string call = "rename " + nameOf(from) + " " + nameOf(to);
        calls.push_back(call);
        if (fails(call)) return -1;
        return ::rename(from, to);
    }
};

class DurableWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("delvora_durable_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        saved = fileOps();
        fileOps() =
            FileOps{Recorder::open, Recorder::write, Recorder::fsync, Recorder::close, Recorder::rename};
        Recorder::calls.clear();
        Recorder::names.clear();
        Recorder::failing.clear();
    }
    void TearDown() override {
        fileOps() = saved;
        fs::remove_all(dir);
    }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
    FileOps saved{};
};

TEST_F(DurableWrite, TheNewFileReachesTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    fs::path target = dir / "delvora.dat";
    std::ofstream(target) << "old save";
    ASSERT_FALSE(runtime::system::replaceFile(target, "new save"));
    // A cut before the rename finds the old file whole; after the rename, the new one is on the disk
    // already; once the folder is flushed, the new name is too.
    EXPECT_THAT(Recorder::calls,
                ElementsAre("open delvora.dat.tmp", "write delvora.dat.tmp", "fsync delvora.dat.tmp",
                            "close delvora.dat.tmp", "rename delvora.dat.tmp delvora.dat", "open folder",
                            "fsync folder", "close folder"));
    EXPECT_EQ(read(target), "new save");
    EXPECT_FALSE(fs::exists(dir / "delvora.dat.tmp"));
}

TEST_F(DurableWrite, AStepThatFailsLeavesTheOldFileWholeAndNoTemporaryFile) {
    struct Case {
        const char* failing;
        std::string what;  // what the failure says it was doing
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"open delvora.dat.tmp", "cannot open", {"open delvora.dat.tmp"}},
        {"write delvora.dat.tmp",
         "cannot write",
         {"open delvora.dat.tmp", "write delvora.dat.tmp", "close delvora.dat.tmp"}},
        // The bytes never reached the disk: no rename may make them the save.
        {"fsync delvora.dat.tmp",
         "cannot flush",
         {"open delvora.dat.tmp", "write delvora.dat.tmp", "fsync delvora.dat.tmp", "close delvora.dat.tmp"}},
        {"rename delvora.dat.tmp delvora.dat",
         "cannot replace",
         {"open delvora.dat.tmp", "write delvora.dat.tmp", "fsync delvora.dat.tmp", "close delvora.dat.tmp",
          "rename delvora.dat.tmp delvora.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        fs::path target = dir / "delvora.dat";
        std::ofstream(target) << "old save";
        Recorder::calls.clear();
        Recorder::failing = c.failing;
        auto failure = runtime::system::replaceFile(target, "new save");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->what.rfind(c.what, 0), 0u) << failure->what;
        EXPECT_EQ(failure->reason, std::strerror(EIO));
        EXPECT_EQ(Recorder::calls, c.calls);
        EXPECT_EQ(read(target), "old save");
        EXPECT_FALSE(fs::exists(dir / "delvora.dat.tmp"));
    }
    // A folder that refuses to be flushed (some file systems do) does not undo a save that is in place.
    Recorder::failing = "fsync folder";
    EXPECT_FALSE(runtime::system::replaceFile(dir / "delvora.dat", "new save"));
    EXPECT_EQ(read(dir / "delvora.dat"), "new save");
}

}  // namespace
