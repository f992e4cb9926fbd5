#pragma once
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "zelk/display/BitmapText.h"

namespace screens::game {

// The game screen's message log: the newest message on top and at most three older ones below it; it
// empties itself 10 s after the last message.
class Log : public runtime::MovieClip {
  public:
    static constexpr const char* CODE_CLASS = "screens.game.Log";
    // Messages are joined by this; a message must not contain it.
    static constexpr const char* SEPARATOR = "<br></br>";
    static constexpr double CLEAR_DELAY_MS = 10000;

    Log();
    ~Log() override;

    // Puts the rich-text message on top; older ones beyond three are dropped.
    void addLog(const std::string& message);
    // The rich text the log set last ("" when empty).
    const std::string& text() const { return text_; }

    void childrenBuilt() override;

  private:
    void show(const std::string& markup);

    std::string text_;
    runtime::TimerHandle clearTimer_;
    runtime::Subscription removed_;
};

}  // namespace screens::game
