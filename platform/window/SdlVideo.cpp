/*
 * Opens SDL2 and fills one static table of its functions on the first get(), then hands out that
 * same table, or the same failure, for the rest of the process.
 */
#include "platform/window/SdlVideo.h"

#include "platform/runtime/core/SharedLibrary.h"

namespace ui {

namespace {

rt::Result<const SdlVideo*> load() {
  auto library = rt::SharedLibrary::open(KELPA_SDL2_LIBRARY);
  if (!library.ok()) return library.status();
  static SdlVideo calls;
#define KELPA_SDL_VIDEO_RESOLVE(name) \
  if (auto resolved = library->resolve(#name, calls.name); !resolved.ok()) return resolved;
  KELPA_SDL_VIDEO_CALLS(KELPA_SDL_VIDEO_RESOLVE)
#undef KELPA_SDL_VIDEO_RESOLVE
  return &calls;
}

}  // namespace

const rt::Result<const SdlVideo*>& SdlVideo::get() {
  static const rt::Result<const SdlVideo*> loaded = load();
  return loaded;
}

}  // namespace ui
