#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/Platform.h"

namespace fs = std::filesystem;
using namespace runtime::platform;

namespace {
fs::path freshDir(const std::string& tag) {
    auto d = fs::temp_directory_path() / ("delvora_platform_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(Platform, DeviceIdIsStableAndCanBeOverridden) {
    Options o;
    o.dataDir = freshDir("a").string();
    configure(o);
    std::string first = deviceId();
    EXPECT_EQ(first.size(), 32u);
    // Derived from the machine: another documents folder gives the same id. Without a machine id it is
    // made up once and kept with the player's files, so the same folder gives it back.
    auto hasLine = [](const char* path) {
        std::ifstream in(path);
        std::string line;
        return std::getline(in, line) && !line.empty();
    };
    bool machineId = hasLine("/etc/machine-id") || hasLine("/var/lib/dbus/machine-id");
    if (machineId) o.dataDir = freshDir("b").string();
    configure(o);
    EXPECT_EQ(deviceId(), first);
    o.deviceId = "given-id";
    configure(o);
    EXPECT_EQ(deviceId(), "given-id");
}

TEST(Platform, DataDirHoldsDocumentsAndCache) {
    Options o;
    o.dataDir = (freshDir("c") / "nested" / "save").string();
    configure(o);
    EXPECT_EQ(documentsDirectory(), o.dataDir + "/");
    EXPECT_EQ(cacheDirectory(), o.dataDir + "/");
    EXPECT_TRUE(fs::is_directory(o.dataDir));
}

TEST(Platform, ApplicationFolderIsFoundFromTheBuildFolderOrGiven) {
    // A program three levels below the folder with data/config.xml finds it.
    auto root = freshDir("app");
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "config.xml") << "<config/>";
    fs::create_directories(root / "build" / "release" / "bin");
    EXPECT_EQ(findApplicationDirectory((root / "build" / "release" / "bin").string()),
              fs::weakly_canonical(root).string() + "/");
    Options o;
    o.appDir = "/opt/somewhere";
    o.dataDir = freshDir("d").string();
    configure(o);
    EXPECT_EQ(applicationDirectory(), "/opt/somewhere/");
}

TEST(Platform, DevicesAndTheirManufacturerTexts) {
    Device d;
    EXPECT_TRUE(parseDevice("android", d));
    EXPECT_EQ(d, Device::Android);
    EXPECT_FALSE(parseDevice("Android", d));
    Options o;
    o.dataDir = freshDir("e").string();
    o.device = Device::Android;
    configure(o);
    EXPECT_EQ(manufacturer(), MANUFACTURER_ANDROID);
    EXPECT_EQ(programLocation(), "app:/delvora");
}

TEST(Platform, AnInstalledProgramFindsShareDelvoraBesideItsBinFolder) {
    // prefix/bin/delvora with prefix/share/delvora/data/config.xml, as `cmake --install` lays it out; a data
    // folder further up (the source tree, say) never wins over it.
    auto root = freshDir("install");
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "config.xml") << "<config/>";
    auto prefix = root / "stage" / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "delvora" / "data");
    std::ofstream(prefix / "share" / "delvora" / "data" / "config.xml") << "<config/>";
    EXPECT_EQ(findApplicationDirectory((prefix / "bin").string()),
              fs::weakly_canonical(prefix / "share" / "delvora").string() + "/");
}

TEST(Platform, UserFoldersFollowXdgAndIgnoreRelativeValues) {
    struct Case {
        const char* value;  // XDG_CONFIG_HOME, null: unset
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/config", "/home/p", "/xdg/config/delvora/"},
        {nullptr, "/home/p", "/home/p/.config/delvora/"},
        {"relative/config", "/home/p", "/home/p/.config/delvora/"},  // XDG: a relative path counts as unset
        {"", "/home/p", "/home/p/.config/delvora/"},
        {nullptr, nullptr, "/fallback/"},
    };
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const auto& c : cases) {
        if (c.value)
            ::setenv("XDG_CONFIG_HOME", c.value, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        if (c.home)
            ::setenv("HOME", c.home, 1);
        else
            ::unsetenv("HOME");
        EXPECT_EQ(userFolder("XDG_CONFIG_HOME", ".config", "/fallback/"), c.expected)
            << "XDG_CONFIG_HOME=" << (c.value ? c.value : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    // Without --data-dir the save stays in SDL's folder (XDG_DATA_HOME) and the cache goes to the user's.
    auto base = freshDir("xdg");
    ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (base / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", "/xdg/state", 1);
    Options o;
    configure(o);
    EXPECT_EQ(documentsDirectory(), (base / "data" / "Delvora" / "delvora").string() + "/");
    EXPECT_EQ(cacheDirectory(), (base / "cache" / "delvora").string() + "/");
    EXPECT_TRUE(fs::is_directory(cacheDirectory()));
    EXPECT_EQ(stateDirectory(), "/xdg/state/delvora/");
    EXPECT_NE(cacheDirectory(), documentsDirectory());
}
