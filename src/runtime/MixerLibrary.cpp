/*
 * Binds the mixer's functions at run time and offers them as a table of pointers through api().
 * load() must succeed before an entry is called; it works under a mutex and keeps its outcome for
 * later calls. loaded() reads an atomic flag without the lock, and that flag is set after the
 * table is complete, so a thread that sees true also sees the pointers.
 */
#include "runtime/MixerLibrary.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <type_traits>

namespace runtime::mixer {

namespace {
Api calls{};
std::atomic<bool> ready{false};
std::mutex loading;
bool tried = false;
std::string reason;

// Callers hold `loading`, because the string can be replaced.
std::string& name() {
#ifdef DELVORA_MIXER_LIBRARY
    static std::string file = DELVORA_MIXER_LIBRARY;
#else
    static std::string file;
#endif
    return file;
}
}  // namespace

std::string libraryName() {
    std::lock_guard<std::mutex> lock(loading);
    return name();
}

// After a failed load this clears `tried`, so the next load() attempts the new file.
void setLibraryNameForTest(const std::string& file) {
    std::lock_guard<std::mutex> lock(loading);
    name() = file;
    // Before the first load only: a loaded library stays the one in use.
    tried = ready;
}

bool load(std::string& error) {
    std::lock_guard<std::mutex> lock(loading);
    if (tried) {
        error = reason;
        return ready;
    }
    // Set before the work, so a failure counts as the one attempt and is not repeated.
    tried = true;
    bool all = true;
#ifdef __EMSCRIPTEN__
    // The browser has no shared libraries: the mixer is linked into the program.
#define DELVORA_MIXER_CALL(fn, symbol) calls.fn = &symbol
#else
    void* lib = SDL_LoadObject(name().c_str());
    if (!lib) {
        reason = error = SDL_GetError();
        return false;
    }
    auto find = [&](auto& fn, const char* symbol) {
        // The type comes from the field, and so from the mixer's header, which keeps each call's
        // signature in step with it.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)> >(SDL_LoadFunction(lib, symbol));
        if (!fn) all = false;
    };
// The symbol's name becomes the text to look up: the first line below turns into find(calls.init,
// "Mix_Init").
#define DELVORA_MIXER_CALL(fn, symbol) find(calls.fn, #symbol)
#endif
    // A field added to Api needs its line here, or it stays null while load() still succeeds.
    DELVORA_MIXER_CALL(init, Mix_Init);
    DELVORA_MIXER_CALL(quit, Mix_Quit);
    DELVORA_MIXER_CALL(openAudioDevice, Mix_OpenAudioDevice);
    DELVORA_MIXER_CALL(querySpec, Mix_QuerySpec);
    DELVORA_MIXER_CALL(closeAudio, Mix_CloseAudio);
    DELVORA_MIXER_CALL(allocateChannels, Mix_AllocateChannels);
    DELVORA_MIXER_CALL(channelFinished, Mix_ChannelFinished);
    DELVORA_MIXER_CALL(masterVolume, Mix_MasterVolume);
    DELVORA_MIXER_CALL(volume, Mix_Volume);
    DELVORA_MIXER_CALL(setPanning, Mix_SetPanning);
    DELVORA_MIXER_CALL(playChannel, Mix_PlayChannel);
    DELVORA_MIXER_CALL(haltChannel, Mix_HaltChannel);
    DELVORA_MIXER_CALL(pause, Mix_Pause);
    DELVORA_MIXER_CALL(resume, Mix_Resume);
    DELVORA_MIXER_CALL(loadWAV_RW, Mix_LoadWAV_RW);
    DELVORA_MIXER_CALL(freeChunk, Mix_FreeChunk);
    DELVORA_MIXER_CALL(loadMUS_RW, Mix_LoadMUS_RW);
    DELVORA_MIXER_CALL(freeMusic, Mix_FreeMusic);
    DELVORA_MIXER_CALL(musicDuration, Mix_MusicDuration);
    DELVORA_MIXER_CALL(fadeInMusicPos, Mix_FadeInMusicPos);
    DELVORA_MIXER_CALL(haltMusic, Mix_HaltMusic);
    DELVORA_MIXER_CALL(volumeMusic, Mix_VolumeMusic);
    DELVORA_MIXER_CALL(pauseMusic, Mix_PauseMusic);
    DELVORA_MIXER_CALL(resumeMusic, Mix_ResumeMusic);
    DELVORA_MIXER_CALL(playingMusic, Mix_PlayingMusic);
    DELVORA_MIXER_CALL(pausedMusic, Mix_PausedMusic);
    DELVORA_MIXER_CALL(hookMusicFinished, Mix_HookMusicFinished);
#undef DELVORA_MIXER_CALL
    if (!all) {
        reason = error = name() + " lacks a call the audio output needs";
#ifndef __EMSCRIPTEN__
        // Pointers already stored lead into the library being unloaded; `ready` stays false, so
        // they must not be called.
        SDL_UnloadObject(lib);
#endif
        return false;
    }
    // Kept loaded to the end: the mixer's thread and decoded sounds live as long as the program.
    ready = true;
    return true;
}

bool loaded() {
    return ready;
}

const Api& api() {
    return calls;
}

}  // namespace runtime::mixer
