#pragma once

#include <SDL_mixer.h>

#include <string>

namespace runtime::mixer {

// The mixer's calls the audio output makes. On the desktop they are looked up in the shared library when
// the output first opens, so the library and its decoders (some thirty more libraries) are not mapped
// before the game's first frames; the web build has the mixer linked in and binds them directly.
struct Api {
    decltype(&Mix_Init) init;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_OpenAudioDevice) openAudioDevice;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_ChannelFinished) channelFinished;
    decltype(&Mix_MasterVolume) masterVolume;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_SetPanning) setPanning;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
    decltype(&Mix_LoadWAV_RW) loadWAV_RW;
    decltype(&Mix_FreeChunk) freeChunk;
    // The one streamed sound (the music), decoded as it plays instead of held decoded.
    decltype(&Mix_LoadMUS_RW) loadMUS_RW;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_MusicDuration) musicDuration;
    decltype(&Mix_FadeInMusicPos) fadeInMusicPos;
    decltype(&Mix_HaltMusic) haltMusic;
    decltype(&Mix_VolumeMusic) volumeMusic;
    decltype(&Mix_PauseMusic) pauseMusic;
    decltype(&Mix_ResumeMusic) resumeMusic;
    decltype(&Mix_PlayingMusic) playingMusic;
    decltype(&Mix_PausedMusic) pausedMusic;
    decltype(&Mix_HookMusicFinished) hookMusicFinished;
};

// Loads the library once (from any thread; later calls give the first answer). False with the reason when
// it, or one of the calls above, is missing.
bool load(std::string& error);
// Whether load() succeeded; api() is valid from then on.
bool loaded();
const Api& api();

// The file the desktop loads (a build setting); tests point it at a missing file before the first load.
std::string libraryName();
void setLibraryNameForTest(const std::string& name);

}  // namespace runtime::mixer
