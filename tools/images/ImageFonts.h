#pragma once

// ImageFonts: the three font faces the image generator draws with, found
// through fontconfig by family and checked to be those families (a missing
// font package is an error that names the package, never a silent fallback):
// the icon font (fonts-font-awesome), the colour emoji font
// (fonts-noto-color-emoji) and the CJK text font (fonts-wqy-microhei).
// Owns the faces; used by one thread at a time.

#include <string>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace images {

class ImageFonts {
 public:
  enum Face { kIcons = 0, kEmoji = 1, kText = 2 };

  ImageFonts() = default;
  ImageFonts(const ImageFonts&) = delete;
  ImageFonts& operator=(const ImageFonts&) = delete;
  ~ImageFonts();

  // Errors name the family and its Debian package; empty when all were found.
  std::vector<std::string> load();
  cairo_font_face_t* face(Face which) const { return faces_[which]; }

 private:
  cairo_font_face_t* faces_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace images
