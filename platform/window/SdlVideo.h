#pragma once

// SdlVideo: the SDL2 calls the window host makes, resolved from SDL2 when the
// first window opens, so that a run without a window maps neither SDL nor the
// display servers' and sound servers' libraries it brings. Private to
// SdlWindowHost.cpp.

#include <SDL.h>

#include "platform/runtime/core/Status.h"

namespace ui {

#define KELPA_SDL_VIDEO_CALLS(X)                                                                      \
  X(SDL_WasInit) X(SDL_InitSubSystem) X(SDL_GetError) X(SDL_GetDisplayUsableBounds) X(SDL_CreateWindow) \
  X(SDL_DestroyWindow) X(SDL_CreateRenderer) X(SDL_DestroyRenderer) X(SDL_CreateTexture)              \
  X(SDL_DestroyTexture) X(SDL_SetTextureBlendMode) X(SDL_StartTextInput) X(SDL_GetCurrentVideoDriver) \
  X(SDL_OpenURL) X(SDL_PollEvent) X(SDL_WaitEventTimeout) X(SDL_QueryTexture) X(SDL_UpdateTexture)    \
  X(SDL_SetRenderDrawColor) X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent)                 \
  X(SDL_GetRendererOutputSize) X(SDL_RenderReadPixels) X(SDL_SetWindowTitle) X(SDL_GetWindowTitle) \
  X(SDL_SetHint)

struct SdlVideo {
#define KELPA_SDL_VIDEO_FIELD(name) decltype(&::name) name = nullptr;
  KELPA_SDL_VIDEO_CALLS(KELPA_SDL_VIDEO_FIELD)
#undef KELPA_SDL_VIDEO_FIELD

  // The calls, loaded on the first use; the same error each time where SDL2
  // cannot be loaded.
  static const rt::Result<const SdlVideo*>& get();
};

}  // namespace ui
