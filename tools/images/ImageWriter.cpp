#include "tools/images/ImageWriter.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>

namespace images {

namespace {

constexpr int kJpegQuality = 90;

std::string writerJpeg(cairo_surface_t* surface, const std::string& path) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  tjhandle handle = tjInitCompress();
  if (!handle) return "libjpeg-turbo could not start";
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // Cairo's ARGB32 words are B, G, R, A bytes on a little-endian machine.
  const int pixelFormat = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? TJPF_BGRX : TJPF_XRGB;
  const int rc = tjCompress2(handle, pixels, width, stride, height, pixelFormat, &jpeg, &size, TJSAMP_420,
                             kJpegQuality, TJFLAG_ACCURATEDCT);
  std::string error;
  if (rc != 0) {
    error = std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle);
  } else if (FILE* file = std::fopen(path.c_str(), "wb")) {
    if (std::fwrite(jpeg, 1, size, file) != size) error = "cannot write " + path;
    if (std::fclose(file) != 0 && error.empty()) error = "cannot write " + path;
  } else {
    error = "cannot open " + path;
  }
  tjFree(jpeg);
  tjDestroy(handle);
  return error;
}

}  // namespace

std::string ImageWriter::write(cairo_surface_t* surface, const std::string& path, const std::string& extension) {
  cairo_surface_flush(surface);
  if (extension == "jpg" || extension == "jpeg") return writerJpeg(surface, path);
  if (extension != "png") return "cannot write ." + extension + " files";
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) return "cannot write " + path + ": " + cairo_status_to_string(status);
  return {};
}

}  // namespace images
