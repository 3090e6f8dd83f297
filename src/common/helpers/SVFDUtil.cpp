#include "common/helpers/SVFDUtil.h"

#include <algorithm>
#include <optional>

#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/View.h"

namespace {

std::shared_ptr<ui::Image> fdDrawOpaque(const ui::Image& image, ui::Size size, const ui::Rect& rect,
                                        ui::InterpolationQuality quality = ui::InterpolationQuality::Default) {
  ui::GraphicsContext context(size, ui::Screen::mainScreen().scale(), true);
  context.setInterpolationQuality(quality);
  context.drawImage(image, rect);
  return context.makeImage();
}

}  // namespace

ui::Color SVFDUtil::getColor(int r, int g, int b, double a) { return ui::Color::rgb255(r, g, b, a); }

std::shared_ptr<ui::Image> SVFDUtil::getImageByColor(const ui::Color& color) {
  return ui::Image::imageWithColor(color, {1, 1}, 1);
}

std::shared_ptr<ui::Image> SVFDUtil::getImageByColor2px(const ui::Color& color) {
  ui::GraphicsContext context({1, 2}, 1, false);
  context.setFillColor(color);
  context.fillRect({{0, 1}, {1, 1}});
  return context.makeImage();
}

std::shared_ptr<ui::Image> SVFDUtil::imageZoomNarrow(const std::shared_ptr<ui::Image>& image, ui::Size size) {
  if (!image) return nullptr;
  const ui::Size own = image->size();
  if (own.height == 0 || size.height == 0) return image;
  const double ri = own.width / own.height;
  const double rt = size.width / size.height;
  if (ri > rt) {
    const double width = size.height * ri;
    return fdDrawOpaque(*image, size, {{(size.width - width) / 2, 0}, {width, size.height}});
  }
  if (ri < rt) {
    const double height = size.width / ri;
    return fdDrawOpaque(*image, size, {{0, (size.height - height) / 2}, {size.width, height}});
  }
  return image;
}

std::shared_ptr<ui::Image> SVFDUtil::scaleImage(const std::shared_ptr<ui::Image>& image, ui::Size size,
                                                ui::InterpolationQuality quality) {
  if (!image) return nullptr;
  const double screenScale = ui::Screen::mainScreen().scale();
  const ui::Size own = image->size();
  if (own.width * image->scale() == size.width * screenScale &&
      own.height * image->scale() == size.height * screenScale)
    return image;
  return fdDrawOpaque(*image, size, {{0, 0}, size}, quality);
}

std::string SVFDUtil::getUUID() { return rt::uuidString(); }

namespace {

// The formatters of the relative time, kept per thread: making an ICU date
// format costs far more than formatting with it, and a table fills a time
// label for every row it shows. They follow the device zone of each call.
struct RelativeTimeFormatters {
  rt::DateFormatter day{"dd"};
  rt::DateFormatter time{"HH:mm"};
  rt::DateFormatter full{"MM-dd HH:mm"};

  RelativeTimeFormatters& inZone(const rt::TimeZone& zone) {
    if (!(day.timeZone() == zone)) {
      day.setTimeZone(zone);
      time.setTimeZone(zone);
      full.setTimeZone(zone);
    }
    return *this;
  }
};

RelativeTimeFormatters& relativeTimeFormatters() {
  thread_local RelativeTimeFormatters formatters;
  return formatters.inZone(rt::TimeZone::defaultTimeZone());
}

// The day of the month as the day formatter wrote it ("dd"), if it wrote one.
std::optional<int> dayOfMonth(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(text);
}

// The relative time text of a stamp in seconds (with fractions).
std::string fdRelativeTime(double seconds) {
  const rt::Date stamp(seconds);
  const rt::Date now = rt::Date::now();
  const double d = now.timeIntervalSince(stamp);
  if (d < 60) return "刚刚";
  if (d < 1800) return std::to_string(static_cast<long long>(d) / 60) + "分钟前";
  RelativeTimeFormatters& formatters = relativeTimeFormatters();
  const auto dayT = dayOfMonth(formatters.day.stringFromDate(stamp));
  const auto dayN = dayOfMonth(formatters.day.stringFromDate(now));
  // A stamp beyond the calendar's range has no day: it shows as its date, which is empty.
  if (!dayT || !dayN) return formatters.full.stringFromDate(stamp);
  const std::string time = formatters.time.stringFromDate(stamp);
  // Days are compared within the month: across a month's end the
  // yesterday forms give way to the full date.
  if (d < 86400 && *dayT == *dayN) return "今天" + time;
  if (d < 172800 && *dayN - *dayT == 1) return "昨天" + time;
  if (d < 259200 && *dayN - *dayT == 2) return "前天" + time;
  return formatters.full.stringFromDate(stamp);
}

}  // namespace

std::string SVFDUtil::getDate(std::int64_t milliseconds) {
  return fdRelativeTime(static_cast<double>(milliseconds) / 1000);
}

std::string SVFDUtil::getDate1(std::int64_t seconds) { return fdRelativeTime(static_cast<double>(seconds)); }

std::shared_ptr<FZUserInfo> SVFDUtil::makeFZUserInfo(int type, std::shared_ptr<rt::Object> reqParentModel,
                                                     std::shared_ptr<rt::Object> reqModel,
                                                     std::shared_ptr<rt::Object> resModel) {
  auto info = std::make_shared<FZUserInfo>();
  info->setType(type);
  info->setObject(FZUserInfo::kReqParentModel, std::move(reqParentModel));
  info->setObject(FZUserInfo::kReqModel, std::move(reqModel));
  info->setObject(FZUserInfo::kResModel, std::move(resModel));
  return info;
}

void SVFDUtil::setViewSize(const std::shared_ptr<ui::View>& view, double width, double height) {
  if (!view) return;
  ui::Rect f = view->frame();
  if (width < kKeep) f.size.width = width;
  if (height < kKeep) f.size.height = height;
  view->setFrame(f);
}

void SVFDUtil::setViewOrigin(const std::shared_ptr<ui::View>& view, double x, double y) {
  if (!view) return;
  ui::Rect f = view->frame();
  if (x < kKeep) f.origin.x = x;
  if (y < kKeep) f.origin.y = y;
  view->setFrame(f);
}
