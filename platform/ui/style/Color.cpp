/*
 * Builds colours from fractions, 0..255 values, packed integers, hex text or an image, and turns
 * them back into bytes and hex text. The numeric factories end in the private constructor, which
 * clamps what it is given, so the byte getters can scale and round without leaving 0..255. A
 * pattern colour also carries ordinary components, so code that knows nothing of patterns still
 * gets a usable colour.
 */
#include "platform/ui/style/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/ui/graphics/Image.h"

namespace ui {

namespace {

// NaN needs its own test because std::clamp would hand it back unchanged; it counts as 0.
double clamp01(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.0, 1.0);
}

// Rounds to nearest with halves going up: 0.5 * 255 = 127.5 gives 128.
std::uint8_t to255(double v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color::Color(double r, double g, double b, double a)
    : r_(clamp01(r)), g_(clamp01(g)), b_(clamp01(b)), a_(clamp01(a)) {}

Color Color::rgb(double r, double g, double b, double a) { return Color(r, g, b, a); }

// Only the three colour components are divided by 255; alpha is already a fraction, so passing 255
// for it clamps to 1.
Color Color::rgb255(double r, double g, double b, double a) {
  return Color(r / 255.0, g / 255.0, b / 255.0, a);
}

Color Color::white(double w, double a) { return Color(w, w, w, a); }

// 0x336699 splits into 51, 102 and 153; bits above the low 24 are ignored, so alpha cannot be
// packed in.
Color Color::fromRgbValue(std::uint32_t rgb, double a) {
  return rgb255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, a);
}

std::optional<Color> Color::fromHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // The length is checked after the optional '#' is gone, so four digits, as in "#RGBA", are
  // refused.
  if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
  std::uint32_t digits[8] = {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int d = hexDigit(text[i]);
    if (d < 0) return std::nullopt;
    digits[i] = static_cast<std::uint32_t>(d);
  }
  if (text.size() == 3) {
    // Multiplying by 17 doubles a digit: A is 10, and 170 is 0xAA, so "#FA0" equals "#FFAA00".
    return rgb255(digits[0] * 17, digits[1] * 17, digits[2] * 17, 1);
  }
  const double alpha = text.size() == 8 ? (digits[6] * 16 + digits[7]) / 255.0 : 1.0;
  return rgb255(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5],
                alpha);
}

Color Color::patternImage(std::shared_ptr<Image> image) {
  // A null image gives a fully transparent colour with no pattern. The mean is taken before the
  // pointer is moved away on the next line.
  Color c = image ? image->averageColor() : Color(0, 0, 0, 0);
  c.pattern_ = std::move(image);
  return c;
}

Color Color::clear() { return Color(0, 0, 0, 0); }
Color Color::black() { return Color(0, 0, 0, 1); }
Color Color::darkGray() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3, 1); }
Color Color::lightGray() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3, 1); }
Color Color::whiteColor() { return Color(1, 1, 1, 1); }
Color Color::gray() { return Color(0.5, 0.5, 0.5, 1); }
Color Color::red() { return Color(1, 0, 0, 1); }
Color Color::green() { return Color(0, 1, 0, 1); }
Color Color::blue() { return Color(0, 0, 1, 1); }
Color Color::cyan() { return Color(0, 1, 1, 1); }
Color Color::yellow() { return Color(1, 1, 0, 1); }
Color Color::magenta() { return Color(1, 0, 1, 1); }
Color Color::orange() { return Color(1, 0.5, 0, 1); }
Color Color::purple() { return Color(0.5, 0, 0.5, 1); }
Color Color::brown() { return Color(0.6, 0.4, 0.2, 1); }
Color Color::groupTableViewBackground() { return rgb255(239, 239, 244, 1); }

std::uint8_t Color::r255() const { return to255(r_); }
std::uint8_t Color::g255() const { return to255(g_); }
std::uint8_t Color::b255() const { return to255(b_); }
std::uint8_t Color::a255() const { return to255(a_); }

// A pattern survives the change, so a pattern colour with alpha 0 still does not count as clear.
Color Color::withAlpha(double a) const {
  Color c = *this;
  c.a_ = clamp01(a);
  return c;
}

std::string Color::hexString() const {
  char buf[16];
  // The rounded alpha decides the form: 0.999 rounds to 255 and prints as opaque, without the
  // alpha digits.
  if (a255() == 255) {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r255(), g255(), b255());
  } else {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", r255(), g255(), b255(), a255());
  }
  return buf;
}

// Components are compared as exact doubles, so two colours with the same hex text can still
// differ.
bool Color::operator==(const Color& o) const {
  return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_ && pattern_ == o.pattern_;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
  os << c.hexString();
  if (c.isPattern()) os << " (pattern)";
  return os;
}

}  // namespace ui
