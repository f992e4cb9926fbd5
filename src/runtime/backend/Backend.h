#pragma once

#include <memory>
#include <string>

#include "runtime/Image.h"

namespace runtime {

class Runtime;
class Stage;

// Where frames go: a window on the desktop, or a surface in memory for headless runs.
class Backend {
  public:
    virtual ~Backend() = default;
    // Draws the stage and shows it.
    virtual void present(Stage& stage) = 0;
    // Draws the stage into a new RGBA image of the stage's size in device pixels.
    virtual ImagePtr snapshot(Stage& stage) = 0;
    // Waits up to `timeoutMs` for input or window events and hands them to the runtime.
    virtual void pumpEvents(Runtime& runtime, double timeoutMs) = 0;
    virtual void setHandCursor(bool) {}
    // Frames are drawn only where they changed; these draw the next one whole, and outline what each
    // frame draws again.
    virtual void redrawAll() {}
    virtual void setShowRedraws(bool) {}
    // Whether the next frame should be drawn even if nothing changed (art shown from a stand-in raster
    // while it moved, now due crisp).
    virtual bool wantsRedraw() const { return false; }
    // Desktop full screen (the stage fitted as in a window); a headless run only keeps the flag.
    virtual bool fullscreen() const { return fullscreen_; }
    virtual void setFullscreen(bool on) { fullscreen_ = on; }
    // A window opens where `file` (runtime/WindowPlace.h) says it was last, and writes its place there when
    // it goes; without a call it opens centred and remembers nothing. Headless backends ignore it.
    virtual void rememberPlace(const std::string& /*file*/) {}

    // The system clipboard's text ("" when it holds none). Without a system clipboard (headless runs)
    // the backend keeps one of its own, which the driver's `clipboard` command fills.
    virtual std::string clipboardText() { return clipboard_; }
    virtual void setClipboardText(const std::string& text) { clipboard_ = text; }

    static std::unique_ptr<Backend> createHeadless(int width, int height);
    static std::unique_ptr<Backend> createWindow(int width, int height, bool vsync);

  protected:
    std::string clipboard_;
    bool fullscreen_ = false;
};

}  // namespace runtime
