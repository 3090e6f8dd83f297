#pragma once

// CairoFontFaces: the two Cairo font faces (regular and bold, of a CJK font) that
// text is drawn with, made once and kept for the process. At exit it releases
// them together with Cairo's and fontconfig's static caches, so leak checkers
// see a clean process. Thread-safe (made under std::call_once); the faces are
// used on the drawing thread.

typedef struct _cairo_font_face cairo_font_face_t;

namespace ui {

class CairoFontFaces {
 public:
  static cairo_font_face_t* face(bool bold);

 private:
  static void releaseAtExit();
};

}  // namespace ui
