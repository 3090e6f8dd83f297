#pragma once

// ImagePalette: the named colours the image table draws with, read from the
// palette file ("name #RRGGBB" or "name #RRGGBBAA" per line, "#" comments
// after the colour). A colour in the table is a palette name or a literal
// "#RRGGBB[AA]". Plain data, read once by the generator; parse errors name
// the line.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace images {

struct RgbaColor {
  double r = 0, g = 0, b = 0, a = 1;
};

class ImagePalette {
 public:
  // Errors are "line N: ..." texts; an empty list means the palette was read.
  std::vector<std::string> parse(std::string_view text);

  // A palette name or a literal "#RRGGBB[AA]"; nullopt for anything else.
  std::optional<RgbaColor> color(std::string_view nameOrHex) const;
  bool has(const std::string& name) const { return colors_.count(name) != 0; }
  size_t size() const { return colors_.size(); }

  static std::optional<RgbaColor> parseHex(std::string_view hex);

 private:
  std::map<std::string, RgbaColor, std::less<>> colors_;
};

}  // namespace images
