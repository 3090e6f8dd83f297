#pragma once

// Geometry value types of the view toolkit: Point, Size, Rect, EdgeInsets and
// AffineTransform. Plain values in points (doubles), usable on any thread.
// Rects are in a y-down coordinate space; an empty rect has no area, a null
// rect (the result of intersecting rects that do not meet) is Rect::null().

#include <iosfwd>
#include <span>

namespace ui {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  // A rect standing for "no rect" (infinite origin); isNull() is true for it.
  static Rect null();
  static Rect zero() { return {}; }

  double minX() const;
  double midX() const;
  double maxX() const;
  double minY() const;
  double midY() const;
  double maxY() const;
  double width() const;  // absolute, whatever the sign of size
  double height() const;

  bool isNull() const;
  bool isEmpty() const;  // null, or zero width or height
  // Origin moved to the minimum corner and sizes made non-negative.
  Rect standardized() const;
  // Points on the max edges are outside, as on the platform.
  bool containsPoint(Point p) const;
  bool containsRect(const Rect& r) const;
  bool intersects(const Rect& r) const;
  // Rect::null() when the two do not meet.
  Rect intersection(const Rect& r) const;
  Rect unionWith(const Rect& r) const;
  Rect insetBy(double dx, double dy) const;
  Rect offsetBy(double dx, double dy) const;
  Rect inset(const EdgeInsets& insets) const;
  // Smallest rect with integral origin and size that contains this one.
  Rect integral() const;

  bool operator==(const Rect&) const = default;
};

inline constexpr Point PointZero{};
inline constexpr Size SizeZero{};
inline constexpr EdgeInsets EdgeInsetsZero{};

Point PointMake(double x, double y);
Size SizeMake(double width, double height);
Rect RectMake(double x, double y, double width, double height);
EdgeInsets EdgeInsetsMake(double top, double left, double bottom, double right);
Rect RectInsetEdges(const Rect& rect, const EdgeInsets& insets);
// Smallest rect holding every point; Rect::null() for none.
Rect boundingRect(std::span<const Point> points);

// Free forms of the Rect members, for code that reads like the platform's.
inline double minX(const Rect& r) { return r.minX(); }
inline double midX(const Rect& r) { return r.midX(); }
inline double maxX(const Rect& r) { return r.maxX(); }
inline double minY(const Rect& r) { return r.minY(); }
inline double midY(const Rect& r) { return r.midY(); }
inline double maxY(const Rect& r) { return r.maxY(); }
inline bool isEmpty(const Rect& r) { return r.isEmpty(); }
inline bool containsPoint(const Rect& r, Point p) { return r.containsPoint(p); }
inline bool intersects(const Rect& a, const Rect& b) { return a.intersects(b); }
inline Rect intersection(const Rect& a, const Rect& b) { return a.intersection(b); }
inline Rect unionWith(const Rect& a, const Rect& b) { return a.unionWith(b); }
inline Rect insetBy(const Rect& r, double dx, double dy) { return r.insetBy(dx, dy); }
inline Rect offsetBy(const Rect& r, double dx, double dy) { return r.offsetBy(dx, dy); }
inline Rect integral(const Rect& r) { return r.integral(); }

// Affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty), the
// platform's row-vector convention: t1.concat(t2) applies t1 first, then t2.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform makeRotation(double radians);
  static AffineTransform makeScale(double sx, double sy);
  static AffineTransform makeTranslation(double tx, double ty);

  // This transform followed by `then`.
  AffineTransform concat(const AffineTransform& then) const;
  // Appends an operation applied before this transform, like the platform's
  // CGAffineTransformTranslate/Scale/Rotate.
  AffineTransform translatedBy(double tx, double ty) const;
  AffineTransform scaledBy(double sx, double sy) const;
  AffineTransform rotatedBy(double radians) const;
  // The inverse, or this transform unchanged when it is not invertible.
  AffineTransform invert() const;
  bool isInvertible() const;
  bool isIdentity() const;
  Point apply(Point p) const;
  Size apply(Size s) const;  // linear part only, no translation
  // Bounding box of the transformed rect.
  Rect apply(const Rect& r) const;

  bool operator==(const AffineTransform&) const = default;
};

inline constexpr AffineTransform AffineTransformIdentity{};

// Printing for test failure messages.
std::ostream& operator<<(std::ostream& os, const Point& p);
std::ostream& operator<<(std::ostream& os, const Size& s);
std::ostream& operator<<(std::ostream& os, const Rect& r);
std::ostream& operator<<(std::ostream& os, const EdgeInsets& e);
std::ostream& operator<<(std::ostream& os, const AffineTransform& t);

}  // namespace ui
