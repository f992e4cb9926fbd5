// The floor of the process benchmarks: the least an SDL program does to show a frame, with nothing of the
// game in it.
//
//   delvora_bare_frame                    initialise SDL, create the headless backend's software renderer
//                                         on a 960x600 surface, present one frame, end
//   delvora_bare_frame --window SECONDS [WxH]
//                                         open a 960x600 (or W x H) window with the window backend's
//                                         renderer and draw a full-screen texture 60 times a second for
//                                         SECONDS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
constexpr int kWidth = 960;
constexpr int kHeight = 600;

int fail(const char* what) {
    std::fprintf(stderr, "delvora_bare_frame: %s: %s\n", what, SDL_GetError());
    return 1;
}

// What the headless backend does before the game's first frame, and that frame's present.
int oneHeadlessFrame() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return fail("SDL_Init");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail("surface");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) return fail("software renderer");
    SDL_SetRenderDrawColor(renderer, 40, 30, 20, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}

// A loop that draws every frame at 60 a second, as a game that never stops drawing would: the window
// and renderer are made as the window backend makes them, and each frame copies one full-screen texture.
int windowLoop(double seconds, int width, int height) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    SDL_Window* window =
        SDL_CreateWindow("delvora_bare_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) return fail("window");
    // The renderer the window backend picks: SDL's software one on the window's own buffer where the
    // machine has no graphics device (no DRM render node) or SDL_RENDER_DRIVER asks for it.
    SDL_Renderer* renderer = nullptr;
    bool software = false;
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && *asked) {
        software = SDL_strcasecmp(asked, "software") == 0;
    } else {
        std::error_code ec;
        software = std::filesystem::is_directory("/dev", ec);
        for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
            if (entry.path().filename().string().rfind("renderD", 0) == 0) software = false;
    }
    if (software) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return fail("renderer");
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return fail("texture");
    {
        std::string pixels(std::size_t(width) * height * 4, '\0');
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                auto* p = reinterpret_cast<Uint8*>(pixels.data()) + (std::size_t(y) * width + x) * 4;
                p[0] = Uint8(x * 7);
                p[1] = Uint8(y * 5);
                p[2] = Uint8((x ^ y) * 3);
                p[3] = 255;
            }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    }
    const Uint64 start = SDL_GetTicks64();
    const Uint64 end = start + Uint64(seconds * 1000);
    const double period = 1000.0 / 60;
    std::uint64_t frame = 0;
    bool quit = false;
    while (!quit && SDL_GetTicks64() < end) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) quit = true;
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frame;
        // Frame k is due at k/60 s; without vsync (a virtual display has none) the loop sleeps until then.
        double due = double(start) + double(frame) * period;
        double now = double(SDL_GetTicks64());
        if (due > now) SDL_Delay(Uint32(due - now));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::printf("%llu frames\n", static_cast<unsigned long long>(frame));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return oneHeadlessFrame();
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--window") == 0) {
        char* end = nullptr;
        double seconds = std::strtod(argv[2], &end);
        int w = kWidth, h = kHeight;
        bool sized = argc == 3 || (std::sscanf(argv[3], "%dx%d", &w, &h) == 2 && w > 0 && h > 0 &&
                                   w <= 16384 && h <= 16384);
        if (sized && end != argv[2] && *end == '\0' && seconds > 0 && seconds <= 86400)
            return windowLoop(seconds, w, h);
    }
    std::fprintf(stderr, "usage: delvora_bare_frame [--window SECONDS [WxH]]\n");
    return 2;
}
