#pragma once

#include <memory>

#include "runtime/Event.h"
#include "runtime/Sprite.h"

namespace runtime {

// What the platform draws above the app: the video player of the ad network, native dialogs. It sits on
// the stage above everything the game adds and takes every pointer event while it holds anything, the
// way a system window over the app does. It is on the stage only while it holds something.
class NativeLayer : public Sprite {
  public:
    std::string kind() const override { return "NativeLayer"; }

    // The layer of the current runtime's stage (made on first use).
    static std::shared_ptr<NativeLayer> get();

    // Adds a native window on top of the layer's others and puts the layer on the stage.
    void present(const DisplayObjectPtr& window);
    // Takes a window off; the layer leaves the stage with its last one.
    void dismiss(const DisplayObject* window);

  private:
    void raise();
    Subscription stageAdded_;
};

}  // namespace runtime
