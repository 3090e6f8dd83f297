/*
 * Resolves three fixed font families through fontconfig and holds a Cairo face for each one found.
 * load() asks for a match, compares the name of what came back, and turns either a face or an
 * error out of it. A family that fails leaves its slot null, so callers should look at the errors
 * before drawing with face().
 */
#include "tools/images/ImageFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>

namespace images {

namespace {

struct FontFamily {
  const char* family;
  const char* package;
};

// The order must follow ImageFonts::Face, because load() stores entry i in faces_[i].
constexpr FontFamily kFontFamilies[3] = {
    {"FontAwesome", "fonts-font-awesome"},
    {"Noto Color Emoji", "fonts-noto-color-emoji"},
    {"WenQuanYi Micro Hei", "fonts-wqy-microhei"},
};

// Cairo's and fontconfig's caches live until exit; freeing them there keeps
// leak checkers quiet about memory that was never ours to free earlier.
void fontsReleaseCachesAtExit() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace

ImageFonts::~ImageFonts() {
  for (cairo_font_face_t*& face : faces_) {
    if (face) cairo_font_face_destroy(face);
    face = nullptr;
  }
}

std::vector<std::string> ImageFonts::load() {
  // A static initialiser runs once, so several loads still register a single exit handler.
  static const bool releaseRegistered = std::atexit(&fontsReleaseCachesAtExit) == 0;
  (void)releaseRegistered;
  std::vector<std::string> errors;
  for (int i = 0; i < 3; ++i) {
    const FontFamily& wanted = kFontFamilies[i];
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wanted.family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* family = nullptr;
    // FcFontMatch returns the nearest font it has, not only an exact one, so the family name is
    // compared, ignoring case.
    if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        strcasecmp(reinterpret_cast<const char*>(family), wanted.family) != 0) {
      errors.push_back(std::string("font \"") + wanted.family + "\" is not installed (Debian package " +
                       wanted.package + ")");
      if (match) FcPatternDestroy(match);
      continue;
    }
    faces_[i] = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);  // the face keeps its own reference
  }
  return errors;
}

}  // namespace images
