#pragma once

// SdlAudio: the SDL2 calls the sound device makes, resolved from SDL2 when
// sound is first used, so that a run that neither plays nor records maps
// neither SDL nor the sound servers' and display libraries it brings.
// Private to SoundDevice.cpp.

#include <SDL.h>

#include "platform/runtime/core/Status.h"

namespace media {

#define KELPA_SDL_AUDIO_CALLS(X)                                                                 \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_OpenAudioDevice)               \
  X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_GetNumAudioDevices) X(SDL_GetCurrentAudioDriver)

struct SdlAudio {
#define KELPA_SDL_AUDIO_FIELD(name) decltype(&::name) name = nullptr;
  KELPA_SDL_AUDIO_CALLS(KELPA_SDL_AUDIO_FIELD)
#undef KELPA_SDL_AUDIO_FIELD

  // The calls, loaded on the first use; the same error each time where SDL2
  // cannot be loaded.
  static const rt::Result<const SdlAudio*>& get();
};

}  // namespace media
