/*
 * Loads asset packages, folders with a library.xml and art, through the package queue into a class
 * space, and checks what can be created afterwards. The fixture writes a real package to a temp
 * folder. Library reads pass through the scripted source, which falls back to disk for any path
 * without a script, so a test can replace library.xml and leave the art alone. As loading happens
 * only when rt.advance is called, the fixture subscribes its log to the queue first and tests
 * compare the order of events afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ScriptedFileSource.h"
#include "core/loader/FileLoaderItem.h"
#include "core/loader/LoaderItem.h"
#include "events/LoaderEvent.h"
#include "runtime/Console.h"
#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Runtime.h"
#include "session/GameSession.h"

namespace fs = std::filesystem;

namespace {

using core::loader::LoaderItem;
using events::LoaderEvent;
using testing_support::ScriptedFileSource;
using Strings = std::vector<std::string>;

const char* LIBRARY = R"(<library>
  <class linkage="fixture.Gem_" frames="2">
    <label name="shine" frame="2"/>
    <bitmap name="art" src="art/gem.svg"/>
  </class>
</library>)";

// A small package folder in a fresh temp directory: library.xml with one class and its art.
class LoaderItemTest : public ::testing::Test {
  protected:
    // Its own loader queues.
    session::GameSession gameSession;

    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
        std::random_device seed;
        // Two random numbers in the folder name keep test processes that run at the same time out
        // of each other's files, since TearDown deletes the whole tree.
        root = fs::temp_directory_path() /
               ("delvora-packages-" + std::to_string(seed()) + std::to_string(seed()));
        package = (root / "assets" / "gems").string();
        fs::create_directories(fs::path(package) / "art");
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before anything loads it.
        std::ofstream(fs::path(package) / "library.xml") << LIBRARY;
        std::ofstream(fs::path(package) / "art" / "gem.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
        source = testing_support::installScriptedSource();
        subscriptions +=
            LoaderItem::addEventListener("complete", [this](runtime::Event&) { log.push_back("complete"); });
        subscriptions += LoaderItem::addEventListener(
            LoaderEvent::LOAD_LIST_COMPLETE, [this](runtime::Event&) { log.push_back("listComplete"); });
        subscriptions +=
            LoaderItem::addEventListener(LoaderEvent::LOAD_LIST_PROGRESS, [this](runtime::Event& e) {
                // Cast to int because std::to_string on a double would write "100.000000".
                log.push_back("progress " + std::to_string(static_cast<int>(e.as<LoaderEvent>()->percent)));
            });
        subscriptions += LoaderItem::addEventListener(
            LoaderEvent::LOAD_LIST_ERROR,
            [this](runtime::Event& e) { log.push_back("error " + e.as<LoaderEvent>()->url); });
    }
    // The error_code overload keeps a failed clean-up from throwing and failing a test that has
    // already passed.
    void TearDown() override {
        runtime::setFileSource(nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    runtime::Runtime rt{runtime::Runtime::Options{}};
    fs::path root;
    std::string package;
    std::shared_ptr<ScriptedFileSource> source;
    // A class space of the test's own, so that loaded classes can be told apart from those in
    // ClassSpace::main().
    runtime::ClassSpace space;
    Strings log;
    runtime::Subscriptions subscriptions;
};

TEST_F(LoaderItemTest, ALoadedPackageMakesItsClassesCreatableThroughTheClassSpace) {
    EXPECT_FALSE(space.has("fixture.Gem_"));
    auto items = LoaderItem::loadList({package}, space, "main");
    ASSERT_EQ(items.size(), 1u);
    // The item is counted as outstanding at once, but its classes appear only after the clock has
    // moved.
    EXPECT_EQ(LoaderItem::itemsToLoad, 1);
    // Nothing arrives inside loadList.
    EXPECT_FALSE(space.has("fixture.Gem_"));
    rt.advance(1);

    auto item = items.front();
    EXPECT_TRUE(item->arrived());
    EXPECT_EQ(item->percent, 100);
    EXPECT_EQ(item->group, "main");
    EXPECT_EQ(item->classSpace, &space);
    ASSERT_TRUE(item->content);
    // The space holds the very package object the item holds as content, not a second one built
    // from the same folder.
    EXPECT_EQ(space.packages(), std::vector<runtime::AssetPackagePtr>{item->content});
    auto gem = space.create("fixture.Gem_");
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->totalFrames(), 2);
    EXPECT_TRUE(gem->getChildByName("art"));
    EXPECT_EQ(log, (Strings{"progress 100", "complete", "listComplete"}));
    // The library is read through the file source, with nothing put in front of the folder.
    EXPECT_EQ(source->reads, Strings{package + "/library.xml"});
    // Classes go only into the space given to loadList; the main space does not learn of them.
    EXPECT_FALSE(runtime::ClassSpace::main().has("fixture.Gem_"));
}

TEST_F(LoaderItemTest, TheFileQueuesBasePathIsNotPutInFrontOfPackages) {
    core::loader::FileLoaderItem::basepath = "elsewhere/";
    // The folder is given with a trailing slash, yet the request has just one slash before
    // library.xml. The item keeps the URL as it was given, so lookups must use the slash too.
    auto item = LoaderItem::load(package + "/", space, "main");
    rt.advance(1);
    EXPECT_TRUE(item->arrived());
    EXPECT_EQ(source->reads, Strings{package + "/library.xml"});
    EXPECT_EQ(LoaderItem::getDataByURL(package + "/", "main"), item);
    EXPECT_EQ(LoaderItem::getDataByURL(package + "/", ""), nullptr);
    EXPECT_EQ(LoaderItem::getDataByGroup("main"), std::vector<LoaderItem::Ptr>{item});
}

TEST_F(LoaderItemTest, ALibraryThatCannotBeBuiltIsAFailedAttemptAndIsRequestedAgain) {
    const std::string library = package + "/library.xml";
    // The first answer is XML that is never closed and the second is well-formed but has a class
    // without a linkage. Both reads succeed, so the failure comes from building the library and
    // must still lead to a retry.
    source->script(library, {ScriptedFileSource::ok("<library><class linkage=\"x\">"),
                             ScriptedFileSource::ok("<library><class frames=\"1\"/></library>"),
                             ScriptedFileSource::ok(LIBRARY)});
    auto item = LoaderItem::loadList({package}, space, "main").front();
    rt.advance(10000);

    EXPECT_TRUE(item->arrived());
    EXPECT_EQ(item->loadCount, 3u);
    EXPECT_TRUE(space.has("fixture.Gem_"));
    // The two failed attempts left no half-built package in the space.
    EXPECT_EQ(space.packages().size(), 1u);
    std::vector<std::string> errors;
    for (const auto& line : runtime::console::lines()) {
        if (line.rfind("LoaderError: ", 0) == 0) errors.push_back(line);
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("library.xml"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("without linkage"), std::string::npos) << errors[1];
    // Every attempt's bytes reported their progress before they were found unusable.
    EXPECT_EQ(log, (Strings{"progress 100", "progress 100", "progress 100", "complete", "listComplete"}));
}

TEST_F(LoaderItemTest, AMissingPackageIsGivenUpOnItsOwnQueue) {
    // This folder is never created and has no script, so each read goes to disk and fails there.
    std::string missing = (root / "assets" / "nothing").string();
    std::vector<std::string> fileQueue;
    auto fileErrors = core::loader::FileLoaderItem::addEventListener(
        LoaderEvent::LOAD_LIST_ERROR, [&](runtime::Event&) { fileQueue.push_back("error"); });
    auto item = LoaderItem::loadList({missing}, space, "main").front();
    rt.advance(60000);

    EXPECT_TRUE(item->gaveUp());
    EXPECT_EQ(source->readsOf(missing + "/library.xml"), 5);
    // No progress entry comes before the error, because no attempt delivered any bytes.
    EXPECT_EQ(log, Strings{"error " + missing});
    // The two queues have separate listeners: a lost package must not look like a lost data file.
    EXPECT_TRUE(fileQueue.empty());
    ASSERT_FALSE(runtime::console::lines().empty());
    // Only the start of the line is compared, as the reason after it comes from the disk read.
    EXPECT_EQ(runtime::console::lines().back().rfind(
                  "LoaderError: giving up on " + missing + " after 5 attempts: ", 0),
              0u);
}

}  // namespace
