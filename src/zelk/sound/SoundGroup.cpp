#include "zelk/sound/SoundGroup.h"

namespace zelk {

namespace {
std::vector<std::shared_ptr<SoundGroup>>& registry() {
    static std::vector<std::shared_ptr<SoundGroup>> groups;
    return groups;
}
}  // namespace

std::shared_ptr<SoundGroup> SoundGroup::getGroup(const std::string& name) {
    for (auto& g : registry())
        if (g->name == name) return g;
    return nullptr;
}

std::shared_ptr<SoundGroup> SoundGroup::addGroup(const std::string& name) {
    if (auto g = getGroup(name)) return g;
    registry().push_back(std::make_shared<SoundGroup>(name));
    return registry().back();
}

const std::vector<std::shared_ptr<SoundGroup>>& SoundGroup::groups() {
    return registry();
}

void SoundGroup::swapContents(Contents& other) {
    registry().swap(other);
}

void SoundGroup::reset() {
    for (auto& g : registry())
        if (g->currentSound) g->currentSound->kill();
    registry().clear();
}

SoundItemPtr SoundGroup::startItem() {
    if (currentSound) currentSound->stop();
    return std::make_shared<SoundItem>(shared_from_this());
}

SoundItemPtr SoundGroup::playURL(const std::string& path, bool immediate, bool loop,
                                 std::optional<double> fadeSeconds) {
    SoundItemPtr item = startItem();
    if (fadeSeconds) item->stopVolumeTweenTime = fadeSeconds;
    item->playURL(path, immediate, loop);
    currentSound = item;
    return item;
}

SoundItemPtr SoundGroup::playSound(const runtime::SoundPtr& sound, bool immediate, bool loop) {
    SoundItemPtr item = startItem();
    item->playSound(sound, immediate, loop);
    currentSound = item;
    return item;
}

void SoundGroup::pause() {
    if (currentSound) currentSound->pause();
}

void SoundGroup::resume() {
    if (currentSound) currentSound->resume();
}

void SoundGroup::setVolume(double v) {
    volume_ = v;
    if (currentSound) currentSound->setVolume(currentSound->volume());
}

}  // namespace zelk
