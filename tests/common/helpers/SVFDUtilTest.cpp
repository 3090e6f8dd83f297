/*
 * Exercises a set of static helpers: relative time texts, colours, one-colour images, cropping and
 * scaling, notification user info, frame setters and UUIDs. The time tests depend on two
 * process-wide settings, the manual wall clock and the default time zone, so each sets the clock
 * before asking for a text. The image tests draw a banded picture and read pixels back to see
 * which part survived.
 */
#include "common/helpers/SVFDUtil.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <regex>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/views/View.h"
#include "tests/support/TestHome.h"

namespace {

// Sets the wall clock to `seconds` since 1970.
void fdSetNow(double seconds) {
  rt::Clock::shared().setManual(true);
  // The system clock counts in whole ticks, so a duration in floating-point seconds needs an
  // explicit cast.
  rt::Clock::shared().setWallTime(std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds))));
}

constexpr std::int64_t kMarch12At0020 = 1773246000;  // Shanghai
constexpr std::int64_t kMarch1At0020 = 1772295600;
constexpr std::int64_t kMarch12At1500 = 1773298800;

TEST(SVFDUtilTest, RelativeTimeTexts) {
  struct Case {
    std::int64_t now;
    std::int64_t ageMs;
    const char* text;
  };
  // Below 30 minutes the text counts whole minutes, rounded down: 29 min 59 s gives 29. From 30
  // minutes on it shows a clock time, and the day word follows the date, not the age: at 00:20 a
  // stamp 30 minutes old is already yesterday's 23:50, and one 24 h 30 min old falls on the day
  // before that.
  const Case cases[] = {
      {kMarch12At1500, 59999, "刚刚"},
      {kMarch12At1500, -5000, "刚刚"},  // a stamp in the future
      {kMarch12At1500, 60000, "1分钟前"},
      {kMarch12At1500, (29 * 60 + 59) * 1000, "29分钟前"},
      {kMarch12At1500, 30 * 60 * 1000, "今天14:30"},
      {kMarch12At0020, 30 * 60 * 1000, "昨天23:50"},
      {kMarch12At0020, (24 * 3600 + 30 * 60) * 1000, "前天23:50"},
      {kMarch12At0020, (3 * 24 * 3600) * 1000, "03-09 00:20"},
      {kMarch1At0020, 30 * 60 * 1000, "02-28 23:50"},  // across a month's end
  };
  for (const auto& c : cases) {
    fdSetNow(static_cast<double>(c.now));
    EXPECT_EQ(SVFDUtil::getDate(c.now * 1000 - c.ageMs), c.text) << c.ageMs << " ms old";
  }
  fdSetNow(static_cast<double>(kMarch12At1500));
  // getDate1 takes seconds where getDate takes milliseconds: 120 seconds back is 2 minutes.
  EXPECT_EQ(SVFDUtil::getDate1(kMarch12At1500 - 120), "2分钟前");
  // Stamps from a peer beyond the calendar's range: the future is now, the far past has no date.
  EXPECT_EQ(SVFDUtil::getDate(std::numeric_limits<std::int64_t>::max()), "刚刚");
  // The smallest 64-bit count of seconds cannot be multiplied by 1000 to get milliseconds without
  // overflowing.
  EXPECT_EQ(SVFDUtil::getDate1(std::numeric_limits<std::int64_t>::min()), "");
  EXPECT_EQ(SVFDUtil::getDate(std::numeric_limits<std::int64_t>::min()), "");
}

// The formatters behind the texts are kept between calls: a change of the
// device zone must still show in the next text.
TEST(SVFDUtilTest, RelativeTimeFollowsTheDeviceZone) {
  fdSetNow(static_cast<double>(kMarch12At0020));
  const std::int64_t stamp = (kMarch12At0020 - 3 * 24 * 3600) * 1000;
  EXPECT_EQ(SVFDUtil::getDate(stamp), "03-09 00:20");
  ASSERT_TRUE(rt::TimeZone::setDefault("UTC").ok());
  EXPECT_EQ(SVFDUtil::getDate(stamp), "03-08 16:20");
  // The day word follows the zone as well: now is 16:20 in UTC, so 30 minutes earlier is today,
  // while in Shanghai the same stamp is yesterday's 23:50.
  EXPECT_EQ(SVFDUtil::getDate((kMarch12At0020 - 30 * 60) * 1000), "今天15:50");
  // The default zone is shared by the whole process, so it is put back for the tests that run
  // later.
  ASSERT_TRUE(rt::TimeZone::setDefault(testing_support::kTestTimeZone).ok());
  EXPECT_EQ(SVFDUtil::getDate(stamp), "03-09 00:20");
}

TEST(SVFDUtilTest, ColoursAndOneColourImages) {
  EXPECT_EQ(SVFDUtil::getColor(255, 255, 255, 1), ui::Color::whiteColor());
  EXPECT_EQ(SVFDUtil::getColor(51, 129, 227, 0.5), ui::Color::rgb255(51, 129, 227, 0.5));

  auto one = SVFDUtil::getImageByColor(ui::Color::red());
  EXPECT_EQ(one->pixelWidth(), 1);
  EXPECT_EQ(one->pixelHeight(), 1);
  EXPECT_EQ(one->pixelAt(0, 0), (ui::Rgba{255, 0, 0, 255}));

  auto two = SVFDUtil::getImageByColor2px(ui::Color::red());
  EXPECT_EQ(two->pixelWidth(), 1);
  EXPECT_EQ(two->pixelHeight(), 2);
  EXPECT_EQ(two->pixelAt(0, 0).a, 0) << "the upper pixel stays transparent";
  EXPECT_EQ(two->pixelAt(0, 1), (ui::Rgba{255, 0, 0, 255}));
}

TEST(SVFDUtilTest, ZoomNarrowKeepsTheMiddleAndScaleStretches) {
  // 200 x 100: red, green in the middle square, blue.
  ui::GraphicsContext context({200, 100}, 1);
  context.setFillColor(ui::Color::red());
  context.fillRect({{0, 0}, {50, 100}});
  context.setFillColor(ui::Color::green());
  context.fillRect({{50, 0}, {100, 100}});
  context.setFillColor(ui::Color::blue());
  context.fillRect({{150, 0}, {50, 100}});
  auto wide = context.makeImage();

  // Filling 100 x 100 from 200 x 100 takes the larger of the factors 100/200 and 100/100, which is
  // 1. The width then overhangs by 100, cut as 50 on each side, exactly the red and blue bands.
  auto square = SVFDUtil::imageZoomNarrow(wide, {100, 100});
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->size(), (ui::Size{100, 100}));
  const ui::Rgba green{0, 255, 0, 255};
  EXPECT_EQ(square->pixelAt(2, 100), green) << "the red third is cut off";
  EXPECT_EQ(square->pixelAt(square->pixelWidth() - 3, 100), green) << "the blue third is cut off";

  EXPECT_EQ(SVFDUtil::imageZoomNarrow(nullptr, {1, 1}), nullptr);
  EXPECT_EQ(SVFDUtil::imageZoomNarrow(wide, {100, 0}), wide);
  // 400 / 200 equals 200 / 100, so nothing is cropped and the same image comes back, still 200 x
  // 100. A caller cannot count on getting the size it asked for.
  EXPECT_EQ(SVFDUtil::imageZoomNarrow(wide, {400, 200}), wide) << "equal ratios";

  // Unlike the crop above, this keeps the whole picture and distorts it: the width shrinks to a
  // quarter, the height to a half.
  auto stretched = SVFDUtil::scaleImage(wide, {50, 50});
  EXPECT_EQ(stretched->size(), (ui::Size{50, 50}));
  auto same = SVFDUtil::scaleImage(wide, {100, 50});  // 200 x 100 pixels at the screen's scale 2
  EXPECT_EQ(same, wide);
  EXPECT_EQ(SVFDUtil::scaleImage(nullptr, {1, 1}), nullptr);
}

TEST(SVFDUtilTest, UserInfoLeavesOutMissingModelsAndFrameSettersKeepHugeValues) {
  auto model = std::make_shared<rt::Object>();
  auto info = SVFDUtil::makeFZUserInfo(7, nullptr, model, nullptr);
  EXPECT_EQ(info->u_type(), 7);
  // A null model leaves its key out altogether instead of storing an empty value, so readers must
  // expect a null lookup.
  EXPECT_EQ(info->allKeys(), (std::vector<std::string>{"u_type", "u_req_model"}));
  EXPECT_EQ(info->objectForKey("u_req_model"), model);
  EXPECT_EQ(info->objectForKey("u_res_model"), nullptr);

  auto view = ui::View::create({{1, 2}, {3, 4}});
  // kKeep marks the component to leave alone: the width stays 3 and only the height changes.
  SVFDUtil::setViewSize(view, SVFDUtil::kKeep, 40);
  EXPECT_EQ(view->frame(), (ui::Rect{{1, 2}, {3, 40}}));
  SVFDUtil::setViewOrigin(view, 10, SVFDUtil::kKeep);
  EXPECT_EQ(view->frame(), (ui::Rect{{10, 2}, {3, 40}}));

  // The pattern fixes upper case and the version digit 4 of a random UUID; the variant digit is
  // left open.
  EXPECT_TRUE(std::regex_match(SVFDUtil::getUUID(), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}")));
  EXPECT_NE(SVFDUtil::getUUID(), SVFDUtil::getUUID());
}

}  // namespace
