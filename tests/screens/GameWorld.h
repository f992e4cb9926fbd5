#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "MainLoader.h"
#include "events/MainEvent.h"
#include "rules/GameData.h"
#include "runtime/Console.h"
#include "runtime/HitSender.h"
#include "runtime/Library.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "screens/ScreenClasses.h"
#include "screens/game/RockItem.h"
#include "screens/game/ScreenGame.h"
#include "session/GameSession.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/base/screen/ScreenContents.h"

// The whole game in this process, as the program starts it: the shipped data and main package, the
// start-up to its end, the main and game screens shown, the analytics tracker sending (its hits are read
// back from the sender; no collector, so nothing leaves). Sound groups played are recorded. `prepare` runs
// before the start-up (set saved fields there, as a save file would).
struct GameWorld {
    session::GameSession gameSession;
    std::filesystem::path docs;
    std::unique_ptr<runtime::Runtime> rt;
    std::shared_ptr<MainLoader> loader;
    std::vector<std::string> sounds;

    template <class Prepare>
    explicit GameWorld(Prepare&& prepare, int width = 960, int height = 600,
                       runtime::platform::Device device = runtime::platform::Device::Desktop) {
        runtime::console::setEcho(false);
        docs = std::filesystem::temp_directory_path() / ("delvora_world_" + std::to_string(::getpid()));
        std::filesystem::remove_all(docs);
        runtime::platform::Options o;
        o.appDir = DELVORA_SOURCE_DIR;
        o.dataDir = docs.string();
        o.deviceId = "world-device";
        o.device = device;
        runtime::platform::configure(o);
        runtime::HitSender::instance().setCollector("");
        runtime::Runtime::Options ro;
        ro.width = width;
        ro.height = height;
        rt = std::make_unique<runtime::Runtime>(ro);
        screens::registerScreenClasses();
        std::string error;
        auto pkg = runtime::AssetPackage::load(std::string(DELVORA_SOURCE_DIR) + "/assets/main", &error);
        if (pkg) runtime::ClassSpace::main().addPackage(pkg);
        gameSession.sounds().setPlayer([this](const std::string& group) { sounds.push_back(group); });
        prepare();
        loader = std::make_shared<MainLoader>(&gameSession);
        rt->stage().addChild(loader);
        for (int i = 0; i < 100 && !loader->finished() && !loader->failed(); ++i) rt->advance(50);
        rt->advance(600);  // past the fade-ins
    }
    GameWorld() : GameWorld([] {}) {}
    ~GameWorld() {
        loader.reset();
        zelk::ScreenBase::reset();
        rt.reset();
        runtime::ClassSpace::main().clear();
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    std::shared_ptr<screens::game::ScreenGame> game() const {
        return std::dynamic_pointer_cast<screens::game::ScreenGame>(zelk::ScreenBase::getScreen("screens"));
    }
    std::shared_ptr<screens::game::RockItem> rock() const {
        return std::dynamic_pointer_cast<screens::game::RockItem>(
            utils::info::GameData::currentRockMovie.lock());
    }
    // What the dump says about one object of a group's current screen ("infoMenu/txtPower").
    nlohmann::json object(const std::string& group, const std::string& path) const {
        auto all = zelk::dumpScreenContents();
        if (all[group].is_null() || !all[group]["objects"].contains(path)) return nullptr;
        return all[group]["objects"][path];
    }
    std::string text(const std::string& path) const {
        auto j = object("screens", path);
        return j.is_null() ? std::string("<none>") : j.value("text", std::string("<no text>"));
    }
    bool shown(const std::string& path) const {
        auto j = object("screens", path);
        return !j.is_null() && j["visible"].get<bool>();
    }
    // The linkage of the group's current screen and its state ("" when none).
    std::string current(const std::string& group) const {
        auto screen = zelk::ScreenBase::getScreen(group);
        return screen ? screen->linkage + " " + screen->stateName() : std::string();
    }
    // Taps the centre of the mining area, as the player does.
    void tapRock() {
        auto area = game()->getChild<runtime::DisplayObject>("gameContent");
        auto b = area->getBounds(nullptr);
        rt->input().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt->input().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    void tapAt(const runtime::DisplayObject& object) {
        auto b = object.getBounds(nullptr);
        rt->input().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt->input().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    // The analytics hits the tracker sent so far, as "category action label", oldest first.
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        auto sent = runtime::HitSender::instance().dumpState();
        for (auto& h : sent["recent"])
            out.push_back(h.value("category", "") + " " + h.value("action", "") + " " + h.value("label", ""));
        return out;
    }
    static int count(const std::string& event) {
        int n = 0;
        for (auto& e : events()) n += e == event;
        return n;
    }
};
