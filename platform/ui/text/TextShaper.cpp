#include "platform/ui/text/TextShaper.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/runtime/core/AddressSanitizer.h"
#include "platform/runtime/core/UntilExit.h"

namespace ui {

namespace {

constexpr std::size_t kShapedTextsKept = 4096;
constexpr const char* kReplacementChar = "\xEF\xBF\xBD";

// What shaping a string gave: each character's byte offset and logical width
// in Pango units, in the order Pango laid them out.
struct ShapedChars {
  std::vector<std::uint32_t> offsets;
  std::vector<std::int32_t> widths;
  std::int64_t total = 0;
};

// Micro-points of a length in Pango units (1/1024 point).
std::int64_t pangoToMicro(std::int64_t units) {
  return std::llround(static_cast<double>(units) * 1e6 / PANGO_SCALE);
}

// The text Pango is given for clusters [begin, end): the clusters' own bytes,
// or U+FFFD for a cluster that is not valid UTF-8 (Pango refuses such text).
// starts[k] is where cluster begin + k starts in it.
std::string shapingText(std::string_view text, const SegmentedText& seg, std::size_t begin,
                        std::size_t end, std::vector<std::size_t>& starts) {
  starts.clear();
  if (begin >= end) return {};
  const std::size_t from = seg.clusters[begin].byteStart;
  const std::string_view whole = text.substr(from, seg.clusters[end - 1].byteEnd - from);
  if (g_utf8_validate(whole.data(), static_cast<gssize>(whole.size()), nullptr)) {
    for (std::size_t k = begin; k < end; ++k) starts.push_back(seg.clusters[k].byteStart - from);
    return std::string(whole);
  }
  std::string out;
  for (std::size_t k = begin; k < end; ++k) {
    starts.push_back(out.size());
    const TextCluster& c = seg.clusters[k];
    const std::string_view bytes = text.substr(c.byteStart, c.byteEnd - c.byteStart);
    if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) out += bytes;
    else out += kReplacementChar;
  }
  return out;
}

// The Pango objects, one of each for the process, used under `mutex`.
class PangoShaper {
 public:
  PangoShaper() {
    map_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(map_);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted advances: a width is the same at every scale it is drawn at.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    layout_ = pango_layout_new(context_);
    description_ = pango_font_description_from_string(TextShaper::kFamilies);
  }

  // The shaped characters of valid UTF-8 `utf8` in `font`; the reference lives
  // until the next call.
  const ShapedChars& shape(const std::string& utf8, const Font& font) {
    std::string key = keyOf(utf8, font);
    if (auto found = index_.find(key); found != index_.end()) {
      kept_.splice(kept_.begin(), kept_, found->second);
      return found->second->second;
    }
    ShapedChars shaped;
    if (needsLayout(utf8)) shapeByLayout(utf8, font, shaped);
    else shapeByItems(utf8, font, shaped);
    if (kept_.size() >= kShapedTextsKept) {
      index_.erase(kept_.back().first);
      kept_.pop_back();
    }
    kept_.emplace_front(std::move(key), std::move(shaped));
    index_.emplace(kept_.front().first, kept_.begin());
    return kept_.front().second;
  }

  void draw(cairo_t* cr, const std::string& utf8, double x, double baseline, const Font& font) {
    setFont(font);
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
    double pen = x;
    for (GSList* l = pango_layout_get_lines_readonly(layout_); l; l = l->next) {
      auto* line = static_cast<PangoLayoutLine*>(l->data);
      cairo_move_to(cr, pen, baseline);
      pango_cairo_show_layout_line(cr, line);
      PangoRectangle logical;
      pango_layout_line_get_extents(line, nullptr, &logical);
      pen += static_cast<double>(logical.width) / PANGO_SCALE;
    }
  }

  std::size_t count() const { return kept_.size(); }
  void clear() {
    index_.clear();
    kept_.clear();
  }

  std::mutex mutex;

 private:
  static std::string keyOf(const std::string& utf8, const Font& font) {
    std::string key(sizeof(double) + 1, '\0');
    const double size = font.pointSize();
    std::memcpy(key.data(), &size, sizeof size);
    key[sizeof size] = font.isBold() ? 'b' : 'r';
    key += utf8;
    return key;
  }

  // A tab advances to the next tab stop of its line and a line separator
  // starts a new line; only the layout knows its lines, so such texts go
  // through it.
  static bool needsLayout(const std::string& utf8) {
    return utf8.find('\t') != std::string::npos || utf8.find("\xE2\x80\xA8") != std::string::npos;
  }

  // The direction of a paragraph's first strong character, found by the same
  // function the layout uses (deprecated for new code, but the layout's
  // choice is what the measures must match).
  static PangoDirection baseDirection(const char* text, int length) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return pango_find_base_dir(text, length);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  static void append(ShapedChars& shaped, const char* text, const PangoItem* item, const int* widths) {
    const char* p = text + item->offset;
    for (int i = 0; i < item->num_chars; ++i) {
      shaped.offsets.push_back(static_cast<std::uint32_t>(p - text));
      shaped.widths.push_back(widths[i]);
      shaped.total += widths[i];
      p = g_utf8_next_char(p);
    }
  }

  void shapeByLayout(const std::string& utf8, const Font& font, ShapedChars& shaped) {
    setFont(font);
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
      if (!run) continue;  // the end of a line
      widths_.assign(static_cast<std::size_t>(run->item->num_chars), 0);
      pango_glyph_item_get_logical_widths(run, utf8.data(), widths_.data());
      append(shaped, utf8.data(), run->item, widths_.data());
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
  }

  // Itemizes and shapes each paragraph as the layout does (its font as an
  // attribute over the text, each paragraph's base direction found the same
  // way, the whole text as the shaping context), without the layout's line
  // breaking, log attributes and extents, which cost more than the shaping
  // and serve nothing when each paragraph is one line.
  void shapeByItems(const std::string& utf8, const Font& font, ShapedChars& shaped) {
    const char* text = utf8.data();
    const int length = static_cast<int>(utf8.size());
    PangoAttrList* attrs = attributesFor(font);
    PangoDirection previous = baseDirection(text, length);
    if (previous == PANGO_DIRECTION_NEUTRAL) previous = pango_context_get_base_dir(context_);
    int start = 0;
    for (;;) {
      int delimiter = 0;
      int next = 0;
      pango_find_paragraph_boundary(text + start, length - start, &delimiter, &next);
      PangoDirection direction = baseDirection(text + start, delimiter);
      if (direction == PANGO_DIRECTION_NEUTRAL) direction = previous;
      else previous = direction;
      GList* items = pango_itemize_with_base_dir(context_, direction, text, start, delimiter, attrs, nullptr);
      for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        pango_shape_with_flags(text + item->offset, item->length, text, length, &item->analysis, glyphs_,
                               PANGO_SHAPE_NONE);
        PangoGlyphItem run{};
        run.item = item;
        run.glyphs = glyphs_;
        widths_.assign(static_cast<std::size_t>(item->num_chars), 0);
        pango_glyph_item_get_logical_widths(&run, text, widths_.data());
        append(shaped, text, item, widths_.data());
        pango_item_free(item);
      }
      g_list_free(items);
      if (start + delimiter >= length) break;
      start += next;
    }
  }

  // The font as the one attribute over a whole text, made once per font.
  PangoAttrList* attributesFor(const Font& font) {
    for (const auto& [size, bold, list] : attributes_)
      if (size == font.pointSize() && bold == font.isBold()) return list;
    describe(font);
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_font_desc_new(description_));  // copies the description
    attributes_.push_back({font.pointSize(), font.isBold(), list});
    return list;
  }

  // The shared description set to the font's size and weight.
  void describe(const Font& font) {
    pango_font_description_set_absolute_size(description_, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description_, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  }

  void setFont(const Font& font) {
    describe(font);
    pango_layout_set_font_description(layout_, description_);
  }

  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  PangoFontDescription* description_ = nullptr;
  PangoGlyphString* glyphs_ = pango_glyph_string_new();
  std::vector<int> widths_;
  struct FontAttributes {
    double size;
    bool bold;
    PangoAttrList* list;
  };
  std::vector<FontAttributes> attributes_;
  // Most recently used first; the index points into it by key.
  std::list<std::pair<std::string, ShapedChars>> kept_;
  std::unordered_map<std::string_view, std::list<std::pair<std::string, ShapedChars>>::iterator> index_;
};

// Never released, like every object that lives until exit: a thread may still
// draw while the process exits, its Cairo context holding Pango's fonts, so
// neither the font map nor Cairo's and fontconfig's static caches are freed.
PangoShaper& pangoShaper() { return rt::untilExit<PangoShaper>(); }

}  // namespace

std::vector<std::int64_t> TextShaper::advances(std::string_view text, const SegmentedText& seg,
                                               std::size_t begin, std::size_t end, const Font& font) {
  end = std::min(end, seg.clusters.size());
  if (begin >= end) return {};
  std::vector<std::size_t> starts;
  const std::string shaping = shapingText(text, seg, begin, end, starts);
  // Pango units per cluster, from each character's width at its offset.
  std::vector<std::int64_t> units(end - begin, 0);
  {
    PangoShaper& shaper = pangoShaper();
    std::lock_guard lock(shaper.mutex);
    const ShapedChars& shaped = shaper.shape(shaping, font);
    for (std::size_t i = 0; i < shaped.offsets.size(); ++i) {
      const auto at = std::upper_bound(starts.begin(), starts.end(), shaped.offsets[i]);
      if (at == starts.begin()) continue;
      units[static_cast<std::size_t>(at - starts.begin()) - 1] += shaped.widths[i];
    }
  }
  // Each advance is the step between rounded positions, so the sum is exact.
  std::vector<std::int64_t> out;
  out.reserve(units.size());
  std::int64_t position = 0;
  std::int64_t previous = 0;
  for (std::int64_t u : units) {
    position += u;
    const std::int64_t micro = pangoToMicro(position);
    out.push_back(micro - previous);
    previous = micro;
  }
  return out;
}

std::int64_t TextShaper::width(std::string_view text, const Font& font) {
  if (text.empty()) return 0;
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    PangoShaper& shaper = pangoShaper();
    std::lock_guard lock(shaper.mutex);
    return pangoToMicro(shaper.shape(std::string(text), font).total);
  }
  const SegmentedText seg = TextSegmenter::segment(text);
  std::int64_t sum = 0;
  for (std::int64_t a : advances(text, seg, 0, seg.clusters.size(), font)) sum += a;
  return sum;
}

void TextShaper::draw(cairo_t* cr, std::string_view text, double x, double baseline, const Font& font) {
  if (!cr || text.empty()) return;
  std::string shaping;
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    shaping = std::string(text);
  } else {
    const SegmentedText seg = TextSegmenter::segment(text);
    std::vector<std::size_t> starts;
    shaping = shapingText(text, seg, 0, seg.clusters.size(), starts);
  }
  PangoShaper& shaper = pangoShaper();
  std::lock_guard lock(shaper.mutex);
  shaper.draw(cr, shaping, x, baseline, font);
}

std::size_t TextShaper::cachedCount() {
  PangoShaper& shaper = pangoShaper();
  std::lock_guard lock(shaper.mutex);
  return shaper.count();
}

void TextShaper::clearCache() {
  PangoShaper& shaper = pangoShaper();
  std::lock_guard lock(shaper.mutex);
  shaper.clear();
}

}  // namespace ui

#if KELPA_ADDRESS_SANITIZER
// fontconfig's caches stay until exit, and it keeps the elements of its
// patterns by offset, not by pointer, so the leak checker would take them for
// leaks. Every process that shapes text links this file. Nor is the list of
// what was left out printed at exit, where it would end every run's output.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
