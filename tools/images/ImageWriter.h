#pragma once

// ImageWriter: writes a drawn image as the file its name asks for: PNG; JPEG
// (libjpeg-turbo, quality 90) for ".jpg" names, whose images are opaque
// backgrounds; GIF (giflib, a fixed 216-colour cube with one transparent
// index) for ".gif" names. Returns an error text, empty on success.

#include <cairo.h>

#include <string>

namespace images {

class ImageWriter {
 public:
  static std::string write(cairo_surface_t* surface, const std::string& path, const std::string& extension);
};

}  // namespace images
