/*
 * Draws shapes, images and text through Cairo into a 32-bit ARGB pixel buffer, in points that
 * start() scales to pixels. State lives in two places that save() and restore() move together:
 * Cairo holds the transform, clip, line style and operator, while states_ holds colours, alpha and
 * interpolation, applied at the moment of drawing. Path calls build Cairo's current path, which
 * filling, stroking or clipping consumes. Images pass through drawImage to drawImagePart, and text
 * through drawGlyphs to TextShaper. Once setup or a Cairo call has failed, ok() is false and
 * drawing does nothing.
 */
#include "platform/ui/graphics/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/graphics/CairoHandles.h"
#include "platform/ui/graphics/CairoImageSurface.h"
#include "platform/ui/graphics/NinePatch.h"
#include "platform/ui/text/LineBreaker.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/text/TextShaper.h"

namespace ui {

namespace {

using SurfacePtr = CairoSurfacePtr;
using PatternPtr = CairoPatternPtr;

// Normal leaves the switch and shares the final return, so a value outside the enumeration also
// draws with OVER.
cairo_operator_t toCairo(BlendMode mode) {
  switch (mode) {
    case BlendMode::Clear:
      return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy:
      return CAIRO_OPERATOR_SOURCE;
    case BlendMode::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Normal:
      break;
  }
  return CAIRO_OPERATOR_OVER;
}

}  // namespace

int GraphicsContext::pixelsForPoints(double points, double scale) {
  // A hair under a whole pixel is that pixel: 0.1 * 30 must not become 4 pixels.
  const double px = std::ceil(points * scale - 1e-9);
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(px > 0)) return 0;
  // The cap keeps the cast within int range, yet at one above the limit the constructors can still
  // tell that the size is too large.
  return px > kMaxPixels + 1 ? kMaxPixels + 1 : static_cast<int>(px);
}

void GraphicsContext::CairoDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }
void GraphicsContext::CairoDeleter::operator()(cairo_surface_t* s) const {
  cairo_surface_destroy(s);
}

GraphicsContext::GraphicsContext(Size size, double scale, bool opaque)
    : size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {
  // Returning before start() leaves cr_ null, so ok() is false and the drawing methods do nothing.
  if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
  pixelWidth_ = pixelsForPoints(size.width, scale_);
  pixelHeight_ = pixelsForPoints(size.height, scale_);
  if (pixelWidth_ > kMaxPixels || pixelHeight_ > kMaxPixels) {
    pixelWidth_ = pixelHeight_ = 0;
    return;
  }
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_));
  start();
  if (opaque) {
    // A new ARGB32 surface is fully transparent; an opaque context starts out white instead.
    cairo_set_source_rgb(cr_.get(), 1, 1, 1);
    cairo_paint(cr_.get());
  }
}

// Draws straight into the caller's memory, which must hold pixelWidth_ * pixelHeight_ values and
// outlive the context's use of it. The buffer is not cleared, so drawing lands on top of what it
// already contains.
GraphicsContext::GraphicsContext(Size size, double scale, std::uint32_t* pixels)
    : size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {
  if (!pixels || !std::isfinite(size.width) || !std::isfinite(size.height)) return;
  pixelWidth_ = pixelsForPoints(size.width, scale_);
  pixelHeight_ = pixelsForPoints(size.height, scale_);
  if (pixelWidth_ == 0 || pixelHeight_ == 0 || pixelWidth_ > kMaxPixels || pixelHeight_ > kMaxPixels) {
    pixelWidth_ = pixelHeight_ = 0;
    return;
  }
  // ARGB32 rows need no padding: Cairo's stride for them is 4 * width.
  surface_.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                     pixelWidth_, pixelHeight_, pixelWidth_ * 4));
  start();
}

// The scale becomes the base of the transform, so all later coordinates are points: at scale 2, x
// = 10 lands on pixel 20. currentTransform() divides it out again.
void GraphicsContext::start() {
  cr_.reset(cairo_create(surface_.get()));
  cairo_scale(cr_.get(), scale_, scale_);
}

GraphicsContext::~GraphicsContext() = default;

// Cairo errors stick to the context, so one failed call keeps this false from then on.
bool GraphicsContext::ok() const {
  return cr_ && cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS &&
         cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

void GraphicsContext::save() {
  if (!ok()) return;
  cairo_save(cr_.get());
  // Copies the top entry so that changes made after save() start from the current values. The
  // stack must stay in step with Cairo's own, which is why both are pushed here and popped in
  // restore().
  states_.push_back(states_.back());
}

void GraphicsContext::restore() {
  // The bottom entry is never popped: the colour and alpha accessors read states_.back() without
  // checking. An unmatched restore() is therefore ignored.
  if (!ok() || states_.size() <= 1) return;
  // Cairo goes first: its current source may borrow the pixels of a pattern image that the entry
  // popped next keeps alive.
  cairo_restore(cr_.get());
  states_.pop_back();
}

void GraphicsContext::translate(double dx, double dy) {
  if (ok()) cairo_translate(cr_.get(), dx, dy);
}

void GraphicsContext::scaleBy(double sx, double sy) {
  // A zero factor would make the matrix singular, which puts the Cairo context into a lasting
  // error state. concat() refuses non-invertible transforms for the same reason.
  if (ok() && sx != 0 && sy != 0) cairo_scale(cr_.get(), sx, sy);
}

void GraphicsContext::rotate(double radians) {
  if (ok()) cairo_rotate(cr_.get(), radians);
}

void GraphicsContext::concat(const AffineTransform& t) {
  if (!ok() || !t.isInvertible()) return;
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_.get(), &m);
}

AffineTransform GraphicsContext::currentTransform() const {
  if (!ok()) return {};
  cairo_matrix_t m;
  cairo_get_matrix(cr_.get(), &m);
  const double s = scale_;
  // Cairo's matrix includes the base scale from start(). At scale 2, a translation by 10 points is
  // stored as 20 and comes back as 10.
  return AffineTransform{m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

void GraphicsContext::setFillColor(const Color& color) { states_.back().fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { states_.back().stroke = color; }
const Color& GraphicsContext::fillColor() const { return states_.back().fill; }
const Color& GraphicsContext::strokeColor() const { return states_.back().stroke; }
double GraphicsContext::alpha() const { return states_.back().alpha; }

void GraphicsContext::setInterpolationQuality(InterpolationQuality quality) {
  states_.back().interpolation = quality;
}

void GraphicsContext::setAlpha(double alpha) {
  // std::clamp does not catch NaN, so it is turned into full opacity first.
  states_.back().alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
}

void GraphicsContext::setLineWidth(double width) {
  // The comparison also drops NaN. Cairo applies the transform in force when the path is stroked,
  // so a later scaleBy() changes the drawn width.
  if (ok() && width >= 0) cairo_set_line_width(cr_.get(), width);
}

void GraphicsContext::setLineCap(LineCap cap) {
  if (!ok()) return;
  cairo_set_line_cap(cr_.get(), cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
  if (!ok()) return;
  cairo_set_line_join(cr_.get(), join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
  if (!ok()) return;
  cairo_set_dash(cr_.get(), lengths.data(), static_cast<int>(lengths.size()), phase);
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) {
    // Cairo refuses all-zero or negative dashes by poisoning the context; not worth that.
    cairo_set_dash(cr_.get(), nullptr, 0, 0);
  }
}

void GraphicsContext::setBlendMode(BlendMode mode) {
  if (ok()) cairo_set_operator(cr_.get(), toCairo(mode));
}

// Makes the color Cairo's current source. Plain colours get the context's alpha here; a pattern
// image does not, so fillPath() applies alpha to it separately.
void GraphicsContext::setSource(const Color& color) {
  if (color.isPattern() && color.pattern()->pixelWidth() > 0) {
    const Image& image = *color.pattern();
    SurfacePtr surface = surfaceOf(image);
    PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix maps user space to image pixels. At image scale 2, a 20-pixel image repeats
    // every 10 points, counted from the user-space origin and not from the shape being filled.
    cairo_matrix_init_scale(&m, image.scale(), image.scale());
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_set_source(cr_.get(), pattern.get());
    return;
  }
  cairo_set_source_rgba(cr_.get(), color.r(), color.g(), color.b(), color.a() * alpha());
}

// Paths.

void GraphicsContext::beginPath() {
  if (ok()) cairo_new_path(cr_.get());
}
void GraphicsContext::moveTo(double x, double y) {
  if (ok()) cairo_move_to(cr_.get(), x, y);
}
void GraphicsContext::addLineTo(double x, double y) {
  if (ok()) cairo_line_to(cr_.get(), x, y);
}

void GraphicsContext::addQuadCurveTo(double cpx, double cpy, double x, double y) {
  if (!ok()) return;
  // A curve on an empty path starts at its control point, since the formula below needs a current
  // point to work from.
  if (!cairo_has_current_point(cr_.get())) cairo_move_to(cr_.get(), cpx, cpy);
  double x0, y0;
  // For a curve from 0 to 6 with its control at 3, the cubic's controls come out at 2 and 4.
  cairo_get_current_point(cr_.get(), &x0, &y0);
  // The cubic with the same curve as the quadratic.
  cairo_curve_to(cr_.get(), x0 + 2.0 / 3 * (cpx - x0), y0 + 2.0 / 3 * (cpy - y0),
                 x + 2.0 / 3 * (cpx - x), y + 2.0 / 3 * (cpy - y), x, y);
}

void GraphicsContext::addCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x,
                                 double y) {
  if (!ok()) return;
  if (!cairo_has_current_point(cr_.get())) cairo_move_to(cr_.get(), cp1x, cp1y);
  cairo_curve_to(cr_.get(), cp1x, cp1y, cp2x, cp2y, x, y);
}

void GraphicsContext::addArc(double cx, double cy, double radius, double startAngle,
                             double endAngle, bool clockwise) {
  // A negative radius would put the context into an error state. If the path already has a current
  // point, Cairo joins it to the start of the arc with a straight line.
  if (!ok() || radius < 0) return;
  // With y down, growing angles turn clockwise on screen.
  if (clockwise) {
    cairo_arc(cr_.get(), cx, cy, radius, startAngle, endAngle);
  } else {
    cairo_arc_negative(cr_.get(), cx, cy, radius, startAngle, endAngle);
  }
}

void GraphicsContext::addRect(const Rect& rect) {
  if (ok() && !rect.isNull()) {
    cairo_rectangle(cr_.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  }
}

void GraphicsContext::addEllipseInRect(const Rect& rect) {
  // An empty rect would lead to a zero scale below, and with it an unusable matrix.
  if (!ok() || rect.isEmpty()) return;
  const Rect r = rect.standardized();
  // Traces a unit circle under a transform stretched to the rect. The path survives cairo_restore,
  // while the stretch does not, so a later stroke keeps an even width.
  cairo_save(cr_.get());
  cairo_translate(cr_.get(), r.midX(), r.midY());
  cairo_scale(cr_.get(), r.width() / 2, r.height() / 2);
  // Without a new subpath, Cairo would draw a line from the current point to the start of the
  // ellipse.
  cairo_new_sub_path(cr_.get());
  cairo_arc(cr_.get(), 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(cr_.get());
  cairo_restore(cr_.get());
}

void GraphicsContext::addRoundedRect(const Rect& rect, double cornerRadius) {
  if (!ok() || rect.isNull()) return;
  const Rect r = rect.standardized();
  // Opposite corners may meet but not overlap: a 100 by 20 rect with a radius of 30 is drawn with
  // 10.
  const double radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) {
    addRect(r);
    return;
  }
  constexpr double q = std::numbers::pi / 2;
  cairo_t* cr = cr_.get();
  cairo_new_sub_path(cr);
  // Quarter circles clockwise from the top right; Cairo adds the straight edges by joining each
  // arc to the end of the one before.
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -q, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, q);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, q, 2 * q);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, 2 * q, 3 * q);
  cairo_close_path(cr);
}

void GraphicsContext::closePath() {
  if (ok() && cairo_has_current_point(cr_.get())) cairo_close_path(cr_.get());
}

bool GraphicsContext::isPathEmpty() const {
  if (!ok()) return true;
  // The copy belongs to the caller and has to be destroyed here.
  cairo_path_t* path = cairo_copy_path(cr_.get());
  const bool empty = path->num_data == 0;
  cairo_path_destroy(path);
  return empty;
}

void GraphicsContext::fillPath() {
  if (!ok()) return;
  cairo_set_fill_rule(cr_.get(), CAIRO_FILL_RULE_WINDING);
  setSource(fillColor());
  // cairo_fill has no alpha argument, so a translucent pattern is painted through the path used as
  // a clip. The save and restore keep that clip from limiting later drawing.
  if (fillColor().isPattern() && alpha() < 1) {
    cairo_save(cr_.get());
    cairo_clip(cr_.get());
    cairo_paint_with_alpha(cr_.get(), alpha());
    cairo_restore(cr_.get());
    cairo_new_path(cr_.get());
    return;
  }
  cairo_fill(cr_.get());
}

void GraphicsContext::eoFillPath() {
  if (!ok()) return;
  // The even-odd rule is confined to this fill. Left in place, it would also change how a later
  // clip() reads its path, because Cairo uses the same rule for both.
  cairo_save(cr_.get());
  cairo_set_fill_rule(cr_.get(), CAIRO_FILL_RULE_EVEN_ODD);
  setSource(fillColor());
  cairo_fill(cr_.get());
  cairo_restore(cr_.get());
}

void GraphicsContext::strokePath() {
  if (!ok()) return;
  setSource(strokeColor());
  cairo_stroke(cr_.get());
}

void GraphicsContext::clip() {
  // Intersects the path with the current clip, so the area can only shrink; restore() brings back
  // the wider one. The path is consumed.
  if (ok()) cairo_clip(cr_.get());
}

// Shapes.

void GraphicsContext::fillRect(const Rect& rect) {
  // Starts afresh, so a path the caller was still building is discarded. The other shape helpers
  // do the same.
  beginPath();
  addRect(rect);
  fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
  beginPath();
  addRect(rect);
  strokePath();
}

void GraphicsContext::clearRect(const Rect& rect) {
  if (!ok()) return;
  // The clear operator is set inside a save, so the caller's blend mode comes back afterwards. The
  // current clip still limits what is erased.
  cairo_save(cr_.get());
  cairo_new_path(cr_.get());
  addRect(rect);
  cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr_.get());
  cairo_restore(cr_.get());
}

void GraphicsContext::fillEllipseInRect(const Rect& rect) {
  beginPath();
  addEllipseInRect(rect);
  fillPath();
}

void GraphicsContext::strokeEllipseInRect(const Rect& rect) {
  beginPath();
  addEllipseInRect(rect);
  strokePath();
}

void GraphicsContext::strokeLine(Point from, Point to) {
  beginPath();
  moveTo(from.x, from.y);
  addLineTo(to.x, to.y);
  strokePath();
}

void GraphicsContext::clipToRect(const Rect& rect) {
  if (!ok()) return;
  cairo_new_path(cr_.get());
  // A null rect clips everything away, so nothing is drawn until the clip is restored.
  if (rect.isNull()) {
    cairo_rectangle(cr_.get(), 0, 0, 0, 0);
  } else {
    addRect(rect);
  }
  cairo_clip(cr_.get());
}

// Images.

void GraphicsContext::drawImagePart(const Image& image, const Rect& src, const Rect& dst,
                                    bool tile) {
  // Draws one piece of an image: src is in image points, dst in user space. The piece is cut out
  // in pixels, optionally halved, then painted through a clip to dst.
  if (src.isEmpty() || dst.isEmpty()) return;
  const double s = image.scale();
  // Each part samples only its own pixels, so caps do not bleed into the middle.
  const Rect px =
      Rect{{src.minX() * s, src.minY() * s}, {src.width() * s, src.height() * s}}
          .integral()
          .intersection(Rect{{0, 0}, {double(image.pixelWidth()), double(image.pixelHeight())}});
  // The source may lie wholly outside the image, which leaves no pixels to sample.
  if (px.isNull() || px.isEmpty()) return;
  SurfacePtr whole = surfaceOf(image);
  SurfacePtr part(cairo_surface_create_for_rectangle(whole.get(), px.minX(), px.minY(), px.width(),
                                                     px.height()));
  // These track the size of part in pixels. Halving updates them, and the matrix below relies on
  // the updated values.
  double width = px.width(), height = px.height();
  const bool medium = !tile && states_.back().interpolation == InterpolationQuality::Medium;
  if (medium) {
    // The target's extent in device pixels, through the current transform.
    double dx = dst.width(), dy = 0, ex = 0, ey = dst.height();
    // Transforms the two edges of dst as vectors, so their lengths are right under rotation too. A
    // 50-point edge at scale 2 measures 100 pixels at any angle.
    cairo_user_to_device_distance(cr_.get(), &dx, &dy);
    cairo_user_to_device_distance(cr_.get(), &ex, &ey);
    part = halvedWhileBelowHalf(std::move(part), width, height, std::hypot(dx, dy), std::hypot(ex, ey));
  }
  PatternPtr pattern(cairo_pattern_create_for_surface(part.get()));
  // Since part is a surface of its own, repeating wraps within the piece and padding extends its
  // own edge pixels, not those of its neighbours in the image.
  cairo_pattern_set_extend(pattern.get(), tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  if (medium) cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);
  cairo_matrix_t m;
  if (tile) {
    // A tile keeps its natural size, at s pixels to the point.
    cairo_matrix_init_scale(&m, s, s);
  } else {
    // A stretched piece fits exactly: 100 pixels over 50 points sample 2 pixels per point.
    cairo_matrix_init_scale(&m, width / dst.width(), height / dst.height());
  }
  // The translation applies before the scale, so the corner of dst maps to pixel 0, 0 of the
  // piece.
  cairo_matrix_translate(&m, -dst.minX(), -dst.minY());
  cairo_pattern_set_matrix(pattern.get(), &m);
  cairo_save(cr_.get());
  cairo_new_path(cr_.get());
  cairo_rectangle(cr_.get(), dst.minX(), dst.minY(), dst.width(), dst.height());
  // Both extend modes fill the whole plane, so the clip is what confines the paint to dst.
  cairo_clip(cr_.get());
  cairo_set_source(cr_.get(), pattern.get());
  cairo_paint_with_alpha(cr_.get(), alpha());
  cairo_restore(cr_.get());
}

void GraphicsContext::drawPlaceholder(const Rect& rect) {
  // The caller's colours and line width are restored at the end.
  save();
  setFillColor(Color::white(0.85));
  fillRect(rect);
  setStrokeColor(Color::white(0.6));
  setLineWidth(1);
  strokeLine(rect.origin, Point{rect.maxX(), rect.maxY()});
  strokeLine(Point{rect.maxX(), rect.minY()}, Point{rect.minX(), rect.maxY()});
  // The line is 1 point wide and centred on its path, so an inset of half a point keeps it inside
  // the rect.
  strokeRect(rect.insetBy(0.5, 0.5));
  restore();
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
  if (!ok() || rect.isEmpty()) return;
  const Rect dst = rect.standardized();
  if (image.isPlaceholder()) {
    drawPlaceholder(dst);
    return;
  }
  const Size s = image.size();
  if (!image.isResizable()) {
    drawImagePart(image, Rect{{0, 0}, s}, dst, false);
    return;
  }
  const bool tile = image.resizingMode() == ImageResizingMode::Tile;
  // Only parts marked as stretched are tiled; the others are scaled into place even in Tile mode.
  for (const NinePatchPart& part : ninePatchParts(s, image.capInsets(), dst))
    drawImagePart(image, part.source, part.destination, tile && part.stretched);
}

void GraphicsContext::drawImage(const Image& image, Point at) {
  drawImage(image, Rect{at, image.size()});
}

void GraphicsContext::fillRectWithPattern(const Rect& rect, const Image& pattern) {
  if (!ok() || rect.isEmpty()) return;
  // The color holds its own Image object. Restoring afterwards drops Cairo's reference to those
  // pixels before the color is released.
  save();
  setFillColor(Color::patternImage(std::make_shared<Image>(pattern)));
  fillRect(rect);
  restore();
}

// Text.

void GraphicsContext::drawGlyphs(std::string_view text, double x, double baseline, const Font& font,
                                 const Color& color) {
  if (!ok() || text.empty()) return;
  cairo_t* cr = cr_.get();
  // setSource() replaces Cairo's source, so the save keeps the caller's.
  cairo_save(cr);
  setSource(color);
  TextShaper::draw(cr, text, x, baseline, font);
  cairo_restore(cr);
}

Size GraphicsContext::drawText(std::string_view text, const Rect& rect, const Font& font,
                               const Color& color, TextAlignment alignment, LineBreakMode mode,
                               int numberOfLines) {
  const double lh = TextMetrics::lineHeight(font);
  // Here 0 means that the caller sets no limit.
  int maxLines = numberOfLines > 0 ? numberOfLines : 0;
  if (rect.height() > 0 && lh > 0) {
    // A height of 50 with lines of 20 fits 2. The small addition keeps an exact multiple from
    // rounding down to one line fewer, and at least one line is laid out even in a rect that is
    // too low.
    const int fit = std::max(1, static_cast<int>(std::floor(rect.height() / lh + 1e-9)));
    maxLines = maxLines > 0 ? std::min(maxLines, fit) : fit;
  }
  const auto lines = TextMetrics::layoutLines(text, font, rect.width(), mode, maxLines);
  double widest = 0;
  double top = rect.minY();
  for (const TextLine& line : lines) {
    double x = rect.minX();
    // A line of 60 in a rect of 100 moves right by 20 when centred and by 40 when right-aligned. A
    // line wider than the rect gets a negative offset and sticks out.
    if (alignment == TextAlignment::Center) x += (rect.width() - line.width) / 2;
    if (alignment == TextAlignment::Right) x += rect.width() - line.width;
    // Glyphs are placed by their baseline, which lies one ascender below the top of the line.
    drawGlyphs(line.text, x, top + TextMetrics::ascender(font), font, color);
    widest = std::max(widest, line.width);
    top += lh;
  }
  // The size of the laid-out text, which may differ from that of the rect.
  return Size{widest, lh * static_cast<double>(lines.size())};
}

// Here at is the top left corner of the text, not its baseline. The width is returned even when
// the context cannot draw.
double GraphicsContext::drawText(std::string_view text, Point at, const Font& font,
                                 const Color& color) {
  drawGlyphs(text, at.x, at.y + TextMetrics::ascender(font), font, color);
  return TextMetrics::widthOfText(text, font);
}

void GraphicsContext::drawLayout(const TextLayout& layout, Point origin) {
  if (!ok()) return;
  for (const TextLayoutLine& line : layout.lines()) {
    // A line's origin.y is used as its baseline, and run.x counts from the line's origin.x.
    const double baseline = origin.y + line.origin.y;
    for (const TextRun& run : line.runs) {
      const double x = origin.x + line.origin.x + run.x;
      if (run.attachment) {
        const Size sz = run.attachment->bounds.size;
        // bounds.origin.y lifts the attachment's bottom above the baseline.
        const Rect box{{x, baseline - run.attachment->bounds.origin.y - sz.height}, sz};
        // An attachment without an image draws nothing, and the other runs keep their places.
        if (run.attachment->image) drawImage(*run.attachment->image, box);
        continue;
      }
      drawGlyphs(run.text, x, baseline, run.font, run.color);
      if (run.underline != UnderlineStyle::None) {
        save();
        setStrokeColor(run.color);
        setLineWidth(run.underline == UnderlineStyle::Thick ? 2 : 1);
        // A 1-point underline covers the band from 1 to 2 points below the baseline. The second
        // line of Double covers 3 to 4, leaving a gap of one point.
        const double y = baseline + 1.5;
        strokeLine(Point{x, y}, Point{x + run.width, y});
        if (run.underline == UnderlineStyle::Double)
          strokeLine(Point{x, y + 2}, Point{x + run.width, y + 2});
        restore();
      }
    }
  }
}

// Layers and pixels.

void GraphicsContext::beginTransparencyLayer(double alpha) {
  if (!ok()) return;
  // Drawing now goes to a temporary surface until endTransparencyLayer() composites it as a whole,
  // so overlapping shapes do not show through each other. Cairo saves its state with the group, so
  // save() and restore() calls inside the layer must balance.
  cairo_push_group(cr_.get());
  layerAlphas_.push_back(std::clamp(alpha, 0.0, 1.0));
}

void GraphicsContext::endTransparencyLayer() {
  // A call without an open layer is ignored, as popping a group that was never pushed would be a
  // Cairo error.
  if (!ok() || layerAlphas_.empty()) return;
  cairo_pop_group_to_source(cr_.get());
  cairo_paint_with_alpha(cr_.get(), layerAlphas_.back());
  layerAlphas_.pop_back();
}

// Takes pixels, not points, counted from the top left; outside the buffer it returns a default
// Rgba. Drawing in an open transparency layer does not show up until that layer ends.
Rgba GraphicsContext::pixelAt(int x, int y) {
  if (!ok() || x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return {};
  // Cairo may hold pending drawing, which has to reach memory before the pixels are read directly.
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  const auto p = *reinterpret_cast<const std::uint32_t*>(
      data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4);
  // A one-pixel Image unpacks the value, so the result matches what makeImage() and then pixelAt()
  // would give.
  return Image(1, 1, 1, {p}).pixelAt(0, 0);
}

// Returns a copy that later drawing does not change, or null when the context is not usable.
std::shared_ptr<Image> GraphicsContext::makeImage() {
  if (!ok()) return nullptr;
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  // Rows appended as they are: no zero-filled buffer written over afterwards.
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(pixelWidth_) * pixelHeight_);
  // Copied row by row because rows are found by Cairo's stride, while the Image gets them packed.
  for (int y = 0; y < pixelHeight_; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    pixels.insert(pixels.end(), row, row + pixelWidth_);
  }
  return std::make_shared<Image>(pixelWidth_, pixelHeight_, scale_, std::move(pixels));
}

}  // namespace ui
