// The floor of the web start-up benchmark: the least an SDL2 WebAssembly page does to show a frame, with
// nothing of the game in it. It opens the canvas as the game's window backend does (same flags, same
// renderer), clears it in the game's backdrop colour, presents, and notes the time in the page
// (window.bareFrameAt, ms since the page's navigation began).
#include <SDL.h>
#include <emscripten.h>

extern "C" void delvora_link_sdl_helpers();  // what SDL's audio and video JavaScript needs, as in the game

int main() {
    delvora_link_sdl_helpers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 600,
                                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 43, 33, 24, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    EM_ASM({ requestAnimationFrame(function() { window.bareFrameAt = performance.now(); }); });
    emscripten_exit_with_live_runtime();
    return 0;
}
