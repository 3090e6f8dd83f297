/*
 * Makes font values from a name, a size and a bold flag, and passes metric queries to TextMetrics.
 * The factories and the default constructor end in the private constructor, which replaces an
 * unusable size. Boldness is settled when the font is made and then travels with the value.
 */
#include "platform/ui/style/Font.h"

#include <ostream>

#include "platform/ui/text/TextMetrics.h"

namespace ui {

namespace {

// The search is case-sensitive: "Demibold" matches through "bold", but "heavy" in lower case does
// not.
bool nameIsBold(const std::string& name) {
  for (const char* word : {"Bold", "bold", "Heavy", "Black", "Semibold", "SemiBold"}) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

Font::Font() : Font(kSystemFontName, kDefaultSize, false) {}

// Written as size > 0 so that NaN, like zero and negative sizes, falls back to the default.
Font::Font(std::string name, double size, bool bold)
    : name_(std::move(name)), size_(size > 0 ? size : kDefaultSize), bold_(bold) {}

Font Font::systemFont(double size) { return Font(kSystemFontName, size, false); }

Font Font::boldSystemFont(double size) { return Font(kBoldSystemFontName, size, true); }

Font Font::fontWithName(const std::string& name, double size) {
  if (name.empty()) return systemFont(size);
  return Font(name, size, nameIsBold(name));
}

bool Font::isSystemFont() const { return name_ == kSystemFontName || name_ == kBoldSystemFontName; }

// Carries the bold flag over instead of working it out from the name again.
Font Font::withSize(double size) const { return Font(name_, size, bold_); }

double Font::lineHeight() const { return TextMetrics::lineHeight(*this); }
double Font::ascender() const { return TextMetrics::ascender(*this); }
double Font::descender() const { return TextMetrics::descender(*this); }
double Font::capHeight() const { return TextMetrics::capHeight(*this); }

std::ostream& operator<<(std::ostream& os, const Font& f) {
  return os << f.name() << " " << f.pointSize();
}

}  // namespace ui
