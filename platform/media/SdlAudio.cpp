/*
 * Fills one static table with SDL2's calls, looked up by name, and stops at the first that cannot
 * be resolved.
 */
#include "platform/media/SdlAudio.h"

#include "platform/runtime/core/SharedLibrary.h"

namespace media {

namespace {

rt::Result<const SdlAudio*> load() {
  auto library = rt::SharedLibrary::open(KELPA_SDL2_LIBRARY);
  if (!library.ok()) return library.status();
  static SdlAudio calls;
#define KELPA_SDL_AUDIO_RESOLVE(name) \
  if (auto resolved = library->resolve(#name, calls.name); !resolved.ok()) return resolved;
  KELPA_SDL_AUDIO_CALLS(KELPA_SDL_AUDIO_RESOLVE)
#undef KELPA_SDL_AUDIO_RESOLVE
  return &calls;
}

}  // namespace

const rt::Result<const SdlAudio*>& SdlAudio::get() {
  // Initialised once even when several threads arrive together.
  static const rt::Result<const SdlAudio*> loaded = load();
  return loaded;
}

}  // namespace media
