#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "screens/game/GameScreenCalls.h"
#include "screens/game/ScreenGame.h"
#include "zelk/base/screen/ScreenBase.h"

// A game screen of the tests' own: it records every call the rules make on the game screen, in order, as
// one word each ("updateStatus", "foundDiamond", "generatePickaxeSuccess 3 7", ...).
class FakeGameScreen : public zelk::ScreenBase, public screens::game::GameScreenCalls {
  public:
    static constexpr const char* LINKAGE = "tests.FakeGameScreen_";

    FakeGameScreen() : hit(std::make_shared<runtime::MovieClip>(5)) { hit->setName("hitAnimation"); }

    void updateStatus() override { calls.push_back("updateStatus"); }
    void foundDiamond() override { calls.push_back("foundDiamond"); }
    void onRockTap() override { calls.push_back("onRockTap"); }
    void tapUpdate() override { calls.push_back("tapUpdate"); }
    void onDestroyRock() override { calls.push_back("onDestroyRock"); }
    void generatePickaxeSuccess(double oldPower, double newPower) override {
        calls.push_back("generatePickaxeSuccess " + number(oldPower) + " " + number(newPower));
    }
    void generatePickaxeFail(double oldPower, double newPower) override {
        calls.push_back("generatePickaxeFail " + number(oldPower) + " " + number(newPower));
    }
    void addLog(const std::string& text) override {
        calls.push_back("addLog");
        logs.push_back(text);
    }
    std::shared_ptr<runtime::MovieClip> hitAnimation() override { return hit; }
    void updateInfoMenu() override { calls.push_back("updateInfoMenu"); }

    // How many recorded calls are exactly `call`.
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<std::string> logs;
    std::shared_ptr<runtime::MovieClip> hit;

  private:
    static std::string number(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

// Everything a rule test needs around the rules: a headless runtime, the groups "main" and "screens" on
// the stage, a fake game screen shown (and fully faded in) in "screens", and a recorder of the sound
// groups played through the game screen's class-level operations.
struct FakeGameWorld {
    runtime::Runtime rt{runtime::Runtime::Options{}};
    std::shared_ptr<runtime::Sprite> mainContent = std::make_shared<runtime::Sprite>();
    std::shared_ptr<runtime::Sprite> screenContent = std::make_shared<runtime::Sprite>();
    std::shared_ptr<FakeGameScreen> screen;
    std::vector<std::string> sounds;

    FakeGameWorld() {
        rt.stage().addChild(mainContent);
        mainContent->addChild(screenContent);
        zelk::ScreenBase::addGroup("main", mainContent);
        zelk::ScreenBase::addGroup("screens", screenContent);
        runtime::ClassSpace::main().registerLinkage(FakeGameScreen::LINKAGE,
                                                    [] { return std::make_shared<FakeGameScreen>(); });
        screen = std::dynamic_pointer_cast<FakeGameScreen>(
            zelk::ScreenBase::showScreenByLinkage(FakeGameScreen::LINKAGE, "screens"));
        rt.advance(600);  // past the fade-in, so the screen takes input
        screens::game::ScreenGame::setSoundPlayer(
            [this](const std::string& group) { sounds.push_back(group); });
    }
    ~FakeGameWorld() {
        screens::game::ScreenGame::setSoundPlayer(nullptr);
        zelk::ScreenBase::reset();
    }
    FakeGameWorld(const FakeGameWorld&) = delete;
    FakeGameWorld& operator=(const FakeGameWorld&) = delete;
};
