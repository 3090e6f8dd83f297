/*
 * Reads colour definitions, one name and value per line, and looks them up later. parse() collects
 * an error for each bad line and keeps the good ones, so one run reports all faults. A leading #
 * separates hex values from names throughout.
 */
#include "tools/images/ImagePalette.h"

#include <sstream>

namespace images {

namespace {

int paletteHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<RgbaColor> ImagePalette::parseHex(std::string_view hex) {
  if (hex.empty() || hex.front() != '#') return std::nullopt;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits give an opaque colour.
  double channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = paletteHexDigit(hex[i]);
    const int low = paletteHexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Digits 80 give 128, which becomes about 0.502.
    channels[i / 2] = (high * 16 + low) / 255.0;
  }
  return RgbaColor{channels[0], channels[1], channels[2], channels[3]};
}

std::vector<std::string> ImagePalette::parse(std::string_view text) {
  std::vector<std::string> errors;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream fields(line);
    std::string name, value;
    // Lines starting with # are comments, so no name can begin with # and clash with a hex value
    // in color().
    if (!(fields >> name) || name.front() == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!(fields >> value)) {
      errors.push_back(where + "colour \"" + name + "\" has no value");
      continue;
    }
    auto color = parseHex(value);
    if (!color) {
      errors.push_back(where + "\"" + value + "\" is not #RRGGBB or #RRGGBBAA");
    } else if (!colors_.emplace(name, *color).second) {
      // emplace leaves the first definition in place.
      errors.push_back(where + "colour \"" + name + "\" is defined twice");
    }
  }
  return errors;
}

std::optional<RgbaColor> ImagePalette::color(std::string_view nameOrHex) const {
  if (!nameOrHex.empty() && nameOrHex.front() == '#') return parseHex(nameOrHex);
  if (auto it = colors_.find(nameOrHex); it != colors_.end()) return it->second;
  return std::nullopt;
}

}  // namespace images
