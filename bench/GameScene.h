// The game screen put up by hand, without the start-up's loader: the data files parsed into the tree, the
// screen classes and the main art package registered, the "main" group with "screens", "popups" and
// "priority" above it on the stage, and the game screen shown in "screens".
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "runtime/Sprite.h"
#include "screens/ScreenClasses.h"
#include "screens/utils/ScreenType.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/xml/XMLObject.h"

namespace bench {

inline void showGameScreen(runtime::Runtime& rt) {
    for (const char* file :
         {"data/config.xml", "data/app.xml", "data/upgrades.xml", "data/language.xml", "data/rocks.xml"}) {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_file((std::string(DELVORA_SOURCE_DIR) + "/" + file).c_str());
        zelk::XMLObject::parser(doc);
    }
    zelk::XMLObject::setDeviceId("bench");
    auto& space = runtime::ClassSpace::main();
    space.clear();
    screens::registerScreenClasses();
    std::string error;
    space.addPackage(runtime::AssetPackage::load(std::string(DELVORA_SOURCE_DIR) + "/assets/main", &error));
    auto content = std::make_shared<runtime::Sprite>();
    rt.stage().addChild(content);
    zelk::ScreenBase::addGroup("main", content);
    for (const char* name : {"screens", "popups", "priority"}) {
        auto layer = std::make_shared<runtime::Sprite>();
        content->addChild(layer);
        zelk::ScreenBase::addGroup(name, layer);
    }
    zelk::ScreenBase::showScreenByLinkage(screens::utils::ScreenType::GAME, "screens");
}

}  // namespace bench
