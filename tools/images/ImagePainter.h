#pragma once

// ImagePainter: draws one row of the image table with Cairo, at a scale
// (pixels per point). The recipes:
//
//   glyph     an icon-font glyph (icon=<hex code point>, color=) on a clear
//             or shaped ground (ground=circle|round|square, groundcolor=)
//   shape     kind=rect|round|circle|ring|none with fill=, stroke=, width=,
//             radius=, divider=<y,...> (the lines of a boxed form)
//   bubble    a chat bubble, side=left|right with its tail in the top cap
//   gradient  from= to= (dir=v|h), bottomline= and topline= for bars
//   page      a welcome page: a gradient, soft circles, a big icon, title=
//             and text=
//   emoji     char=<hex code point>[+...] from the colour emoji font
//   pressed   of=<row>: the source darkened (amount=, 0.25)
//   selected  of=<row>: the source tinted (color=, amount=, blue at 1)
//
// glyph, shape, gradient and page also take text= (textcolor=, textsize=)
// and shape and gradient an icon= (iconcolor=, iconsize=) drawn centred.
// caps=<all> | <left,top> | <top,left,bottom,right> states the cap insets a
// screen stretches the image with; a row whose caps do not fit its size, or
// whose corners or tail reach past its caps, is refused, so a stretched image
// never distorts. Colours are palette names or "#RRGGBB[AA]".
//
// Stateless apart from its references; one painter per thread.

#include <cairo.h>

#include <memory>
#include <string>

#include "tools/images/ImageFonts.h"
#include "tools/images/ImagePalette.h"
#include "tools/images/ImageTable.h"

namespace images {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

class ImagePainter {
 public:
  static constexpr const char* kRecipes[] = {"glyph", "shape",   "bubble",  "gradient",
                                             "page",  "emoji",   "pressed", "selected"};

  ImagePainter(const ImageTable& table, const ImagePalette& palette, const ImageFonts& fonts)
      : table_(table), palette_(palette), fonts_(fonts) {}

  // The row drawn at `scale`; nullptr and `error` (naming the row's line) when
  // the row cannot be drawn as written.
  Surface paint(const ImageRow& row, double scale, std::string& error) const;

 private:
  Surface paintRow(const ImageRow& row, double scale, int depth, std::string& error) const;

  const ImageTable& table_;
  const ImagePalette& palette_;
  const ImageFonts& fonts_;
};

}  // namespace images
