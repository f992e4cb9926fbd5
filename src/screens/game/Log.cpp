/*
 * Keeps the log as one markup string. addLog splits that string back into messages, puts the new
 * one in front and hands the joined result to show, which stores it and writes it to the label.
 * Each message also sets the ten-second clear timer anew.
 */
#include "screens/game/Log.h"

#include <vector>

#include "runtime/Library.h"
#include "runtime/Runtime.h"

namespace screens::game {

Log::Log() {
    // The clear timer serves the log on the stage only: a log taken away does not wake up 10 s later.
    removed_ = addEventListener(runtime::EventType::REMOVED_FROM_STAGE,
                                [this](runtime::Event&) { clearTimer_.cancel(); });
}

Log::~Log() = default;

void Log::childrenBuilt() {
    runtime::MovieClip::childrenBuilt();
    show("");
}

void Log::addLog(const std::string& message) {
    std::vector<std::string> pieces;
    const std::string sep = SEPARATOR;
    std::size_t from = 0;
    while (true) {
        std::size_t at = text_.find(sep, from);
        pieces.push_back(text_.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + sep.size();
    }
    // With A, B, C and D shown and E arriving, the loop takes A, B and C, and D drops out. The
    // empty piece after the last separator is skipped.
    std::string next = message + sep;
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i)
        if (!pieces[i].empty()) next += pieces[i] + sep;
    show(next);

    clearTimer_ = runtime::Runtime::instance().clock().setTimeout(CLEAR_DELAY_MS, [this] { show(""); });
}

void Log::show(const std::string& markup) {
    text_ = markup;
    if (auto label = getChild<zelk::BitmapText>("txtLog")) label->setHtmlText(markup);
}

}  // namespace screens::game
