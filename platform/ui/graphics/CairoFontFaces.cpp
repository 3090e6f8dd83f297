#include "platform/ui/graphics/CairoFontFaces.h"

#include <cairo.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace ui {

namespace {

// A CJK font with Latin glyphs too (fonts-wqy-microhei): the toy API picks one
// font per face and does not fall back per glyph, so a Latin-only default
// would draw Chinese text as boxes. Without it fontconfig gives its default.
constexpr const char* kFontFacesFamily = "WenQuanYi Micro Hei";

cairo_font_face_t* faces[2] = {nullptr, nullptr};  // regular, bold; owned until exit
std::once_flag once;

}  // namespace

cairo_font_face_t* CairoFontFaces::face(bool bold) {
  std::call_once(once, [] {
    faces[0] =
        cairo_toy_font_face_create(kFontFacesFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    faces[1] =
        cairo_toy_font_face_create(kFontFacesFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    std::atexit(&CairoFontFaces::releaseAtExit);
  });
  return faces[bold ? 1 : 0];
}

void CairoFontFaces::releaseAtExit() {
  for (cairo_font_face_t*& f : faces) {
    cairo_font_face_destroy(f);
    f = nullptr;
  }
  cairo_debug_reset_static_data();
  // fontconfig comes in with Cairo; its caches are freed only by FcFini. It is
  // looked up rather than linked so that the library needs no extra dependency.
  if (auto fini = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "FcFini"))) fini();
}

}  // namespace ui
