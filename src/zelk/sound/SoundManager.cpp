#include "zelk/sound/SoundManager.h"

#include "zelk/utils/Error.h"

namespace zelk {

SoundManager::SoundManager() {
    throw Error("Sound Manager cannot be instancied");
}

SoundItemPtr SoundManager::playURL(const std::string& path, const std::string& groupName, bool immediate,
                                   bool loop, std::optional<double> fadeSeconds) {
    return SoundGroup::addGroup(groupName)->playURL(path, immediate, loop, fadeSeconds);
}

SoundItemPtr SoundManager::playSound(const runtime::SoundPtr& sound, const std::string& groupName,
                                     bool immediate, bool loop) {
    return SoundGroup::addGroup(groupName)->playSound(sound, immediate, loop);
}

SoundGroupPtr SoundManager::addGroup(const std::string& name) {
    return SoundGroup::addGroup(name);
}

SoundGroupPtr SoundManager::addGroup(const std::string& name, double volume) {
    SoundGroupPtr group = SoundGroup::addGroup(name);
    group->setVolume(volume);
    return group;
}

SoundGroupPtr SoundManager::getGroup(const std::string& name) {
    return SoundGroup::getGroup(name);
}

nlohmann::json SoundManager::dumpState() {
    nlohmann::json groups = nlohmann::json::array();
    for (auto& g : SoundGroup::groups()) {
        nlohmann::json current = nullptr;
        if (auto& item = g->currentSound) {
            current = {{"url", item->url},
                       {"volume", item->volume()},
                       {"level", item->channel ? item->channel->level() : 0.0},
                       {"playing", item->channel && item->channel->playing()},
                       {"position", item->channel ? item->channel->position() : 0.0}};
        }
        groups.push_back({{"name", g->name}, {"volume", g->volume()}, {"current", current}});
    }
    // "closed" until the output opens, a moment after the first sound is asked for; "off" without one.
    runtime::Audio* audio = runtime::Audio::current();
    const char* output = audio ? runtime::Audio::stateName(audio->state()) : "off";
    return {{"outputLevel", runtime::Audio::outputLevel()}, {"output", output}, {"groups", groups}};
}

}  // namespace zelk
