#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Input.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/base/screen/events/ScreenEvent.h"

// A screen of the tests: a 100 x 100 button at its top left that counts its clicks, and a note of how many
// screens its container held when it entered the display.
class TestPanel : public zelk::ScreenBase {
  public:
    explicit TestPanel(int frames = 1)
        : ScreenBase(frames), button(runtime::make<runtime::Sprite>("button")) {
        button->graphics().beginFill(0x3366cc);
        button->graphics().drawRect(0, 0, 100, 100);
        addChild(button);
        subs +=
            button->addEventListener(runtime::PointerEventType::CLICK, [this](runtime::Event&) { ++clicks; });
        subs += addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) {
            ++setUps;
            siblingsOnEntry = parent() ? parent()->numChildren() : 0;
            if (onSetUp) onSetUp(*this);
        });
    }

    std::shared_ptr<runtime::Sprite> button;
    int clicks = 0;
    int setUps = 0;
    int siblingsOnEntry = 0;
    // The screen's own set-up, run before the framework's.
    std::function<void(TestPanel&)> onSetUp;
    runtime::Subscriptions subs;
};

// A runtime with two layers on the stage, "screens" and "popups" groups on them, and the panel linkages
// "A", "B" and "C". Every screen event of every screen is logged as "<linkage>:<type>".
class ScreenFixture : public ::testing::Test {
  protected:
    runtime::Runtime rt{runtime::Runtime::Options{}};
    std::shared_ptr<runtime::Sprite> screensLayer = runtime::make<runtime::Sprite>("screensLayer");
    std::shared_ptr<runtime::Sprite> popupsLayer = runtime::make<runtime::Sprite>("popupsLayer");
    std::vector<std::string> log;
    runtime::Subscriptions logSubs;

    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
        zelk::ScreenBase::reset();
        runtime::ClassSpace::main().clear();
        rt.stage().addChild(screensLayer);
        rt.stage().addChild(popupsLayer);
        for (const char* name : {"A", "B", "C"}) registerPanel(name);
        zelk::ScreenBase::addGroup("screens", screensLayer);
        zelk::ScreenBase::addGroup("popups", popupsLayer);
        using zelk::ScreenEvent;
        for (const char* type : {ScreenEvent::SHOW_MOTION_INIT, ScreenEvent::IN_TRANSITION_COMPLETE,
                                 ScreenEvent::SHOW_MOTION_FINISH, ScreenEvent::HIDE_MOTION_INIT,
                                 ScreenEvent::OUT_TRANSITION_COMPLETE, ScreenEvent::HIDE_MOTION_FINISH})
            logSubs += zelk::ScreenBase::addClassEventListener(type, [this](runtime::Event& e) {
                log.push_back(e.as<zelk::ScreenEvent>()->data->linkage + ":" + e.type());
            });
    }

    void TearDown() override {
        logSubs.clear();
        zelk::ScreenBase::reset();
        runtime::ClassSpace::main().clear();
    }

    static void registerPanel(const std::string& linkage, std::function<void(TestPanel&)> configure = {}) {
        runtime::ClassSpace::main().registerLinkage(linkage, [configure] {
            auto panel = std::make_shared<TestPanel>();
            if (configure) configure(*panel);
            return panel;
        });
    }

    static std::shared_ptr<TestPanel> show(const std::string& linkage, const std::string& group = "screens") {
        return std::static_pointer_cast<TestPanel>(zelk::ScreenBase::showScreenByLinkage(linkage, group));
    }

    // Taps the centre of the screen's button as a finger would: whatever is on top there gets it.
    void tapButton(const TestPanel& panel) {
        auto b = panel.button->getBounds(nullptr);
        rt.input().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt.input().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }

    bool inLayer(const runtime::Sprite& layer, const TestPanel& panel) const {
        return layer.contains(&panel);
    }

    // Position of the first log entry equal to `entry`; the log's size when there is none.
    std::size_t at(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    }
    int countOf(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
};
