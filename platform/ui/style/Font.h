#pragma once

// Font: a font name and a point size, with the metrics of the text metric model
// (see platform/ui/text/TextMetrics.h). A plain value, usable on any thread.
// There is no font file behind it: the name chooses only regular or bold, and
// is kept so screens can be inspected. Nothing fails: an empty name gives the
// system font, a size <= 0 gives kDefaultSize.

#include <iosfwd>
#include <string>

namespace ui {

class Font {
 public:
  static constexpr const char* kSystemFontName = ".SystemFont";
  static constexpr const char* kBoldSystemFontName = ".SystemFont-Bold";
  static constexpr double kDefaultSize = 12;

  // The system font of 12 points.
  Font();

  static Font systemFont(double size);
  static Font boldSystemFont(double size);
  // Bold when the name has "Bold", "Heavy", "Black" or "Semibold" in it.
  static Font fontWithName(const std::string& name, double size);

  const std::string& name() const { return name_; }
  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  bool isSystemFont() const;
  Font withSize(double size) const;

  // Metrics from the text metric model.
  double lineHeight() const;
  double ascender() const;   // above the baseline, positive
  double descender() const;  // below the baseline, negative
  double capHeight() const;

  bool operator==(const Font& other) const = default;

 private:
  Font(std::string name, double size, bool bold);

  std::string name_;
  double size_ = kDefaultSize;
  bool bold_ = false;
};

std::ostream& operator<<(std::ostream& os, const Font& f);

}  // namespace ui
