/*
 * Shows modal dialogs as a stack of records, the last on top, kept in one state for the whole
 * program. build makes a window of veil, panel, texts and buttons; present pushes its record,
 * hands the window to NativeLayer and deactivates the app for the first dialog. A tap and pressTop
 * both end in press, which takes the record off the stack before it runs the callback, sends the
 * closed event and, once the stack is empty, activates the app.
 */
#include "runtime/NativeDialog.h"

#include <algorithm>
#include <memory>

#include "runtime/NativeLayer.h"
#include "runtime/NativeStyle.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace runtime {

namespace {
constexpr double PANEL_W = 520;
// The message gets at most MESSAGE_MAX_H; the panel shrinks to a shorter message, down to one line.
constexpr double MESSAGE_TOP = 82;
constexpr double MESSAGE_MIN_H = 40;
constexpr double MESSAGE_MAX_H = 130;
constexpr double BUTTON_H = 54;
constexpr double BUTTON_GAP = 24;
constexpr double BOTTOM_MARGIN = 26;
constexpr double VEIL_ALPHA = 0.55;

struct Record {
    NativeDialog::Shown shown;
    std::shared_ptr<Sprite> window;
    std::shared_ptr<Sprite> veil;
    std::shared_ptr<Sprite> panel;
    std::function<void(int)> onPressed;
    Subscription resized;
    double height = 0;
};

struct State {
    std::vector<std::shared_ptr<Record>> dialogs;
    EventDispatcher dispatcher;
};
State& state() {
    static State s;
    return s;
}

// Only the panel is scaled and its contents stay in design units, so a resize needs no rebuild. On
// a 1920 x 1200 stage the scale is 2, and a panel 226 high lands at x = (1920 - 1040) / 2 = 440, y
// = (1200 - 452) / 2 = 374.
void layout(Record& r) {
    auto& stage = Runtime::instance().stage();
    nativeStyle::sizeVeil(*r.veil, VEIL_ALPHA);
    double s = nativeStyle::stageScale();
    r.panel->setScale(s);
    r.panel->setPosition((stage.stageWidth() - PANEL_W * s) / 2, (stage.stageHeight() - r.height * s) / 2);
}

void press(const std::shared_ptr<Record>& record, int button);

std::shared_ptr<Record> build(int id, const std::string& title, const std::string& message,
                              std::vector<std::string> buttons, std::function<void(int)> onPressed) {
    auto r = std::make_shared<Record>();
    r->shown = {id, title, message, std::move(buttons)};
    r->onPressed = std::move(onPressed);
    r->window = make<Sprite>("nativeDialog");
    r->veil = nativeStyle::makeVeil(VEIL_ALPHA);
    r->window->addChild(r->veil);
    r->panel = make<Sprite>("panel");
    auto titleField =
        nativeStyle::makeText(title, 22, nativeStyle::GOLD, true, TextAlign::Center, PANEL_W - 60, 34, false);
    titleField->setName("title");
    titleField->setPosition(30, 28);
    auto messageField = nativeStyle::makeText(message, 17, nativeStyle::TEXT, false, TextAlign::Center,
                                              PANEL_W - 70, MESSAGE_MAX_H, true);
    messageField->setName("message");
    messageField->setPosition(35, MESSAGE_TOP);
    double messageH = std::clamp(messageField->textHeight(), MESSAGE_MIN_H, MESSAGE_MAX_H);
    messageField->setHeight(messageH);
    // A text 60 high gives 82 + 60 + 24 + 54 + 26 = 246; the clamp above keeps the panel between
    // 226 and 316.
    r->height = MESSAGE_TOP + messageH + BUTTON_GAP + BUTTON_H + BOTTOM_MARGIN;
    nativeStyle::drawPanel(*r->panel, PANEL_W, r->height);
    r->panel->addChild(titleField);
    r->panel->addChild(messageField);

    // One button centred; two side by side, the first (the main choice) on the right as phones do.
    const auto& labels = r->shown.buttons;
    double bw = labels.size() > 1 ? 190 : 150, bh = BUTTON_H, gap = 24;
    double total = labels.size() * bw + (labels.size() - 1) * gap;
    // The record owns the window, which owns the buttons, so a shared pointer in a button's
    // listener would close a cycle and keep the dialog alive for good.
    std::weak_ptr<Record> weak = r;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        int index = int(i);
        auto button =
            nativeStyle::makeButton("button" + std::to_string(i), labels[i], bw, bh, i > 0, [weak, index] {
                if (auto rec = weak.lock()) press(rec, index);
            });
        // Slots count from the left, so the first label takes the last slot. Two labels give a
        // total of 404 and a left edge of 58: label 1 stands at 58, label 0 at 58 + 214 = 272.
        std::size_t slot = labels.size() - 1 - i;
        button->setPosition((PANEL_W - total) / 2 + slot * (bw + gap), r->height - bh - BOTTOM_MARGIN);
        r->panel->addChild(button);
    }
    r->window->addChild(r->panel);
    layout(*r);
    std::weak_ptr<Record> forResize = r;
    r->resized = Runtime::instance().stage().addEventListener(EventType::RESIZE, [forResize](Event&) {
        if (auto rec = forResize.lock()) layout(*rec);
    });
    return r;
}

void present(std::shared_ptr<Record> record) {
    auto& s = state();
    bool first = s.dialogs.empty();
    s.dialogs.push_back(record);
    NativeLayer::get()->present(record->window);
    // The app loses the foreground to the system's dialog, as on a phone.
    if (first) Runtime::instance().deactivate();
}

void press(const std::shared_ptr<Record>& record, int button) {
    auto& s = state();
    auto it = std::find(s.dialogs.begin(), s.dialogs.end(), record);
    // A record already taken off is ignored, so a second press cannot run the callback or send the
    // event again.
    if (it == s.dialogs.end()) return;
    // Erased before any outside code runs, so the callback and the listeners find the dialog gone
    // and may show another.
    s.dialogs.erase(it);
    record->resized.reset();
    NativeLayer::get()->dismiss(record->window.get());
    if (record->onPressed) record->onPressed(button);
    NativeDialogEvent closed(record->shown.id, button);
    s.dispatcher.dispatchEvent(closed);
    // Tested after the callback and the listeners: if one of them showed a new dialog, the app is
    // not activated here.
    if (s.dialogs.empty() && Runtime::exists()) Runtime::instance().activate();
}
}  // namespace

void NativeDialog::show(int id, const std::string& title, const std::string& message,
                        const std::string& button) {
    present(build(id, title, message, {button.empty() ? std::string("OK") : button}, nullptr));
}

void NativeDialog::showChoice(int id, const std::string& title, const std::string& message,
                              std::vector<std::string> buttons, std::function<void(int)> onPressed) {
    if (buttons.empty()) buttons.push_back("OK");
    present(build(id, title, message, std::move(buttons), std::move(onPressed)));
}

// Also false for an index the top dialog has no button for, and then nothing closes.
bool NativeDialog::pressTop(int button) {
    auto& s = state();
    if (s.dialogs.empty()) return false;
    // A copy of the shared pointer, since press erases the stack's own and goes on using the
    // record.
    auto top = s.dialogs.back();
    if (button < 0 || button >= int(top->shown.buttons.size())) return false;
    press(top, button);
    return true;
}

std::vector<NativeDialog::Shown> NativeDialog::showing() {
    std::vector<Shown> out;
    for (auto& r : state().dialogs) out.push_back(r->shown);
    return out;
}

Subscription NativeDialog::addEventListener(const std::string& type, Listener fn, int priority) {
    return state().dispatcher.addEventListener(type, std::move(fn), priority);
}

std::size_t NativeDialog::listenerCount(const std::string& type) {
    return state().dispatcher.listenerCount(type);
}

nlohmann::json NativeDialog::dumpState() {
    nlohmann::json list = nlohmann::json::array();
    for (auto& r : state().dialogs) {
        nlohmann::json d = {{"id", r->shown.id}, {"title", r->shown.title}, {"message", r->shown.message}};
        // A single button is written as a string under "button", several as an array under
        // "buttons".
        if (r->shown.buttons.size() == 1)
            d["button"] = r->shown.buttons[0];
        else
            d["buttons"] = r->shown.buttons;
        list.push_back(std::move(d));
    }
    return list;
}

}  // namespace runtime
