/*
 * Implements the rect arithmetic and the affine transforms behind the view toolkit's value types.
 * Rects may carry negative sizes, so most operations work on the minimum and maximum edges rather
 * than on origin and size. The null rect is marked by an infinite origin and is tested first where
 * arithmetic on infinities would spoil the result. Transforms are built up through concat, and
 * mapping a rect goes through its corners and boundingRect.
 */
#include "platform/ui/geometry/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace ui {

Rect Rect::null() {
  const double inf = std::numeric_limits<double>::infinity();
  return Rect{{inf, inf}, {0, 0}};
}

// A negative width puts the origin on the right: origin 10 with width -4 spans 6 to 10.
double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
// Half the signed width lands in the middle for either sign: 10 and -4 give 8.
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

// One infinite coordinate of either sign is enough; the size plays no part.
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

// A negative size is not empty, as it still spans an area.
bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const {
  if (isNull()) return *this;
  return Rect{{minX(), minY()}, {width(), height()}};
}

bool Rect::containsPoint(Point p) const {
  if (isEmpty()) return false;
  // Half-open ranges let two rects that share an edge never both claim a point on it.
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::containsRect(const Rect& r) const {
  if (isNull() || r.isNull()) return false;
  // Edges are inclusive here, unlike for points, so a rect contains itself.
  return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

// Follows the intersection rules, so an empty rect lying inside another one does intersect it.
bool Rect::intersects(const Rect& r) const { return !intersection(r).isNull(); }

Rect Rect::intersection(const Rect& r) const {
  if (isNull() || r.isNull()) return null();
  const double x0 = std::max(minX(), r.minX());
  const double y0 = std::max(minY(), r.minY());
  const double x1 = std::min(maxX(), r.maxX());
  const double y1 = std::min(maxY(), r.maxY());
  // A gap makes the far edge smaller than the near one: spans 0 to 10 and 12 to 20 give 12 and 10.
  if (x1 < x0 || y1 < y0) return null();
  // Rects that only touch along an edge do not intersect.
  if ((x1 == x0 || y1 == y0) && !isEmpty() && !r.isEmpty()) return null();
  return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

Rect Rect::unionWith(const Rect& r) const {
  // Null is the neutral element, so a union can be accumulated starting from Rect::null(). An
  // empty rect that is not null still stretches the result to its position.
  if (isNull()) return r.standardized();
  if (r.isNull()) return standardized();
  const double x0 = std::min(minX(), r.minX());
  const double y0 = std::min(minY(), r.minY());
  const double x1 = std::max(maxX(), r.maxX());
  const double y1 = std::max(maxY(), r.maxY());
  return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

Rect Rect::insetBy(double dx, double dy) const {
  if (isNull()) return *this;
  // Standardizing first makes a positive inset shrink the rect whatever the sign of its size.
  Rect s = standardized();
  s.origin.x += dx;
  s.origin.y += dy;
  s.size.width -= 2 * dx;
  s.size.height -= 2 * dy;
  // Insetting a width of 10 by 5 leaves an empty rect, by 6 leaves -2 and so null. Negative insets
  // grow the rect.
  if (s.size.width < 0 || s.size.height < 0) return null();
  return s;
}

Rect Rect::offsetBy(double dx, double dy) const {
  if (isNull()) return *this;
  return Rect{{origin.x + dx, origin.y + dy}, size};
}

// Works on the raw origin and size, without standardizing or turning to null as insetBy does;
// insets larger than the rect give a negative size.
Rect Rect::inset(const EdgeInsets& e) const {
  return Rect{{origin.x + e.left, origin.y + e.top},
              {size.width - e.left - e.right, size.height - e.top - e.bottom}};
}

Rect Rect::integral() const {
  if (isNull()) return *this;
  // Edges are rounded outwards, not the size: x 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to
  // 2.
  const double x0 = std::floor(minX());
  const double y0 = std::floor(minY());
  const double x1 = std::ceil(maxX());
  const double y1 = std::ceil(maxY());
  return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

Point PointMake(double x, double y) { return Point{x, y}; }
Size SizeMake(double width, double height) { return Size{width, height}; }
Rect RectMake(double x, double y, double width, double height) {
  return Rect{{x, y}, {width, height}};
}
EdgeInsets EdgeInsetsMake(double top, double left, double bottom, double right) {
  return EdgeInsets{top, left, bottom, right};
}
Rect RectInsetEdges(const Rect& rect, const EdgeInsets& insets) { return rect.inset(insets); }

Rect boundingRect(std::span<const Point> points) {
  if (points.empty()) return Rect::null();
  // Starting from the first point rather than from 0 keeps the origin out of the box; a single
  // point gives a zero-sized rect, not null.
  double x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
  for (const Point& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

AffineTransform AffineTransform::makeRotation(double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // A quarter turn maps (1, 0) to (0, 1), which looks clockwise with y pointing down.
  return AffineTransform{c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::makeScale(double sx, double sy) {
  return AffineTransform{sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::makeTranslation(double tx, double ty) {
  return AffineTransform{1, 0, 0, 1, tx, ty};
}

// This is the matrix product with t on the right, so t also acts on this translation: moving by
// 10, then scaling by 2, gives tx = 20 and takes x = 1 to 22.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  return AffineTransform{a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                         c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

// The new operation goes on the left of concat and so runs first; on a scale by 2, translating by
// 10 moves the result by 20.
AffineTransform AffineTransform::translatedBy(double x, double y) const {
  return makeTranslation(x, y).concat(*this);
}
AffineTransform AffineTransform::scaledBy(double sx, double sy) const {
  return makeScale(sx, sy).concat(*this);
}
AffineTransform AffineTransform::rotatedBy(double radians) const {
  return makeRotation(radians).concat(*this);
}

// An exact test without tolerance, the same one invert uses to decide whether it can divide.
bool AffineTransform::isInvertible() const { return a * d - b * c != 0; }

AffineTransform AffineTransform::invert() const {
  const double det = a * d - b * c;
  if (det == 0) return *this;
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is undone through the inverted linear part: scale 2 with tx 10 gives scale 0.5
  // with tx -5, taking 12 back to 1.
  return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

// Exact comparison, so a rotation followed by its reverse may fail it through rounding.
bool AffineTransform::isIdentity() const { return *this == AffineTransform{}; }

Point AffineTransform::apply(Point p) const {
  return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::apply(Size s) const {
  return Size{a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::apply(const Rect& r) const {
  // Infinity times a zero coefficient would be NaN, and the result would no longer test as null.
  if (r.isNull()) return r;
  // Rotation or mirroring can make any corner the outermost one, so all four are mapped.
  const Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                            apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  return boundingRect(corners);
}

// Numbers follow the stream's precision, six digits by default, so values that differ slightly may
// print alike.
std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "{" << p.x << ", " << p.y << "}";
}
std::ostream& operator<<(std::ostream& os, const Size& s) {
  return os << "{" << s.width << ", " << s.height << "}";
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.origin << ", " << r.size << "}";
}
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
  return os << "{" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << "}";
}
std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
  return os << "[" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", "
            << t.ty << "]";
}

}  // namespace ui
