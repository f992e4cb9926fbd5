#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "support/FakeGameScreen.h"
#include "utils/info/Stores.h"
#include "zelk/xml/XMLObject.h"

namespace rules {

// Hands the rules the draws a case needs, in order; `then` is what every later draw gives. A draw
// beyond the queue without a `then` fails the test, so a case also checks how many draws the rule makes.
class ScriptedDraws {
  public:
    ScriptedDraws() {
        runtime::setRandomSource([this] { return next(); });
    }
    ~ScriptedDraws() { runtime::setRandomSource(nullptr); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    void queue(std::initializer_list<double> values) { queue_.insert(queue_.end(), values); }
    void then(double value) { then_ = value; }
    std::size_t left() const { return queue_.size(); }
    int used = 0;

  private:
    double next() {
        ++used;
        if (!queue_.empty()) {
            double v = queue_.front();
            queue_.pop_front();
            return v;
        }
        if (then_) return *then_;
        ADD_FAILURE() << "draw " << used << " was not scripted";
        return 0;
    }
    std::deque<double> queue_;
    std::optional<double> then_;
};

inline std::string sourcePath(const std::string& rel) {
    return std::string(DELVORA_SOURCE_DIR) + "/" + rel;
}

// The shipped data files that the rules read, in the data tree.
inline void loadShippedData() {
    for (const char* file : {"data/upgrades.xml", "data/language.xml", "data/rocks.xml"}) {
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_file(sourcePath(file).c_str())) << file;
        zelk::XMLObject::parser(doc);
    }
    zelk::XMLObject::setDeviceId("rules-device");
}

// A language message by name, as the log or an alert gets it.
inline std::string message(const char* name) {
    std::string text =
        zelk::XMLObject::getXMLByName("language")->document_element().child("messages").child_value(name);
    EXPECT_FALSE(text.empty()) << "no message " << name;
    return text;
}

// The names of one kind of pickaxe in the language file.
inline std::vector<std::string> pickaxeNames(const char* kind) {
    std::vector<std::string> names;
    auto list = zelk::XMLObject::getXMLByName("language")->document_element().child("pickaxes").child(kind);
    for (auto n : list.children("name")) names.push_back(n.child_value());
    return names;
}

// A fresh game with the shipped data, a game screen that records what it is told, and saves kept in a
// folder of the tests' own.
class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder a process: the file layer may keep the folder it first saw for the whole run.
        documents = std::filesystem::temp_directory_path() / ("delvora_rules_" + std::to_string(::getpid()));
        std::filesystem::remove_all(documents);
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = documents.string();
        o.deviceId = "rules-device";
        runtime::platform::configure(o);
        // The world's game session starts a new game with empty stores; the data goes into its tree.
        world = std::make_unique<FakeGameWorld>();
        loadShippedData();
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(documents);
    }

    bool saveFileExists() const {
        return std::filesystem::exists(runtime::platform::documentsDirectory() +
                                       utils::info::GameData::FILENAME);
    }
    FakeGameScreen& screen() { return *world->screen; }

    std::filesystem::path documents;
    std::unique_ptr<FakeGameWorld> world;
    ScriptedDraws draws;
};

}  // namespace rules
