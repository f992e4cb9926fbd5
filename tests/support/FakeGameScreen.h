#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/RuleEvents.h"
#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "screens/game/RockItem.h"
#include "session/GameSession.h"
#include "utils/info/LanguageData.h"
#include "zelk/base/screen/ScreenBase.h"

// A game screen of the tests' own: while on the stage it records every rule event it hears, in order, as
// one word each ("updateStatus", "foundDiamond", "generatePickaxeSuccess 3 7", ...), named after what the
// game screen does with it; a rock's tap places its burst, as the game screen's does.
class FakeGameScreen : public zelk::ScreenBase {
  public:
    static constexpr const char* LINKAGE = "tests.FakeGameScreen_";

    FakeGameScreen() : hit(std::make_shared<runtime::MovieClip>(5)) {
        hit->setName("hitAnimation");
        lifecycle +=
            addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { listen(); });
        lifecycle += addEventListener(runtime::EventType::REMOVED_FROM_STAGE,
                                      [this](runtime::Event&) { heard.clear(); });
    }

    void listen() {
        heard.clear();
        auto& events = rules::events();
        heard += events.listen<rules::CoinsChanged>([this](auto&) { calls.push_back("updateStatus"); });
        heard += events.listen<rules::DiamondsChanged>([this](auto&) { calls.push_back("updateStatus"); });
        heard += events.listen<rules::DiamondFound>([this](auto&) { calls.push_back("foundDiamond"); });
        heard += events.listen<rules::TapCounted>(
            [this](rules::TapCounted& e) { calls.push_back(e.hit == 1 ? "onRockTap" : "tapUpdate"); });
        heard += events.listen<rules::RockDestroyed>([this](auto&) { calls.push_back("onDestroyRock"); });
        heard += events.listen<rules::CraftDone>([this](rules::CraftDone& e) {
            calls.push_back(std::string(e.better ? "generatePickaxeSuccess " : "generatePickaxeFail ") +
                            number(e.oldPower) + " " + number(e.newPower));
        });
        heard += events.listen<rules::RuleNotice>([this](rules::RuleNotice& e) {
            calls.push_back("addLog");
            logs.push_back(utils::info::LanguageData::message(e.message.c_str()));
        });
        heard += events.listen<rules::UpgradeBought>([this](auto&) { calls.push_back("updateInfoMenu"); });
        // A rock's taps bubble up to the stage when the rock is not inside this screen.
        if (auto* stage = this->stage())
            heard += stage->addEventListener(screens::game::RockItem::TAPPED, [this](runtime::Event& e) {
                if (auto* tapped = e.as<screens::game::RockTapEvent>())
                    screens::game::RockItem::placeBurst(*hit, tapped->stagePosition);
            });
    }

    // How many recorded calls are exactly `call`.
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<std::string> logs;
    std::shared_ptr<runtime::MovieClip> hit;
    runtime::Subscriptions lifecycle;
    runtime::Subscriptions heard;

  private:
    static std::string number(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

// Everything a rule test needs around the rules: a headless runtime, a game session, the groups "main"
// and "screens" on the stage, a fake game screen shown (and fully faded in) in "screens", and a recorder
// of the sound groups the game sounds play.
struct FakeGameWorld {
    // First in, last out: the session outlives the runtime and everything on its stage.
    session::GameSession gameSession;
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
        gameSession.sounds().setPlayer([this](const std::string& group) { sounds.push_back(group); });
    }
    ~FakeGameWorld() { zelk::ScreenBase::reset(); }
    FakeGameWorld(const FakeGameWorld&) = delete;
    FakeGameWorld& operator=(const FakeGameWorld&) = delete;
};
