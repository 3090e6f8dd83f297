#pragma once

// Color: an sRGB colour with alpha (components 0..1), or a pattern that tiles an
// image. A plain value, usable on any thread. Components given out of range are
// clamped to 0..1; fromHex returns nothing on malformed text.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class Image;

class Color {
 public:
  // Opaque black.
  Color() = default;

  static Color rgb(double r, double g, double b, double a = 1);
  // Components 0..255, alpha 0..1 as on the platform's colorWithRed:green:blue:alpha:.
  static Color rgb255(double r, double g, double b, double a = 1);
  static Color white(double w, double a = 1);
  // From 0xRRGGBB.
  static Color fromRgbValue(std::uint32_t rgb, double a = 1);
  // "#RRGGBB", "RRGGBB", "#RRGGBBAA" or "#RGB"; nothing when malformed.
  static std::optional<Color> fromHex(std::string_view text);
  static Color patternImage(std::shared_ptr<Image> image);

  // The platform's named colours.
  static Color clear();
  static Color black();
  static Color darkGray();
  static Color lightGray();
  static Color whiteColor();
  static Color gray();
  static Color red();
  static Color green();
  static Color blue();
  static Color cyan();
  static Color yellow();
  static Color magenta();
  static Color orange();
  static Color purple();
  static Color brown();
  static Color groupTableViewBackground();

  double r() const { return r_; }
  double g() const { return g_; }
  double b() const { return b_; }
  double a() const { return a_; }
  // 0..255 components, rounded.
  std::uint8_t r255() const;
  std::uint8_t g255() const;
  std::uint8_t b255() const;
  std::uint8_t a255() const;

  Color withAlpha(double a) const;
  bool isClear() const { return a_ == 0 && !pattern_; }
  // A pattern colour draws its image tiled; its components are the image's mean.
  bool isPattern() const { return pattern_ != nullptr; }
  const std::shared_ptr<Image>& pattern() const { return pattern_; }
  // "#RRGGBB" (and "AA" when not opaque).
  std::string hexString() const;

  // Same components, and the same pattern image object.
  bool operator==(const Color& other) const;

 private:
  Color(double r, double g, double b, double a);

  double r_ = 0, g_ = 0, b_ = 0, a_ = 1;
  std::shared_ptr<Image> pattern_;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace ui
