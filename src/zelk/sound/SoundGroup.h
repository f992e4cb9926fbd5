#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Audio.h"
#include "zelk/sound/SoundItem.h"

namespace zelk {

// A named volume group that plays one sound at a time: starting a sound stops the one it played before.
// Every group is kept in one process-wide registry, in the order of creation, for the whole run.
class SoundGroup : public std::enable_shared_from_this<SoundGroup> {
  public:
    static constexpr const char* DEFAULT = "default";

    // The first group named exactly `name`; null when there is none (nothing is created).
    static std::shared_ptr<SoundGroup> getGroup(const std::string& name);
    // The group named `name`, created with volume 1 when there is none.
    static std::shared_ptr<SoundGroup> addGroup(const std::string& name);
    // Every group, in the order of creation.
    static const std::vector<std::shared_ptr<SoundGroup>>& groups();
    // Forgets every group; tests only, since a run keeps its groups to the end.
    static void reset();
    // Every group of one game session; a session keeps its own here while another's are the live ones.
    using Contents = std::vector<std::shared_ptr<SoundGroup>>;
    // Trades the live groups for `other`.
    static void swapContents(Contents& other);

    explicit SoundGroup(std::string groupName) : name(std::move(groupName)) {}

    // `fadeSeconds`, when given, is the new item's own fade time (SoundItem::stopVolumeTweenTime).
    SoundItemPtr playURL(const std::string& path, bool immediate = false, bool loop = false,
                         std::optional<double> fadeSeconds = std::nullopt);
    SoundItemPtr playSound(const runtime::SoundPtr& sound, bool immediate = false, bool loop = false);
    void pause();
    void resume();

    double volume() const { return volume_; }
    // Stores the level and fades the current sound to its own volume × the new level.
    void setVolume(double v);

    const std::string name;
    // The item started last; it stays set after that item has been stopped and released.
    SoundItemPtr currentSound;

  private:
    SoundItemPtr startItem();
    double volume_ = 1;
};

using SoundGroupPtr = std::shared_ptr<SoundGroup>;

}  // namespace zelk
