#include <gtest/gtest.h>

#include <filesystem>

#include "MainLoader.h"
#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "zelk/base/screen/ScreenBase.h"

// The root object's start-up registers its content as the group every other group lives in.
TEST(MainGroup, StartUpRegistersMainContentAsGroupMain) {
    runtime::console::setEcho(false);
    auto docs = std::filesystem::temp_directory_path() / ("delvora_maingroup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(docs);
    runtime::platform::Options options;
    options.appDir = DELVORA_SOURCE_DIR;
    options.dataDir = docs.string();
    options.deviceId = "test-device";
    runtime::platform::configure(options);
    runtime::Runtime rt{runtime::Runtime::Options{}};
    auto loader = std::make_shared<MainLoader>();
    EXPECT_EQ(zelk::ScreenBase::getGroup("main"), nullptr);
    rt.stage().addChild(loader);
    auto group = zelk::ScreenBase::getGroup("main");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->container(), loader->mainContent);
    EXPECT_EQ(zelk::ScreenBase::getScreen("main"), nullptr);
    loader.reset();
    std::filesystem::remove_all(docs);
}
