#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/RenderContext.h"
#include "runtime/Runtime.h"
#include "runtime/WindowPlace.h"
#include "runtime/backend/Backend.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace runtime {

namespace {
// Whether to draw with SDL's software renderer rather than a GPU's: when SDL_RENDER_DRIVER asks for it,
// or when it names none and the machine has no graphics device to draw with (no DRM render node), where
// GL would be a software rasteriser of its own: slower than ours and several times its memory.
bool preferSoftwareRenderer() {
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && *asked)
        return SDL_strcasecmp(asked, "software") == 0;
#ifdef __EMSCRIPTEN__
    // In a browser the picture is drawn as without a GPU, and its changed regions go straight into the
    // canvas's 2D context at the canvas's own size (see presentRegion): a moving sparkle costs its few
    // pixels, where WebGL would draw and composite the whole canvas every frame. The /dev below is the
    // page's own file system.
    return true;
#else
    // A system without /dev (not a Linux one): SDL's own choice.
    std::error_code ec;
    if (!std::filesystem::is_directory("/dev", ec)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#endif
}

#ifdef __EMSCRIPTEN__
// clang-format off
// The canvas's size in its own pixels: the page's CSS size times the screen's pixel ratio. SDL's software
// window on the web is the CSS size, which would draw a 3x phone's picture into a third of its canvas.
EM_JS(void, canvasPixelSize, (int* w, int* h), {
    var c = Module.canvas;
    HEAP32[w >> 2] = c ? c.width : 0;
    HEAP32[h >> 2] = c ? c.height : 0;
});

// Copies one rectangle of the picture (`height` RGBA rows, `pitch` bytes apart, a multiple of 4) into the
// canvas: the rows it spans are seen in place in the program's memory, and the browser copies the
// rectangle. A browser short of memory may drop the canvas's pixels and give it back blank: the whole
// picture (the last one put, which the buffer still holds) goes in again then.
EM_JS(void, presentRegion, (const unsigned char* pixels, int pitch, int height, int x, int y, int w, int h), {
    var c = Module.canvas;
    if (!c || w <= 0 || h <= 0) return;
    function put(x, y, w, h) {
        var g = Module.delvoraContext, p = Module.delvoraPicture;
        if (!g || (g.isContextLost && g.isContextLost())) return;
        var rows = new Uint8ClampedArray(HEAPU8.buffer, p.pixels + y * p.pitch, h * p.pitch);
        g.putImageData(new ImageData(rows, p.pitch / 4, h), 0, y, x, 0, w, h);
    }
    if (Module.delvoraContextOf !== c) {
        Module.delvoraContext = c.getContext("2d", {alpha: false});
        Module.delvoraContextOf = c;
        c.addEventListener("contextrestored", function () {
            var p = Module.delvoraPicture;
            if (p && c.width === p.pitch / 4 && c.height === p.height) put(0, 0, c.width, c.height);
        });
    }
    Module.delvoraPicture = {pixels: pixels, pitch: pitch, height: height};
    put(x, y, w, h);
});
// clang-format on
#endif

bool isSet(const char* variable) {
    const char* v = SDL_getenv(variable);
    return v && *v;
}

// SDL falls back to a video driver without a screen when no display answers; a window there is never
// seen, so a run that did not ask for such a driver (SDL_VIDEODRIVER) stops and says why.
std::string noDisplayMessage() {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return "cannot open a window: no display (DISPLAY/WAYLAND_DISPLAY is not set); use --headless for a "
               "run without a window";
    return std::string("cannot open a window: no display answers (DISPLAY=") +
           (isSet("DISPLAY") ? SDL_getenv("DISPLAY") : "") +
           ", WAYLAND_DISPLAY=" + (isSet("WAYLAND_DISPLAY") ? SDL_getenv("WAYLAND_DISPLAY") : "") +
           "); use --headless for a run without a window";
}

// X11 and Wayland desktops name their display in the environment; elsewhere (a browser, a phone) SDL's
// own driver is the display.
#if (defined(__linux__) || defined(__FreeBSD__)) && !defined(__ANDROID__)
constexpr bool kDisplayFromEnvironment = true;
#else
constexpr bool kDisplayFromEnvironment = false;
#endif

void openVideo() {
    bool named = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
    // Nothing to ask: SDL's probing would only print its own complaints first.
    if (kDisplayFromEnvironment && !named) throw std::runtime_error(noDisplayMessage());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    bool unseen = driver == "dummy" || driver == "offscreen" || driver == "evdev";
    if (kDisplayFromEnvironment && unseen && !isSet("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(noDisplayMessage());
    }
}

// The SDL key names the game knows by its own (lower-case) names; letters and digits are themselves.
std::string keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_AC_BACK:
            return "back";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_SPACE:
            return "space";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    for (auto& c : name) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

class WindowBackend : public Backend {
  public:
    WindowBackend(int w, int h, bool vsync) {
        openVideo();
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // A stage bigger than the screen (an emulated tablet, say) is shown scaled down to fit.
        SDL_Rect usable{0, 0, w, h};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (w > usable.w || h > usable.h))
            viewScale_ = std::min(double(usable.w) / w, double(usable.h) / h) * 0.95;
        // Hidden until its place is known (rememberPlace) or its first frame, so it never jumps.
        window_ = SDL_CreateWindow("Delvora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   int(std::lround(w * viewScale_)), int(std::lround(h * viewScale_)),
                                   SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        setWindowIcon();
        if (preferSoftwareRenderer()) {
            // The window's own buffer, sent to the display as it is (no GL texture in between).
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // Without a GPU the picture is drawn as headless runs draw it, into a buffer of our own in
        // memory (no texture copies of the art), and only its changed regions go to the window's
        // surface and the screen. A GPU renderer draws into a stage texture that keeps its pixels,
        // updated where the frame changed and shown whole.
        wantsTexture_ = !software_ && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        if (!software_ && !wantsTexture_)
            console::write(std::string("window: the ") + (info.name ? info.name : "?") +
                           " renderer cannot draw into textures: every frame is drawn whole");
        ctx_ = std::make_unique<RenderContext>(renderer_);
        hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    ~WindowBackend() override {
        if (!placeFile_.empty()) {
            keepWindowedPlace();
            WindowPlace place = place_;
            place.fullscreen = fullscreen_;
            if (!place.save(placeFile_))
                console::write("window: cannot keep the window's place in " + placeFile_, log::Level::Warning,
                               log::Category::Window);
        }
        ctx_.reset();
        dropBuffer();
        if (stageTexture_) SDL_DestroyTexture(stageTexture_);
        if (hand_) SDL_FreeCursor(hand_);
        if (arrow_) SDL_FreeCursor(arrow_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The picture's size in device pixels.
    void outputSize(int& ow, int& oh) const {
#ifdef __EMSCRIPTEN__
        if (software_) return canvasPixelSize(&ow, &oh);
#endif
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    }

    // Where the stage goes in the window: one uniform scale in device pixels per stage point (the
    // window's fit times the high-DPI factor), centred, with the rest of the window as bars. The art is
    // drawn at this scale, so it stays crisp however the window is sized.
    Matrix fit(const Stage& stage) const {
        int ow = 0, oh = 0;
        outputSize(ow, oh);
        if (stage.stageWidth() <= 0 || stage.stageHeight() <= 0 || ow <= 0 || oh <= 0) return Matrix{};
        double s = std::min(double(ow) / stage.stageWidth(), double(oh) / stage.stageHeight());
        // Whole device pixels for the offset, so edges land on pixel boundaries.
        double ox = std::floor((ow - stage.stageWidth() * s) / 2);
        double oy = std::floor((oh - stage.stageHeight() * s) / 2);
        return Matrix{s, 0, 0, s, ox, oy};
    }

    void rememberPlace(const std::string& file) override {
        placeFile_ = file;
        std::vector<Rectangle> displays;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0)
                displays.push_back({double(r.x), double(r.y), double(r.w), double(r.h)});
        }
        keepWindowedPlace();
        if (auto saved = WindowPlace::load(file)) {
            place_ = saved->fitted(displays);
            SDL_SetWindowSize(window_, place_.width, place_.height);
            if (place_.x && place_.y)
                SDL_SetWindowPosition(window_, *place_.x, *place_.y);
            else
                SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        showOnce();
        if (place_.fullscreen) setFullscreen(true);
    }

    void setFullscreen(bool on) override {
        if (on == fullscreen_) return;
        if (on) keepWindowedPlace();
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            console::write(std::string("window: cannot switch full screen: ") + SDL_GetError(),
                           log::Level::Warning, log::Category::Window);
            return;
        }
        fullscreen_ = on;
    }

    void present(Stage& stage) override {
        showOnce();
        Matrix m = fit(stage);
        stage.setPixelDensity(m.a);
        // The bars beside the stage show the stage's plane too, so the game can draw into them.
        int ow = 0, oh = 0;
        outputSize(ow, oh);
        if (m.a > 0 && ow > 0 && oh > 0) stage.setVisibleArea({-m.tx / m.a, -m.ty / m.a, ow / m.a, oh / m.a});
        draw(stage, m);
        show();
    }

    ImagePtr snapshot(Stage& stage) override {
        Matrix m = fit(stage);
        draw(stage, m);
        int ow = 0, oh = 0;
        outputSize(ow, oh);
        if (buffer_) {
            show();
            return Image::fromSurface(SDL_ConvertSurfaceFormat(buffer_, SDL_PIXELFORMAT_RGBA32, 0));
        }
        auto img = Image::create(ow, oh);
        if (img) {
            SDL_Surface* surf = img->surface();
            // The stage texture holds the picture; the window's own buffer holds it without one.
            if (stageTexture_) SDL_SetRenderTarget(renderer_, stageTexture_);
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surf->pixels, surf->pitch);
            if (stageTexture_) SDL_SetRenderTarget(renderer_, nullptr);
            img->markChanged();
        }
        show();
        return img;
    }

    void redrawAll() override {
        ctx_->invalidateAll();
        exposed_ = true;
    }
    void setShowRedraws(bool on) override {
        showRedraws_ = on;
        ctx_->setShowRedraws(on);
    }

    bool wantsRedraw() const override {
        return ctx_->wantsCrispFrame();
    }

    std::string clipboardText() override {
        if (!SDL_HasClipboardText()) return clipboard_;
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    void setClipboardText(const std::string& text) override {
        clipboard_ = text;
        SDL_SetClipboardText(text.c_str());
    }

    void setHandCursor(bool on) override {
        if (on != handShown_) {
            handShown_ = on;
            SDL_SetCursor(on ? hand_ : arrow_);
        }
    }

    void pumpEvents(Runtime& rt, double timeoutMs) override {
        showOnce();
        SDL_Event ev;
        int wait = timeoutMs <= 0 ? 0 : int(std::ceil(timeoutMs));
        bool got = wait > 0 ? SDL_WaitEventTimeout(&ev, wait) : SDL_PollEvent(&ev);
        while (got) {
            handle(rt, ev);
            got = SDL_PollEvent(&ev);
        }
        setHandCursor(rt.input().wantsHandCursor());
    }

  private:
    // Brings the picture up to date where the tree changed: in the stage texture, or straight in the
    // window's surface with a software renderer.
    void draw(Stage& stage, const Matrix& m) {
        int ow = 0, oh = 0;
        outputSize(ow, oh);
        if (software_ && ow > 0 && oh > 0) {
            if (!buffer_ || buffer_->w != ow || buffer_->h != oh) {
                dropBuffer();
                buffer_ = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
                bufferRenderer_ = buffer_ ? SDL_CreateSoftwareRenderer(buffer_) : nullptr;
                if (!bufferRenderer_) {
                    console::write(std::string("window: no picture buffer (") + SDL_GetError() +
                                   "): the window's own renderer draws");
                    dropBuffer();
                    software_ = false;
                    ctx_ = std::make_unique<RenderContext>(renderer_);
                } else {
                    ctx_ = std::make_unique<RenderContext>(bufferRenderer_);
                    ctx_->setSoftwareTarget(buffer_);
                }
                ctx_->setShowRedraws(showRedraws_);
                exposed_ = true;
            }
            if (buffer_) {
                ctx_->renderFrame(stage, m);
                SDL_RenderFlush(bufferRenderer_);
                drawn_ = true;
                return;
            }
        }
        if (!software_ && ow > 0 && oh > 0 && wantsTexture_) {
            int tw = 0, th = 0;
            if (stageTexture_) SDL_QueryTexture(stageTexture_, nullptr, nullptr, &tw, &th);
            if (!stageTexture_ || tw != ow || th != oh) {
                if (stageTexture_) SDL_DestroyTexture(stageTexture_);
                stageTexture_ =
                    SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
                if (!stageTexture_) {
                    console::write(std::string("window: no stage texture (") + SDL_GetError() +
                                   "): every frame is drawn whole");
                    wantsTexture_ = false;
                }
                ctx_->invalidateAll();
            }
        }
        if (stageTexture_) {
            SDL_SetRenderTarget(renderer_, stageTexture_);
            ctx_->renderFrame(stage, m);
            SDL_SetRenderTarget(renderer_, nullptr);
        } else {
            // No buffer that keeps its pixels (a renderer without target textures): draw it all.
            if (!software_) ctx_->invalidateAll();
            ctx_->renderFrame(stage, m);
        }
        drawn_ = true;
    }

    // Shows what draw() left: nothing when nothing changed and the window was not uncovered.
    void show() {
        if (!drawn_) return;
        drawn_ = false;
        bool changed = exposed_ || ctx_->redrewAll() || !ctx_->redrawnRegions().empty();
        if (!changed) return;
        if (buffer_) {
#ifdef __EMSCRIPTEN__
            auto* pixels = static_cast<unsigned char*>(buffer_->pixels);
            if (exposed_ || ctx_->redrewAll())
                presentRegion(pixels, buffer_->pitch, buffer_->h, 0, 0, buffer_->w, buffer_->h);
            else
                for (auto& r : ctx_->redrawnRegions())
                    presentRegion(pixels, buffer_->pitch, buffer_->h, r.x, r.y, r.w, r.h);
            exposed_ = false;
            return;
#endif
            // Only the regions that changed go to the window's surface and on to the screen.
            SDL_Surface* window = SDL_GetWindowSurface(window_);
            if (!window) return;
            SDL_SetSurfaceBlendMode(buffer_, SDL_BLENDMODE_NONE);
            std::vector<SDL_Rect> rects;
            if (exposed_ || ctx_->redrewAll() || window->w != buffer_->w || window->h != buffer_->h)
                rects.push_back({0, 0, buffer_->w, buffer_->h});
            else
                for (auto& r : ctx_->redrawnRegions()) rects.push_back({r.x, r.y, r.w, r.h});
            for (SDL_Rect r : rects) {
                SDL_Rect to = r;
                SDL_BlitSurface(buffer_, &r, window, &to);
            }
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
        } else if (stageTexture_) {
            SDL_SetTextureBlendMode(stageTexture_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, stageTexture_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
        } else {
            SDL_RenderPresent(renderer_);
        }
        exposed_ = false;
    }

    void dropBuffer() {
        if (bufferRenderer_) {
            ctx_.reset();  // its textures belong to the buffer's renderer
            SDL_DestroyRenderer(bufferRenderer_);
        }
        if (buffer_) SDL_FreeSurface(buffer_);
        bufferRenderer_ = nullptr;
        buffer_ = nullptr;
    }

    void showOnce() {
        if (shown_) return;
        shown_ = true;
        SDL_ShowWindow(window_);
    }

    // The windowed size and place, as the next run should open it (full screen keeps the last one).
    void keepWindowedPlace() {
        if (SDL_GetWindowFlags(window_) &
            (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
            return;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        place_.width = w;
        place_.height = h;
        place_.x = x;
        place_.y = y;
    }

    // Keep-awake holds while the game is played; in the background the screen saver may come again.
    void allowScreenSaver(bool allow) {
        if (!platform::keepAwake()) return;
        if (allow)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

    // The application icon of the main package; a missing icon leaves the system's own.
    void setWindowIcon() {
        std::string path = platform::applicationDirectory() + "assets/main/ui/icon_app.png";
        if (SDL_Surface* icon = IMG_Load(path.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }

    // Window coordinates (points) to stage points, through the letterbox fit of present().
    void toStage(Runtime& rt, double wx, double wy, double& sx, double& sy) {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        outputSize(ow, oh);
        Matrix m = fit(rt.stage());
        double px = ww > 0 ? wx * ow / ww : wx;
        double py = wh > 0 ? wy * oh / wh : wy;
        double s = m.a > 0 ? m.a : 1;
        sx = (px - m.tx) / s;
        sy = (py - m.ty) / s;
    }

    void handle(Runtime& rt, const SDL_Event& ev) {
        double x = 0, y = 0;
        switch (ev.type) {
            case SDL_QUIT:
                // Closing counts as leaving the foreground first, so the game saves.
                if (active_) rt.deactivate();
                active_ = false;
                rt.requestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    // A game in the background is silent: its sounds wait where they are.
                    rt.audio().pauseOutput();
                    allowScreenSaver(true);
                    if (active_) rt.deactivate();
                    active_ = false;
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    rt.audio().resumeOutput();
                    allowScreenSaver(false);
                    if (!active_) rt.activate();
                    active_ = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Uncovered or resized: the window shows the whole picture again, drawn whole
                    // after a resize.
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ctx_->invalidateAll();
                    exposed_ = true;
                    rt.stage().invalidate();
                }
                if (ev.window.event == SDL_WINDOWEVENT_MOVED ||
                    ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    keepWindowedPlace();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The stage texture's pixels are gone.
                ctx_->invalidateAll();
                exposed_ = true;
                rt.stage().invalidate();
                break;
            case SDL_KEYDOWN: {
                SDL_Keymod mod = SDL_Keymod(ev.key.keysym.mod);
                rt.keyDown({keyName(ev.key.keysym.sym), (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0,
                            (mod & KMOD_SHIFT) != 0, ev.key.repeat != 0});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                toStage(rt, ev.button.x, ev.button.y, x, y);
                // Keep the pointer while pressed, so a release outside the window still reaches the stage.
                SDL_CaptureMouse(SDL_TRUE);
                rt.input().pointerDown(x, y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                toStage(rt, ev.button.x, ev.button.y, x, y);
                SDL_CaptureMouse(SDL_FALSE);
                rt.input().pointerUp(x, y);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                toStage(rt, ev.motion.x, ev.motion.y, x, y);
                rt.input().pointerMove(x, y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Single touch points: the first finger down drives the pointer until it lifts.
                if (ev.type == SDL_FINGERDOWN && finger_ < 0) finger_ = ev.tfinger.fingerId;
                if (ev.tfinger.fingerId != finger_) break;
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                toStage(rt, ev.tfinger.x * ww, ev.tfinger.y * wh, x, y);
                if (ev.type == SDL_FINGERDOWN)
                    rt.input().pointerDown(x, y);
                else if (ev.type == SDL_FINGERUP) {
                    rt.input().pointerUp(x, y);
                    finger_ = -1;
                } else
                    rt.input().pointerMove(x, y);
                break;
            }
            default:
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* stageTexture_ = nullptr;
    SDL_Surface* buffer_ = nullptr;  // the picture, without a GPU
    SDL_Renderer* bufferRenderer_ = nullptr;
    bool showRedraws_ = false;
    bool software_ = false;
    bool wantsTexture_ = true;
    bool drawn_ = false;
    bool exposed_ = true;
    std::unique_ptr<RenderContext> ctx_;
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    bool handShown_ = false;
    bool active_ = true;
    SDL_FingerID finger_ = -1;
    double viewScale_ = 1.0;
    bool shown_ = false;
    std::string placeFile_;
    WindowPlace place_;
};
}  // namespace

std::unique_ptr<Backend> Backend::createWindow(int width, int height, bool vsync) {
    return std::make_unique<WindowBackend>(width, height, vsync);
}

}  // namespace runtime
