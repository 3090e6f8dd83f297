#include "common/coretext/SVFZCoreTextText.h"

#include <mutex>
#include <unordered_map>

#include "platform/runtime/core/UntilExit.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

struct LineFit {
  std::size_t take = 0;     // bytes of the line
  std::size_t advance = 0;  // bytes to the next line's start (line break included)
  double width = 0;
};

// The first line the text engine makes of `text` within `width`.
LineFit shapeFirstLine(std::string_view text, const ui::Font& font, double width) {
  const auto lines = ui::TextMetrics::layoutLines(text, font, width, ui::LineBreakMode::WordWrap, 2);
  if (lines.empty()) return {text.size(), text.size(), ui::TextMetrics::widthOfText(text, font)};
  LineFit fit{lines[0].byteStart + lines[0].byteLength, text.size(), lines[0].width};
  // With two lines kept, the second holds the rest cut to the width: only its start counts.
  if (lines.size() > 1) fit.advance = lines[1].byteStart;
  if (fit.advance == 0) {
    // Nothing fits at all: one character goes anyway, so the text always moves on.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    fit = {n, n, ui::TextMetrics::widthOfText(text.substr(0, n), font)};
  } else if (fit.advance == text.size()) {
    // The run ends on this line: its trailing spaces count, the next run goes on after them.
    while (fit.take < text.size() && text[fit.take] == ' ') ++fit.take;
    fit.width = ui::TextMetrics::widthOfText(text.substr(0, fit.take), font);
  }
  return fit;
}

// Line fits already worked out, by font, width and text. Names, connectives
// and the texts of a list measured again come back many times. Shared by
// every thread that measures; starts over when it grows past a few feeds.
struct LineFitMemo {
  static constexpr std::size_t kMaxEntries = 60000;
  std::mutex mutex;  // guards fits
  std::unordered_map<std::string, LineFit> fits;
};

std::string lineFitKey(std::string_view text, const ui::Font& font, double width) {
  std::string key;
  key.reserve(text.size() + 2 * sizeof(double) + 1);
  const double size = font.pointSize();
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key.append(reinterpret_cast<const char*>(&width), sizeof width);
  key.push_back(font.isBold() ? 'b' : 'r');
  key.append(text);
  return key;
}

LineFit firstLine(std::string_view text, const ui::Font& font, double width) {
  auto& memo = rt::untilExit<LineFitMemo>();
  std::string key = lineFitKey(text, font, width);
  {
    std::lock_guard<std::mutex> guard(memo.mutex);
    if (auto found = memo.fits.find(key); found != memo.fits.end()) return found->second;
  }
  const LineFit fit = shapeFirstLine(text, font, width);
  std::lock_guard<std::mutex> guard(memo.mutex);
  if (memo.fits.size() >= LineFitMemo::kMaxEntries) memo.fits.clear();
  memo.fits.emplace(std::move(key), fit);
  return fit;
}

}  // namespace

SVFZCoreTextText::SVFZCoreTextText(int style) {
  switch (style) {
    case 0:
    case 2:
      fontColor_ = ui::Color::rgb255(101, 118, 156);
      break;
    case 1:
      fontColor_ = ui::Color::blue();
      isRespondTouch_ = true;
      break;
    case 4:
      fontColor_ = ui::Color::blue();
      underline_ = 1;
      isRespondTouch_ = true;
      break;
    default:
      break;
  }
}

std::shared_ptr<SVFZCoreTextText> SVFZCoreTextText::create(int style, std::string text) {
  auto run = std::make_shared<SVFZCoreTextText>(style);
  run->text_ = std::move(text);
  return run;
}

std::shared_ptr<SVFZCoreTextBase> SVFZCoreTextText::copy() const {
  auto run = std::make_shared<SVFZCoreTextText>(-1);
  copyBaseInto(*run);
  run->text_ = text_;
  run->font_ = font_;
  run->hasFont_ = hasFont_;
  run->fontColor_ = fontColor_;
  run->underline_ = underline_;
  return run;
}

const SVFZCoreTextPos& SVFZCoreTextText::sizeOfRect(const ui::Rect& rect) {
  return layout(rect, nullptr, {});
}

const SVFZCoreTextPos& SVFZCoreTextText::draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                                              const ui::Rect& bounds) {
  pos_.dic.clear();
  if (!draw || !context) return layout(rect, nullptr, bounds);
  context->save();
  const auto& pos = layout(rect, context, bounds);
  context->restore();
  return pos;
}

void SVFZCoreTextText::drawLine(ui::GraphicsContext& context, std::string_view line, double x, double baseline,
                                double height, const ui::Color& color) const {
  const double a = ui::TextMetrics::ascender(font_);
  const ui::Point top{x, height - baseline - a};  // top-down
  if (hasShadow_)
    context.drawText(line, ui::Point{top.x + shadowOffset_.width, top.y - shadowOffset_.height}, font_, shadowColor_);
  const double width = context.drawText(line, top, font_, color);
  if (underline_ != 0) {
    context.setStrokeColor(color);
    context.setLineWidth(1);
    const double y = height - baseline + 1.5;
    context.strokeLine({x, y}, {x + width, y});
  }
}

const SVFZCoreTextPos& SVFZCoreTextText::layout(const ui::Rect& rect, ui::GraphicsContext* context,
                                                const ui::Rect& bounds) {
  const double a = ui::TextMetrics::ascender(font_);
  const double d = ui::TextMetrics::descender(font_);
  const double lineHeight = a - d + lineSpacing_;
  const double left = rect.origin.x, right = rect.origin.x + rect.size.width;
  double x = startPoint_.x, y = startPoint_.y;
  pos_.drawLineX = x, pos_.drawLineY = y;
  if (text_.empty()) return pos_;
  const ui::Color color = selected_ ? ui::Color::red() : fontColor_.value_or(ui::Color::black());
  const double height = bounds.size.height;

  std::string_view rest = text_;
  while (!rest.empty()) {
    LineFit fit = firstLine(rest, font_, right - x);
    if (x + fit.width > right && x > left) {
      // Not even one character fits what is left of this line.
      x = left, y -= lineHeight;
      continue;
    }
    const bool lastRoom = y < lineHeight;
    const bool spills = fit.advance < rest.size() || x + fit.width > right;
    if (context && lastRoom && spills) {
      // The last line that fits: what fits before the "..." and nothing after.
      const double room = right - x - kEllipsisRoom;
      fit = room > 0 ? firstLine(rest, font_, room) : LineFit{};
      const std::string_view line = rest.substr(0, fit.take);
      drawLine(*context, line, x, y, height, color);
      const double end = x + fit.width;
      drawLine(*context, kEllipsis, end, y, height, fontColor_.value_or(ui::Color::black()));
      pos_.dic.push_back({SVFZCoreTextBase::flip({x, y + d, fit.width, a - d}, height), std::string(line)});
      pos_.drawLineX = left, pos_.drawLineY = y - lineHeight;
      return pos_;
    }
    const std::string_view line = rest.substr(0, fit.take);
    if (context) {
      drawLine(*context, line, x, y, height, color);
      pos_.dic.push_back({SVFZCoreTextBase::flip({x, y + d, fit.width, a - d}, height), std::string(line)});
    }
    const double end = x + fit.width;
    rest.remove_prefix(fit.advance);
    if (rest.empty()) {
      pos_.drawLineX = end, pos_.drawLineY = y;
      break;
    }
    x = left, y -= lineHeight;
  }
  return pos_;
}
