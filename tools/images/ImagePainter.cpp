/*
 * Turns a table row into an ARGB surface. paintRow sizes the surface and picks the recipe
 * function, which reads its fields through a PaintJob and draws in points; a pressed or selected
 * row instead draws its source row by recursion and tints the result. Faults do not stop drawing
 * at once: PaintJob keeps the first message in the caller's error string, and paintRow returns no
 * surface if that string is filled at the end. So a recipe may go on with fallback values after a
 * bad field.
 */
#include "tools/images/ImagePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

namespace images {

namespace {

constexpr double kBubbleTailWidth = 7;
constexpr double kBubbleTailTop = 10;
constexpr double kBubbleTailHeight = 12;
// Derived rows are accepted at depths 0 to 7, so a chain of up to eight of them may lead to a
// drawn row; a longer chain is treated as a circle.
constexpr int kMaxDerivationDepth = 8;

// Expects a code point up to 0x10FFFF, which painterCodePoints checks. U+F104 takes the three-byte
// branch and becomes EF 84 84.
std::string painterUtf8(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// "f104" or "1f600+fe0f" -> UTF-8; empty on a malformed value.
std::string painterCodePoints(const std::string& value) {
  std::string out;
  std::istringstream parts(value);
  std::string part;
  while (std::getline(parts, part, '+')) {
    char* end = nullptr;
    const unsigned long cp = std::strtoul(part.c_str(), &end, 16);
    // One bad part rejects the whole value. Zero is refused as well, because it would end the C
    // string handed to Cairo.
    if (part.empty() || *end != '\0' || cp == 0 || cp > 0x10FFFF) return {};
    out += painterUtf8(static_cast<std::uint32_t>(cp));
  }
  return out;
}

// Refuses negative numbers, so a negative fallback can stand for an absent field. On false, out
// may already hold the numbers before the bad one.
bool painterNumbers(const std::string& value, std::vector<double>& out) {
  std::istringstream parts(value);
  std::string part;
  while (std::getline(parts, part, ',')) {
    char* end = nullptr;
    const double number = std::strtod(part.c_str(), &end);
    if (part.empty() || *end != '\0' || number < 0) return false;
    out.push_back(number);
  }
  return !out.empty();
}

void painterRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side: a 60x20 box asked for radius 15 gets 10, and its
  // ends become half circles.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, Cairo would draw a line from the current point to the first arc. The
  // arcs then join each other with the straight edges.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void painterSource(cairo_t* cr, const RgbaColor& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// One row being drawn: the row's fields read as the recipes need them, with
// the first fault kept in `error`.
class PaintJob {
 public:
  PaintJob(cairo_t* cr, const ImageRow& row, double w, double h, const ImagePalette& palette,
           const ImageFonts& fonts, std::string& error)
      : cr(cr), row(row), w(w), h(h), palette_(palette), fonts_(fonts), error_(error) {}

  // Keeps the first message, since later faults often follow from it. Returns false so that a bool
  // function can report and return in one statement.
  bool fail(const std::string& message) {
    if (error_.empty()) error_ = "line " + std::to_string(row.line) + " (" + row.name + "): " + message;
    return false;
  }
  bool failed() const { return !error_.empty(); }

  // The colour of `key`, or of `fallback` when the row has none; nullopt
  // (and an error) for an unknown colour; nullopt without error for "none".
  std::optional<RgbaColor> color(const std::string& key, const std::string& fallback) {
    const std::string value = row.field(key, fallback);
    // Both this case and an unknown colour give nullopt; callers that must tell them apart ask
    // failed().
    if (value.empty() || value == "none") return std::nullopt;
    auto found = palette_.color(value);
    if (!found) fail("unknown colour \"" + value + "\" in " + key + "=");
    return found;
  }
  double number(const std::string& key, double fallback) {
    if (!row.hasField(key)) return fallback;
    std::vector<double> values;
    if (!painterNumbers(row.field(key), values) || values.size() != 1) {
      // The fallback lets the recipe carry on; the recorded error still discards the picture.
      fail(key + "= is not a number");
      return fallback;
    }
    return values[0];
  }

  // Caps as top, left, bottom, right; false when the row has none.
  // `stretchable` tells the two-number form (left and top caps).
  bool caps(double out[4]) {
    if (!row.hasField("caps")) return false;
    std::vector<double> v;
    if (!painterNumbers(row.field("caps"), v) || (v.size() != 1 && v.size() != 2 && v.size() != 4)) {
      fail("caps= takes 1, 2 or 4 numbers");
      return false;
    }
    // Must be read before v is expanded to four values. For a 50x30 image, caps=20,14 becomes top
    // 14, left 20, bottom 15, right 29, which leaves a middle of one by one.
    stretchable = v.size() == 2;
    if (v.size() == 1) v = {v[0], v[0], v[0], v[0]};
    // left, top of a stretchable image: the middle is the one pixel after them.
    if (v.size() == 2) v = {v[1], v[0], h - v[1] - 1, w - v[0] - 1};
    std::copy(v.begin(), v.end(), out);
    // The two-number form can produce negative insets: a left cap of 50 in a width of 50 gives
    // right -1 and is refused here.
    if (out[2] < 0 || out[3] < 0 || out[1] + out[3] >= w || out[0] + out[2] >= h) {
      fail("caps " + row.field("caps") + " leave no middle in a " + std::to_string(int(w)) + "x" +
           std::to_string(int(h)) + " image");
      return false;
    }
    return true;
  }

  // Draws `text` centred on (cx, cy) in the face, at `size` points.
  void text(ImageFonts::Face face, const std::string& utf8, double size, double cx, double cy) {
    cairo_set_font_face(cr, fonts_.face(face));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    if (face == ImageFonts::kText) {
      // Text sits on its font's line so that lines of one size align.
      cairo_font_extents_t f;
      cairo_font_extents(cr, &f);
      // Cairo's y is the baseline. With ascent 12 and descent 4 it lies 4 below cy, whatever
      // letters the text has.
      cairo_move_to(cr, cx - e.x_advance / 2, cy + (f.ascent - f.descent) / 2);
    } else {
      // Icons and emoji are centred by their inked box instead, so the bearings, the offsets from
      // the origin to that box, are taken off.
      cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    }
    cairo_show_text(cr, utf8.c_str());
  }

  // The icon of `key` (a hex code point) in the icon font.
  bool icon(const std::string& key, double size, double cx, double cy, const RgbaColor& c) {
    const std::string glyph = painterCodePoints(row.field(key));
    if (glyph.empty()) return fail(key + "= is not a hex code point");
    painterSource(cr, c);
    text(ImageFonts::kIcons, glyph, size, cx, cy);
    return true;
  }

  // text= and icon= drawn over what the recipe drew.
  void overlays(bool withIcon) {
    // A colour of none leaves its overlay out without an error. The default text size grows with
    // the height up to 17: a height of 30 gives 13.5, a height of 44 gives 17.
    if (withIcon && row.hasField("icon")) {
      auto c = color("iconcolor", "white");
      if (c) icon("icon", number("iconsize", std::min(w, h) * 0.6), w / 2, h / 2, *c);
    }
    if (row.hasField("text")) {
      auto c = color("textcolor", "white");
      if (c) {
        painterSource(cr, *c);
        text(ImageFonts::kText, row.field("text"), number("textsize", std::min(h * 0.45, 17.0)), w / 2,
             number("texty", h / 2));
      }
    }
  }

  cairo_t* cr;
  const ImageRow& row;
  double w, h;
  bool stretchable = false;

 private:
  const ImagePalette& palette_;
  const ImageFonts& fonts_;
  std::string& error_;
};

void paintGlyph(PaintJob& job) {
  const double side = std::min(job.w, job.h);
  const std::string ground = job.row.field("ground", "none");
  if (ground != "none") {
    auto c = job.color("groundcolor", "blue");
    // color() has already reported an unknown colour; only an explicit none still needs a message.
    if (!c) return void(job.failed() || job.fail("ground= needs groundcolor="));
    painterSource(job.cr, *c);
    if (ground == "circle") {
      cairo_arc(job.cr, job.w / 2, job.h / 2, side / 2, 0, 2 * M_PI);
    } else if (ground == "round") {
      painterRoundedRect(job.cr, 0, 0, job.w, job.h, job.number("radius", side * 0.22));
    } else if (ground == "square") {
      cairo_rectangle(job.cr, 0, 0, job.w, job.h);
    } else {
      return void(job.fail("ground=" + ground + " is not circle, round, square or none"));
    }
    cairo_fill(job.cr);
  }
  auto c = job.color("color", ground == "none" ? "icon" : "white");
  if (!c) return void(job.failed() || job.fail("color=none draws nothing"));
  // A row cannot write -1, as number() refuses negatives, so below zero means the field is absent.
  const double level = job.number("level", -1);
  // In a 40x30 row the icon is 24 points without a ground and 16.5 on one, unless fraction= says
  // otherwise.
  const double size = side * job.number("fraction", ground == "none" ? 0.8 : 0.55);
  if (level < 0) {
    job.icon("icon", size, job.w / 2, job.h / 2, *c);
  } else {
    // A sound level: the icon on the left, seven bars rising on the right,
    // the first `level` of them lit.
    job.icon("icon", size * 0.8, job.w * 0.34, job.h / 2, *c);
    // Bars go from the bottom up and widen as they rise. Level 3 lights bars 0 to 2 and leaves the
    // others at a quarter of the alpha; level 0 lights none.
    for (int i = 0; i < 7; ++i) {
      const double barH = job.h * 0.06;
      const double barW = job.w * (0.12 + 0.035 * i);
      const double y = job.h * 0.78 - i * barH * 1.7;
      cairo_set_source_rgba(job.cr, c->r, c->g, c->b, c->a * (i < level ? 1 : 0.25));
      cairo_rectangle(job.cr, job.w * 0.6, y, barW, barH);
      cairo_fill(job.cr);
    }
  }
  // The icon has been drawn above, so only text= is left to overlay.
  job.overlays(false);
}

void paintShape(PaintJob& job) {
  const std::string kind = job.row.field("kind", "rect");
  const double side = std::min(job.w, job.h);
  const double lineWidth = job.number("width", 1);
  // rect and round share one path and differ only in this default, so a rect with radius= has
  // round corners too.
  const double radius = job.number("radius", kind == "round" ? std::min(side / 2, 6.0) : 0);
  // A stretchable image (left and top caps) grows sideways, so its corners
  // must lie within the left cap; with all four insets, within every cap.
  double caps[4];
  // caps() also checks the caps themselves, whatever the kind. With caps=6 a radius of 6 passes
  // and 7 is refused; the 0.01 absorbs rounding.
  if (job.caps(caps) && (kind == "round" || kind == "rect") &&
      radius > (job.stretchable ? caps[1] : *std::min_element(caps, caps + 4)) + 0.01) {
    return void(job.fail("corner radius " + job.row.field("radius") + " reaches past the caps"));
  }
  // Builds the outline moved inwards by inset, with the corner radius reduced by the same amount
  // so that the curves stay concentric.
  auto path = [&](double inset) {
    if (kind == "circle" || kind == "ring") {
      cairo_arc(job.cr, job.w / 2, job.h / 2, side / 2 - inset, 0, 2 * M_PI);
    } else if (kind == "round" || kind == "rect") {
      painterRoundedRect(job.cr, inset, inset, job.w - 2 * inset, job.h - 2 * inset,
                         std::max(0.0, radius - inset));
    }
  };
  if (kind != "circle" && kind != "ring" && kind != "round" && kind != "rect" && kind != "none") {
    return void(job.fail("kind=" + kind + " is not rect, round, circle, ring or none"));
  }
  if (auto fill = job.color("fill", kind == "ring" ? "none" : "white"); fill && kind != "none") {
    painterSource(job.cr, *fill);
    path(0);
    cairo_fill(job.cr);
  }
  if (auto stroke = job.color("stroke", kind == "ring" ? "blue" : "none"); stroke && kind != "none") {
    painterSource(job.cr, *stroke);
    cairo_set_line_width(job.cr, lineWidth);
    // A stroke spreads evenly to both sides of its path. At width 2 the path runs 1 point in and
    // the line covers points 0 to 2, so nothing is cut off at the image edge.
    path(lineWidth / 2);
    cairo_stroke(job.cr);
  }
  if (job.row.hasField("divider")) {
    std::vector<double> ys;
    if (!painterNumbers(job.row.field("divider"), ys)) return void(job.fail("divider= takes y values"));
    auto c = job.color("dividercolor", "line");
    if (!c) return;
    painterSource(job.cr, *c);
    for (double y : ys) {
      // Shortened by the line width at both ends so that dividers stop at the border instead of
      // crossing it.
      cairo_rectangle(job.cr, lineWidth, y, job.w - 2 * lineWidth, std::max(0.5, lineWidth / 2));
      cairo_fill(job.cr);
    }
  }
  job.overlays(true);
}

void paintBubble(PaintJob& job) {
  const bool left = job.row.field("side", "left") == "left";
  if (job.row.field("side", "left") != "left" && job.row.field("side") != "right") {
    return void(job.fail("side= is left or right"));
  }
  const double radius = job.number("radius", 6);
  double caps[4];
  if (job.caps(caps)) {
    // The cap on the tail's side must hold tail and corner: with radius 6 that is 13 points, while
    // the top cap needs 22 and the opposite side and the bottom need 6.
    const double sideCap = left ? caps[1] : caps[3];
    if (sideCap < kBubbleTailWidth + radius || caps[0] < kBubbleTailTop + kBubbleTailHeight ||
        std::min(caps[2], left ? caps[3] : caps[1]) < radius) {
      return void(job.fail("the tail or the corners reach past the caps"));
    }
  }
  // Adds body and tail as two closed sub-paths that meet at the body's edge, so one fill paints
  // both.
  auto path = [&](double inset) {
    const double bodyX = left ? kBubbleTailWidth : 0;
    painterRoundedRect(job.cr, bodyX + inset, inset, job.w - kBubbleTailWidth - 2 * inset, job.h - 2 * inset,
                       radius - inset);
    const double edge = left ? kBubbleTailWidth + inset : job.w - kBubbleTailWidth - inset;
    const double tip = left ? inset * 1.6 : job.w - inset * 1.6;
    cairo_move_to(job.cr, edge, kBubbleTailTop + inset);
    cairo_line_to(job.cr, tip, kBubbleTailTop + kBubbleTailHeight * 0.35);
    cairo_line_to(job.cr, edge, kBubbleTailTop + kBubbleTailHeight - inset);
    cairo_close_path(job.cr);
  };
  cairo_set_fill_rule(job.cr, CAIRO_FILL_RULE_WINDING);
  double inset = 0;
  // The border is no stroked line: the whole silhouette is filled in the stroke colour, then
  // filled again one point smaller, which leaves a rim. A translucent fill lets the stroke colour
  // show through.
  if (auto stroke = job.color("stroke", "none")) {
    painterSource(job.cr, *stroke);
    path(0);
    cairo_fill(job.cr);
    inset = 1;
  }
  auto fill = job.color("fill", left ? "white" : "bubble");
  if (!fill) return;
  painterSource(job.cr, *fill);
  path(inset);
  cairo_fill(job.cr);
}

// Shared by gradient and page. On false the error is already recorded and the caller just returns.
// With neither colour given, both ends are blue and the fill is flat.
bool paintGradientFill(PaintJob& job) {
  auto from = job.color("from", "blue");
  auto to = job.color("to", "blue");
  if (!from || !to) return job.failed() ? false : job.fail("from= and to= are colours");
  const bool vertical = job.row.field("dir", "v") == "v";
  cairo_pattern_t* pattern =
      vertical ? cairo_pattern_create_linear(0, 0, 0, job.h) : cairo_pattern_create_linear(0, 0, job.w, 0);
  cairo_pattern_add_color_stop_rgba(pattern, 0, from->r, from->g, from->b, from->a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, to->r, to->g, to->b, to->a);
  cairo_set_source(job.cr, pattern);
  cairo_paint(job.cr);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(pattern);
  return true;
}

void paintGradient(PaintJob& job) {
  if (!paintGradientFill(job)) return;
  if (auto line = job.color("bottomline", "none")) {
    painterSource(job.cr, *line);
    // Half a point is one pixel at scale 2.
    cairo_rectangle(job.cr, 0, job.h - 0.5, job.w, 0.5);
    cairo_fill(job.cr);
  }
  if (auto line = job.color("topline", "none")) {
    painterSource(job.cr, *line);
    cairo_rectangle(job.cr, 0, 0, job.w, 0.5);
    cairo_fill(job.cr);
  }
  job.overlays(true);
}

void paintPage(PaintJob& job) {
  if (!paintGradientFill(job)) return;
  // Soft circles placed from the name, so that every page differs and every
  // build draws the same page.
  std::uint32_t seed = static_cast<std::uint32_t>(std::hash<std::string>{}(job.row.name));
  // A linear congruential generator; unsigned overflow wraps by definition. Dropping the low 8
  // bits leaves 24, so results lie from 0 up to but not including 1.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 7; ++i) {
    // Opacity stays between 0.06 and 0.16, so overlapping circles remain faint over the gradient.
    cairo_set_source_rgba(job.cr, 1, 1, 1, 0.06 + 0.1 * next());
    cairo_arc(job.cr, job.w * next(), job.h * next(), job.w * (0.08 + 0.3 * next()), 0, 2 * M_PI);
    cairo_fill(job.cr);
  }
  auto textColor = job.color("textcolor", "white");
  if (!textColor) return;
  if (job.row.hasField("icon")) {
    const double r = job.w * 0.2;
    cairo_set_source_rgba(job.cr, 1, 1, 1, 0.9);
    cairo_arc(job.cr, job.w / 2, job.h * 0.32, r, 0, 2 * M_PI);
    cairo_fill(job.cr);
    auto iconColor = job.color("iconcolor", "blue");
    if (!iconColor || !job.icon("icon", r * 1.1, job.w / 2, job.h * 0.32, *iconColor)) return;
  }
  // Set after the icon, because icon() changes the current source. Sizes and places follow the
  // page: at 320x480 the title is 27.2 points at y 264 and the text 16 points at y 297.6.
  painterSource(job.cr, *textColor);
  if (job.row.hasField("title")) {
    job.text(ImageFonts::kText, job.row.field("title"), job.w * 0.085, job.w / 2, job.h * 0.55);
  }
  if (job.row.hasField("text")) {
    job.text(ImageFonts::kText, job.row.field("text"), job.w * 0.05, job.w / 2, job.h * 0.62);
  }
}

void paintEmoji(PaintJob& job) {
  const std::string glyphs = painterCodePoints(job.row.field("char"));
  if (glyphs.empty()) return void(job.fail("char= is not a hex code point"));
  // Joined code points go to the font as one string; no source colour is set, since colour glyphs
  // bring their own.
  job.text(ImageFonts::kEmoji, glyphs, std::min(job.w, job.h) * 0.86, job.w / 2, job.h / 2);
}

}  // namespace

Surface ImagePainter::paint(const ImageRow& row, double scale, std::string& error) const {
  // Needed because a message left from an earlier row would count as a fault of this one.
  error.clear();
  return paintRow(row, scale, 0, error);
}

Surface ImagePainter::paintRow(const ImageRow& row, double scale, int depth, std::string& error) const {
  const std::string where = "line " + std::to_string(row.line) + " (" + row.name + "): ";
  if (row.recipe == "pressed" || row.recipe == "selected") {
    const ImageRow* source = table_.find(row.field("of"));
    if (!source) {
      error = where + "of=\"" + row.field("of") + "\" is no row of the table";
      return nullptr;
    }
    if (depth >= kMaxDerivationDepth) {
      error = where + "of= goes round in a circle";
      return nullptr;
    }
    // Draws the source anew at the same scale, so the tint changes a private copy. If the source
    // fails, the error names the source's line.
    Surface surface = paintRow(*source, scale, depth + 1, error);
    if (!surface) return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    // Width and height are 0 because only color() and number() are used here, and neither reads
    // them.
    PaintJob job(cr, row, 0, 0, palette_, fonts_, error);
    const bool pressed = row.recipe == "pressed";
    auto tint = pressed ? std::optional<RgbaColor>(RgbaColor{0, 0, 0, 1}) : job.color("color", "blue");
    // Pressed mixes in black: at 0.25 a white channel of 255 drops to about 191. Selected at 1
    // replaces the colour and keeps the shape.
    const double amount = job.number("amount", pressed ? 0.25 : 1);
    if (tint && !job.failed()) {
      // Over the source's own pixels only: a transparent ground stays clear.
      cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
      cairo_set_source_rgba(cr, tint->r, tint->g, tint->b, tint->a * amount);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    if (!error.empty()) return nullptr;
    return surface;
  }
  // Derived rows never get here; they take their size from the source.
  if (!(row.width > 0 && row.height > 0)) {
    error = where + "recipe " + row.recipe + " needs a size WxH";
    return nullptr;
  }
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(row.width * scale)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(row.height * scale)));
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
  cairo_t* cr = cairo_create(surface.get());
  // The factor comes from the rounded size, not from scale: a width of 25 at 1.5 gives 38 pixels
  // and a factor of 1.52, so the drawing reaches the last pixel.
  cairo_scale(cr, pixelWidth / row.width, pixelHeight / row.height);
  PaintJob job(cr, row, row.width, row.height, palette_, fonts_, error);
  if (row.recipe == "glyph") {
    paintGlyph(job);
  } else if (row.recipe == "shape") {
    paintShape(job);
  } else if (row.recipe == "bubble") {
    paintBubble(job);
  } else if (row.recipe == "gradient") {
    paintGradient(job);
  } else if (row.recipe == "page") {
    paintPage(job);
  } else if (row.recipe == "emoji") {
    paintEmoji(job);
  } else {
    job.fail("unknown recipe \"" + row.recipe + "\"");
  }
  // Cairo contexts keep their first error and ignore later calls, so one check covers surface
  // creation and all drawing. It has to come before the destroy.
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!ok && error.empty()) error = where + "Cairo could not draw it";
  if (!error.empty()) return nullptr;
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace images
