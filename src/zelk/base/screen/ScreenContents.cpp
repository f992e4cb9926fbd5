#include "zelk/base/screen/ScreenContents.h"

#include <string>

#include "runtime/TextField.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"

namespace zelk {

namespace {

// One object as a player sees it; null for objects that say nothing (plain containers, art).
nlohmann::json describe(const runtime::DisplayObject& node, bool shown) {
    nlohmann::json j;
    if (auto* label = dynamic_cast<const BitmapText*>(&node)) {
        j["kind"] = "BitmapText";
        j["text"] = label->text();
        j["htmlText"] = label->htmlText();
    } else if (auto* field = dynamic_cast<const runtime::TextField*>(&node)) {
        j["kind"] = "TextField";
        j["text"] = field->text();
    } else if (auto* button = dynamic_cast<const MovieButton*>(&node)) {
        j["kind"] = "MovieButton";
        j["state"] = button->status();
        j["enabled"] = button->enabled();
        j["title"] = button->title();
    } else if (auto* box = dynamic_cast<const CheckBox*>(&node)) {
        j["kind"] = "CheckBox";
        j["state"] = box->currentLabel();
        j["selected"] = box->selected();
        j["enabled"] = box->enabled();
    } else if (auto* clip = dynamic_cast<const runtime::MovieClip*>(&node); clip && clip->totalFrames() > 1) {
        j["kind"] = "MovieClip";
        j["frame"] = clip->currentFrame();
        std::string l = clip->currentLabel();
        j["label"] = l.empty() ? nlohmann::json(nullptr) : nlohmann::json(l);
        j["playing"] = clip->isPlaying();
    } else {
        return nullptr;
    }
    // Shown: this object and every one above it up to the screen are visible.
    j["visible"] = shown;
    return j;
}

void walk(const runtime::DisplayObject& node, const std::string& path, bool shown, nlohmann::json& into) {
    auto* container = dynamic_cast<const runtime::DisplayObjectContainer*>(&node);
    if (!container) return;
    for (auto& child : container->children()) {
        if (child->name().empty()) continue;
        std::string childPath = path.empty() ? child->name() : path + "/" + child->name();
        bool childShown = shown && child->visible();
        auto j = describe(*child, childShown);
        // The first of several children with one name wins, as in the driver's paths.
        if (!j.is_null() && !into.contains(childPath)) into[childPath] = std::move(j);
        // A label's own field and a button's art are read through the label and the button.
        if (dynamic_cast<const BitmapText*>(child.get())) continue;
        walk(*child, childPath, childShown, into);
    }
}

}  // namespace

nlohmann::json dumpScreenContents() {
    nlohmann::json all = nlohmann::json::object();
    for (auto& group : ScreenBase::groups()) {
        auto& screen = group->currentScreen;
        if (!screen) {
            all[group->name] = nullptr;
            continue;
        }
        nlohmann::json objects = nlohmann::json::object();
        walk(*screen, "", screen->visible(), objects);
        all[group->name] = {
            {"linkage", screen->linkage}, {"state", screen->stateName()}, {"objects", objects}};
    }
    return all;
}

}  // namespace zelk
