/*
 * Wraps image pixels as Cairo surfaces and shrinks surfaces by repeated halving. Each pass draws
 * the current surface into a smaller one, which then becomes the source of the next pass.
 */
#include "platform/ui/graphics/CairoImageSurface.h"

#include <cmath>
#include <cstdint>

namespace ui {

CairoSurfacePtr surfaceOf(const Image& image) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.argb32().data()));
  return CairoSurfacePtr(cairo_image_surface_create_for_data(
      data, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4));
}

CairoSurfacePtr halvedWhileBelowHalf(CairoSurfacePtr source, double& width, double& height,
                                     double targetWidth, double targetHeight) {
  for (;;) {
    // A width of 400 with a target of 60 goes to 200, then 100, and stops because 60 is not below
    // 50.
    const bool halveX = targetWidth < width / 2;
    const bool halveY = targetHeight < height / 2;
    if (!halveX && !halveY) return source;
    const double kx = halveX ? 0.5 : 1, ky = halveY ? 0.5 : 1;
    // The surface rounds up while width keeps the fraction: 5 pixels become a 3-pixel surface with
    // a width of 2.5.
    CairoSurfacePtr half(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                    static_cast<int>(std::ceil(width * kx)),
                                                    static_cast<int>(std::ceil(height * ky))));
    CairoContextPtr cr(cairo_create(half.get()));
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr.get(), kx, ky);
    cairo_set_source_surface(cr.get(), source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
    // Samples past the edge repeat the border pixels instead of mixing in transparency.
    cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
    cairo_paint(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return source;
    source = std::move(half);
    width *= kx;
    height *= ky;
  }
}

}  // namespace ui
