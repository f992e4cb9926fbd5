/*
 * Keeps one layer for the current stage that holds the native windows and joins the stage only
 * while it has some. present adds the layer and a listener that keeps it last among the stage's
 * children; dismiss undoes both when the last window goes.
 */
#include "runtime/NativeLayer.h"

#include "runtime/Runtime.h"

namespace runtime {

std::shared_ptr<NativeLayer> NativeLayer::get() {
    static std::shared_ptr<NativeLayer> layer;
    static std::weak_ptr<Stage> stageOfLayer;
    auto stage = Runtime::instance().stagePtr();
    // The weak pointer remembers the stage without keeping it alive; a new stage gets a new, empty
    // layer.
    if (!layer || stageOfLayer.lock() != stage) {
        layer = std::make_shared<NativeLayer>();
        layer->setName("nativeLayer");
        stageOfLayer = stage;
    }
    return layer;
}

void NativeLayer::present(const DisplayObjectPtr& window) {
    auto& stage = Runtime::instance().stage();
    addChild(window);
    if (parent() != &stage) {
        stage.addChild(shared());
        // Whatever the game puts on the stage later goes beneath us, as beneath a system window.
        stageAdded_ = stage.addEventListener(EventType::ADDED, [this](Event& e) {
            // Only an object added directly beside the layer can cover it, so deeper ones are
            // ignored.
            auto* target = dynamic_cast<DisplayObject*>(e.target());
            if (target && target != this && target->parent() == parent()) raise();
        });
    }
    raise();
    Runtime::instance().stage().invalidate();
}

void NativeLayer::dismiss(const DisplayObject* window) {
    if (window && window->parent() == this) removeChild(window);
    if (numChildren() == 0 && parent()) {
        stageAdded_.reset();
        parent()->removeChild(this);
    }
    if (Runtime::exists()) Runtime::instance().stage().invalidate();
}

void NativeLayer::raise() {
    auto* p = parent();
    if (p && p->getChildIndex(this) != p->numChildren() - 1) p->setChildIndex(this, p->numChildren() - 1);
}

}  // namespace runtime
