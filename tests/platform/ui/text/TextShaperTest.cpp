/*
 * Holds the text shaper to Pango's own results. PangoReference builds an independent Pango layout
 * of the same text, and its families, cluster advances and width are compared with those from
 * TextShaper and TextMetrics. Two helpers draw the same line through GraphicsContext and through
 * Pango directly, so that the bitmaps can be compared pixel by pixel. Advances are integers in
 * millionths of a point, which lets the tests ask for exact sums. The remaining tests cover bold,
 * invalid UTF-8 and the cache of measured texts.
 */
#include "platform/ui/text/TextShaper.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/LineBreaker.h"
#include "platform/ui/text/TextMetrics.h"

namespace ui {
namespace {

// Latin, CJK, full-width punctuation and emoji in one line, so shaping it has to switch fonts.
constexpr const char* kMixedLine = "Hello teacher 你好，老师 😀👍";

// Pango's own layout of a text, made as any Pango user makes it: the same
// families and size, no hinting, unrounded positions.
struct PangoReference {
  // A font map of its own keeps the reference apart from the default one. The members are
  // initialised in the order they are declared, and the context needs the map.
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = nullptr;

  // The context is fully set up before the layout is created from it, as a layout does not notice
  // later font option changes by itself. Options and description are copied by the calls that take
  // them, so both can be freed right away.
  PangoReference(const std::string& text, double size, bool bold = false) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Pango rounds glyph positions to whole units by default, which would hide the fractional
    // advances compared here.
    pango_context_set_round_glyph_positions(context, FALSE);
    layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string(TextShaper::kFamilies);
    // An absolute size is in device units and ignores the resolution, so size 16 becomes 16 * 1024
    // = 16384 Pango units. A plain size would be taken as points and scaled by the dpi.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  }
  ~PangoReference() {
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
  }
  // The family of each run's font, in order.
  std::vector<std::string> families() const {
    std::vector<std::string> out;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      // The iterator also yields a null run at the end of each line, which has no font to
      // describe.
      if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) {
        PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
        // The family string belongs to the description, so it is copied into `out` before the
        // description is freed.
        out.emplace_back(pango_font_description_get_family(d));
        pango_font_description_free(d);
      }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return out;
  }
  // Each cluster's advance in micro-points from the layout's logical widths,
  // rounded from the text's start.
  std::vector<std::int64_t> advances(const std::string& text, const SegmentedText& seg) const {
    // Indexed by cluster in text order, while the iterator visits runs in visual order;
    // right-to-left runs still end up in the right slots.
    std::vector<std::int64_t> units(seg.clusters.size(), 0);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
      // In a do-while loop, `continue` jumps to the condition, so the iterator still moves on past
      // the null run.
      if (!run) continue;
      std::vector<int> widths(static_cast<std::size_t>(run->item->num_chars));
      // Gives one width per character in text order. Pango spreads a cluster's width over its
      // characters, so adding them up per cluster below restores it.
      pango_glyph_item_get_logical_widths(run, text.data(), widths.data());
      // The item's offset counts bytes from the start of the whole text, the same measure as
      // byteStart and byteEnd.
      const char* p = text.data() + run->item->offset;
      for (int w : widths) {
        const auto offset = static_cast<std::size_t>(p - text.data());
        for (std::size_t k = 0; k < seg.clusters.size(); ++k)
          if (seg.clusters[k].byteStart <= offset && offset < seg.clusters[k].byteEnd) units[k] += w;
        p = g_utf8_next_char(p);
      }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    std::vector<std::int64_t> out;
    // Rounding the running position keeps errors from piling up. Two clusters of 1 Pango unit end
    // at 976.5625 and 1953.125 micro-points, rounded to 977 and 1953, so the advances are 977 and
    // 976. Rounding each one alone would give 977 twice, and a sum one too large.
    std::int64_t position = 0;
    std::int64_t previous = 0;
    for (std::int64_t u : units) {
      position += u;
      const std::int64_t micro = std::llround(static_cast<double>(position) * 1e6 / PANGO_SCALE);
      out.push_back(micro - previous);
      previous = micro;
    }
    return out;
  }
  double width() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
  }
};

// The pixels of a white bitmap with `text` drawn in black at (4, 4): by our
// context, or by Pango directly on the same baseline.
std::shared_ptr<Image> drawnByUs(const std::string& text, const Font& font, Size size) {
  // The scale of 2 gives two pixels per point, which drawnByPango has to match for the bitmaps to
  // be comparable.
  GraphicsContext context(size, 2, true);
  context.drawText(text, Point{4, 4}, font, Color::black());
  return context.makeImage();
}

std::shared_ptr<Image> drawnByPango(const std::string& text, const Font& font, Size size) {
  const int w = static_cast<int>(size.width * 2);
  const int h = static_cast<int>(size.height * 2);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 2, 2);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoReference reference(text, font.pointSize());
  // Pango draws a line from its baseline, whereas drawText is given the top of the text. Adding
  // the ascender, 15 at size 16, puts the baseline at 19 in both.
  cairo_move_to(cr, 4, 4 + font.ascender());
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(reference.layout, 0));
  // Cairo requires pending drawing to be flushed before the pixels are read directly.
  cairo_surface_flush(surface);
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Copies the pixels while the surface still owns them. ARGB32 rows are 4 bytes per pixel without
  // padding, so w * h values cover the bitmap.
  std::vector<std::uint32_t> pixels(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return Image::fromArgb32(w, h, std::move(pixels), 2);
}

TEST(TextShaperTest, AMixedLineMeasuresAndDrawsAsPangoLaysItOut) {
  const Font font = Font::systemFont(16);
  PangoReference reference(kMixedLine, 16);
  // Every character has a glyph: no box for the CJK or the emoji.
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(reference.layout), 0);
  // Fallback goes by face: the Latin start of the line already uses the CJK family, and only the
  // emoji at the end need another one.
  const auto families = reference.families();
  EXPECT_EQ(families.front(), "WenQuanYi Micro Hei");
  EXPECT_EQ(families.back(), "Noto Color Emoji");
  // Plain digits stay text.
  EXPECT_EQ(PangoReference("2024年", 16).families(), std::vector<std::string>{"WenQuanYi Micro Hei"});
  // A letter the CJK face lacks comes from the Latin face, measured as drawn.
  PangoReference schwa("schwa ə 老师", 16);
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(schwa.layout), 0);
  EXPECT_EQ(schwa.families(), (std::vector<std::string>{"WenQuanYi Micro Hei", "DejaVu Sans", "WenQuanYi Micro Hei"}));
  EXPECT_NEAR(TextMetrics::widthOfText("schwa ə 老师", font), schwa.width(), 1e-3);
  EXPECT_NEAR(TextMetrics::widthOfText(kMixedLine, font), reference.width(), 1e-3);
  // sizeOfText rounds up to whole points. Taking off 1e-6 first keeps a tiny excess over a whole
  // number from adding a point to the expected width.
  EXPECT_EQ(TextMetrics::sizeOfText(kMixedLine, font).width, std::ceil(reference.width() - 1e-6));

  // Leaves the 4 point margin of the drawing position on both sides.
  const Size size{std::ceil(reference.width()) + 8, 30};
  auto ours = drawnByUs(kMixedLine, font, size);
  auto theirs = drawnByPango(kMixedLine, font, size);
  ASSERT_TRUE(ours && theirs);
  int differing = 0;
  bool colour = false;
  for (int y = 0; y < ours->pixelHeight(); ++y) {
    for (int x = 0; x < ours->pixelWidth(); ++x) {
      const Rgba a = ours->pixelAt(x, y);
      if (a != theirs->pixelAt(x, y)) ++differing;
      // Black text smoothed in grey on white has equal red, green and blue, so a gap of more than
      // 40 can only come from the coloured emoji.
      colour = colour || (std::abs(a.r - a.g) > 40 || std::abs(a.g - a.b) > 40);
    }
  }
  EXPECT_EQ(differing, 0) << "glyphs placed apart from Pango's own positions";
  EXPECT_TRUE(colour) << "the emoji came out without colour";
}

TEST(TextShaperTest, EveryClusterAdvancesAsInPangosOwnLayout) {
  // The shaper itemizes and shapes without a layout; each cluster must still
  // measure what a Pango layout of the same text gives it: the same fallback
  // faces, kerning and ligatures, marks, bidi runs, paragraphs and tabs.
  const char* const texts[] = {
      "",
      "Hello, teacher!",
      "AV To WA Ty fi ffl office",
      "你好，老师。明天上午九点见",
      kMixedLine,
      "👨‍👩‍👧 👍🏽 🇨🇳 ❤️ ☺ 2024",
      "2024年12月14日",
      "e\u0301 n\u0303 a\u0308\u0304 ก\u0e34\u0e4a",
      "schwa ə 老师 Ελληνικά Кириллица",
      "مرحبا بالعالم",
      "abc مرحبا 123 def שלום עולם",
      "سلام\nسلام",
      "(1) 2.\nשלום abc\n3 4",
      "line one\nline two\r\nthree\n",
      "\n\n",
      "para\u2029next",
      "a\tb\t\tc 老师\t",
      "one\u2028two",
      "สวัสดีครับ नमस्ते 안녕하세요",
      "a\u200bb\u200dc\u00ad d",
  };
  // Covers regular, bold and a fractional size, where the widths are less likely to be round
  // numbers.
  const Font fonts[] = {Font::systemFont(15), Font::boldSystemFont(16), Font::systemFont(12.5)};
  for (const Font& font : fonts) {
    for (const char* text : texts) {
      // Both sides use this one segmentation, so their advances line up cluster by cluster.
      const SegmentedText seg = TextSegmenter::segment(text);
      const PangoReference reference(text, font.pointSize(), font.isBold());
      const auto ours = TextShaper::advances(text, seg, 0, seg.clusters.size(), font);
      EXPECT_EQ(ours, reference.advances(text, seg)) << text << " at " << font.pointSize();
      std::int64_t sum = 0;
      for (auto a : ours) sum += a;
      // The whole width must equal the sum to the last micro-point, which holds only if the
      // advances are rounded from the text's start as in PangoReference::advances.
      EXPECT_EQ(TextShaper::width(text, font), sum) << text;
    }
  }
}

TEST(TextShaperTest, LatinLettersFollowEachOtherWithoutGaps) {
  // Each letter's advance is the font's: "Hello" is as wide as Pango's "Hello",
  // and a wrapped line is as wide as its own text shaped alone.
  const Font font = Font::systemFont(15);
  EXPECT_NEAR(TextMetrics::widthOfText("Hello", font), PangoReference("Hello", 15).width(), 1e-3);
  const auto lines = TextMetrics::layoutLines("the teacher will call tomorrow 明天见", font, 120);
  // With a single line the loop below would say nothing about wrapped text.
  ASSERT_GE(lines.size(), 2u);
  for (const auto& line : lines) {
    // The line's text still has its trailing space but its width does not count it, so spaces are
    // removed before the reference measures the text.
    std::string text = line.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    EXPECT_NEAR(line.width, PangoReference(text, 15).width(), 0.05) << text;
    EXPECT_LE(line.width, 120);
  }
}

TEST(TextShaperTest, AdvancesSumToTheRunAndBoldIsDrawnHeavier) {
  const SegmentedText seg = TextSegmenter::segment(kMixedLine);
  const auto advances = TextShaper::advances(kMixedLine, seg, 0, seg.clusters.size(), Font::systemFont(16));
  ASSERT_EQ(advances.size(), seg.clusters.size());
  std::int64_t sum = 0;
  for (auto a : advances) {
    // A cluster may be zero wide but must not step backwards.
    EXPECT_GE(a, 0);
    sum += a;
  }
  EXPECT_EQ(sum, TextShaper::width(kMixedLine, Font::systemFont(16)));
  // Bold comes from the face's emboldened outlines: more ink, drawn and measured alike.
  auto ink = [](const Font& font) {
    // Counts the dark pixels, those with red below 128, as a measure of ink; at scale 2 the area
    // is 240 by 60 pixels.
    auto image = drawnByUs("Teacher 老师", font, {120, 30});
    int dark = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
      for (int x = 0; x < image->pixelWidth(); ++x) dark += image->pixelAt(x, y).r < 128;
    return dark;
  };
  // Asks for over a tenth more ink: if regular has 1000 dark pixels, bold needs more than 1100.
  // Multiplying before dividing keeps the integer arithmetic from losing the margin.
  EXPECT_GT(ink(Font::boldSystemFont(16)), ink(Font::systemFont(16)) * 11 / 10);
  // Twice the size, twice the width (no hinting).
  EXPECT_NEAR(microToPoints(TextShaper::width("Teacher", Font::systemFont(32))),
              2 * microToPoints(TextShaper::width("Teacher", Font::systemFont(16))), 0.01);
}

TEST(TextShaperTest, TextThatIsNotUtf8IsShapedWithReplacementCharacters) {
  // The zero byte is added as a char, because a string literal converted to std::string would end
  // at it. The seven bytes are a, b, 0xFF, c, d, 0 and e, which puts the bad byte at cluster 2.
  const std::string bad = std::string("ab") + '\xff' + std::string("cd") + '\0' + "e";
  const Font font = Font::systemFont(14);
  const SegmentedText seg = TextSegmenter::segment(bad);
  const auto advances = TextShaper::advances(bad, seg, 0, seg.clusters.size(), font);
  ASSERT_EQ(advances.size(), seg.clusters.size());
  EXPECT_GT(advances[2], 0);  // U+FFFD in place of the bad byte
  // The valid letters are the same on both sides, so the extra width comes from the bytes that are
  // not letters.
  EXPECT_GT(TextMetrics::widthOfText(bad, font), TextMetrics::widthOfText("abcde", font));
  GraphicsContext context({100, 20}, 1, true);
  context.drawText(bad, Point{0, 0}, font, Color::black());  // draws, does not crash
}

TEST(TextShaperTest, RepeatedMeasuresComeFromTheCache) {
  // The cache is shared by the whole process and may hold texts from earlier tests; without
  // clearing it, the check for at least one entry could pass on those.
  TextShaper::clearCache();
  const Font font = Font::systemFont(15);
  const double first = TextMetrics::widthOfText("明天上午九点 cached text", font);
  const std::size_t kept = TextShaper::cachedCount();
  EXPECT_GE(kept, 1u);
  EXPECT_EQ(TextMetrics::widthOfText("明天上午九点 cached text", font), first);
  // An unchanged count shows that the second measurement added no entry.
  EXPECT_EQ(TextShaper::cachedCount(), kept);
  TextShaper::clearCache();
  EXPECT_EQ(TextShaper::cachedCount(), 0u);
  // Measuring again from an empty cache must give the same width, so the cache may change the cost
  // but not the result.
  EXPECT_EQ(TextMetrics::widthOfText("明天上午九点 cached text", font), first);
}

}  // namespace
}  // namespace ui
