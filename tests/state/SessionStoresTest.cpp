#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/loader/FileLoaderItem.h"
#include "core/loader/LoaderItem.h"
#include "runtime/Event.h"
#include "runtime/Sprite.h"
#include "screens/utils/ScreenData.h"
#include "session/GameSession.h"
#include "utils/info/AppData.h"
#include "utils/info/FileData.h"
#include "utils/info/PopupData.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/sound/SoundGroup.h"
#include "zelk/xml/XMLObject.h"

namespace {

using core::loader::FileLoaderItem;
using core::loader::LoaderItem;
using screens::utils::ScreenData;
using utils::info::AppData;
using utils::info::FileData;
using utils::info::PopupData;
using zelk::ScreenBase;
using zelk::SoundGroup;
using zelk::XMLObject;

// Fills every store a session owns with things named after `who`: a data file, the configuration's
// records, a screen group, a listener of the screens' class events, a sound group, the loader queues'
// counters and the data files' base path.
struct Filled {
    std::string who;
    std::shared_ptr<runtime::Sprite> layer = std::make_shared<runtime::Sprite>();
    runtime::Subscription classListener;

    Filled(std::string name, std::vector<std::string>& heard) : who(std::move(name)) {
        auto doc = std::make_shared<pugi::xml_document>();
        std::string data = "<" + who + "><name>" + who + "</name></" + who + ">";
        EXPECT_TRUE(doc->load_string(data.c_str()));
        XMLObject::parser(doc);
        XMLObject::setDeviceId(who + "-device");
        pugi::xml_document config;
        std::string text = "<config><files><data id=\"1\" name=\"" + who + "\" file=\"data/" + who +
                           ".xml\"/></files><screens><data linkage=\"" + who + "Screen\" package=\"" + who +
                           ".pkg\"/></screens><popups><data package=\"" + who +
                           "Popup.pkg\"/></popups></config>";
        EXPECT_TRUE(config.load_string(text.c_str()));
        AppData::setData(config);
        ScreenData::loaderInfo = who + "/";
        PopupData::loaderInfo = who + "/popups/";
        ScreenBase::addGroup(who + "Group", layer);
        classListener = ScreenBase::addClassEventListener(
            "ping", [&heard, who = who](runtime::Event&) { heard.push_back(who + " heard ping"); });
        SoundGroup::addGroup(who + "Sounds");
        LoaderItem::itemsToLoad = static_cast<int>(who.size());
        FileLoaderItem::itemsLoaded = static_cast<int>(who.size()) + 1;
        FileLoaderItem::basepath = who + "/base/";
    }

    // Everything the live stores hold, in one line a failure prints readably.
    static std::string seen() {
        std::string line = "tree:" + XMLObject::get("deviceId").toString();
        for (const auto& doc : XMLObject::FILES())
            line += " doc:" + std::string(doc->document_element().name());
        for (const auto& f : AppData::files()) line += " file:" + f->name;
        for (const auto& f : FileData::list()) line += " fileRecord:" + f->file;
        for (const auto& s : AppData::screens()) line += " screen:" + s->linkage;
        for (const auto& s : ScreenData::list()) line += " screenRecord:" + s->package;
        for (const auto& p : AppData::popups()) line += " popup:" + p->package;
        for (const auto& p : PopupData::list()) line += " popupRecord:" + p->package;
        line += " screenInfo:" + ScreenData::loaderInfo + " popupInfo:" + PopupData::loaderInfo;
        for (const auto& g : ScreenBase::groups()) line += " group:" + g->name;
        for (const auto& g : SoundGroup::groups()) line += " sounds:" + g->name;
        line += " packagesToLoad:" + std::to_string(LoaderItem::itemsToLoad);
        line += " filesLoaded:" + std::to_string(FileLoaderItem::itemsLoaded);
        line += " basepath:" + FileLoaderItem::basepath;
        return line;
    }
};

// Tells the live class dispatcher of the screens.
void ping() {
    runtime::Event event("ping");
    ScreenBase::classDispatcher().dispatchEvent(event);
}

// Two sessions in one process each have their own data tree, configuration, screen groups (with their
// class dispatcher), sound groups and loader queues: a new session starts them empty, the other's stay
// untouched while it is away and come back when it is current again or when the newer one ends.
TEST(SessionStores, TwoSessionsInOneProcessNeverSeeEachOthersStores) {
    std::vector<std::string> heard;
    const std::string empty = Filled::seen();
    {
        session::GameSession first;
        EXPECT_EQ(Filled::seen(), empty);
        Filled a("first", heard);
        const std::string firstSees = Filled::seen();
        for (const char* part :
             {"tree:first-device", "doc:first", "fileRecord:data/first.xml", "screen:firstScreen",
              "popupRecord:firstPopup.pkg", "group:firstGroup", "sounds:firstSounds", "packagesToLoad:5",
              "filesLoaded:6", "basepath:first/base/"})
            EXPECT_NE(firstSees.find(part), std::string::npos) << part << " in " << firstSees;

        session::GameSession second;
        EXPECT_EQ(Filled::seen(), empty) << "a new session starts with empty stores";
        EXPECT_EQ(ScreenBase::getGroup("firstGroup"), nullptr);
        EXPECT_EQ(SoundGroup::getGroup("firstSounds"), nullptr);
        EXPECT_EQ(XMLObject::getXMLByName("first"), nullptr);
        ping();
        EXPECT_TRUE(heard.empty()) << "the first session's class listener heard the second's screens";
        Filled b("second", heard);
        const std::string secondSees = Filled::seen();
        EXPECT_EQ(secondSees.find("first"), std::string::npos) << secondSees;

        first.activate();
        EXPECT_EQ(Filled::seen(), firstSees);
        EXPECT_EQ(XMLObject::get("first.name").toString(), "first");
        ping();
        EXPECT_EQ(heard, std::vector<std::string>{"first heard ping"});

        second.activate();
        EXPECT_EQ(Filled::seen(), secondSees);
        heard.clear();
        ping();
        EXPECT_EQ(heard, std::vector<std::string>{"second heard ping"});
    }
    // Both gone: the stores from before any session are back, as they were.
    EXPECT_EQ(session::GameSession::current(), nullptr);
    EXPECT_EQ(Filled::seen(), empty);
}

// A session made inside another gives the outer one its stores back, as they were, when it ends.
TEST(SessionStores, TheOuterSessionsStoresComeBackWhenTheInnerEnds) {
    std::vector<std::string> heard;
    session::GameSession outer;
    Filled a("outer", heard);
    const std::string outerSees = Filled::seen();
    {
        session::GameSession inner;
        Filled b("inner", heard);
        EXPECT_EQ(Filled::seen().find("outer"), std::string::npos) << Filled::seen();
    }
    EXPECT_EQ(Filled::seen(), outerSees);
    ping();
    EXPECT_EQ(heard, std::vector<std::string>{"outer heard ping"});
}

}  // namespace
