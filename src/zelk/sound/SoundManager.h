#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "runtime/Audio.h"
#include "zelk/sound/SoundGroup.h"
#include "zelk/sound/SoundItem.h"

namespace zelk {

// The game's entry points to sound: play a file or a loaded sound in a named group (created on first use),
// and find or create groups. The global output level (sound on or off) is the platform's:
// runtime::Audio::setOutputLevel.
class SoundManager {
  public:
    // A static class: constructing one is an error, "Sound Manager cannot be instancied".
    SoundManager();

    // `fadeSeconds`: the item's own fade time, in and out (unset: SoundItem's default).
    static SoundItemPtr playURL(const std::string& path, const std::string& groupName = SoundGroup::DEFAULT,
                                bool immediate = false, bool loop = false,
                                std::optional<double> fadeSeconds = std::nullopt);
    static SoundItemPtr playSound(const runtime::SoundPtr& sound,
                                  const std::string& groupName = SoundGroup::DEFAULT, bool immediate = false,
                                  bool loop = false);
    static SoundGroupPtr addGroup(const std::string& name);
    // Finds or creates the group and sets its volume, as the game screen's set-up does for its groups.
    static SoundGroupPtr addGroup(const std::string& name, double volume);
    static SoundGroupPtr getGroup(const std::string& name);

    // The dump's "sound" key: the output level, the output's state and every group with its current sound.
    static nlohmann::json dumpState();
};

}  // namespace zelk
