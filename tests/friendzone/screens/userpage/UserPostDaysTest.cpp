// How one user's page groups posts into local days and names them, and the
// thumbnail mosaic of a picture post.

#include "friendzone/screens/userpage/UserPostDays.h"

#include <gtest/gtest.h>

#include <limits>

#include "friendzone/screens/userpage/SVFZThumbImageView.h"
#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/time/TimeZone.h"

namespace {

// 2026-03-10 12:00 in Shanghai (UTC+8), in milliseconds.
constexpr std::int64_t kNoonMar10 = 1773115200000LL;
constexpr std::int64_t kHour = 3600LL * 1000;

// init() runs before the fields are set, so whatever it resets cannot wipe the values the test
// needs.
std::shared_ptr<SVFZContentModel> dayPost(const std::string& id, std::int64_t time) {
  auto post = std::make_shared<SVFZContentModel>();
  post->init();
  post->messageID = id;
  post->time = time;
  return post;
}

// Turns groups into ids so that they compare and print easily. Empty groups are kept: the header's
// placeholder appears as a leading {}.
std::vector<std::vector<std::string>> idsOf(const std::vector<UserPostDays::Group>& items) {
  std::vector<std::vector<std::string>> out;
  for (const auto& group : items) {
    out.emplace_back();
    for (const auto& post : group) out.back().push_back(post->messageID.value_or(""));
  }
  return out;
}

class UserPostDaysTest : public ::testing::Test {
 protected:
  // Day borders depend on the default time zone, so it is fixed here; on a machine set to another
  // zone the same times could fall into other days.
  void SetUp() override { ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok()); }
};

// Labels compare local calendar days, not spans of 24 hours: 13 hours before noon is already
// yesterday, while 11 hours before is still today. Only days older than yesterday carry a month.
TEST_F(UserPostDaysTest, DaysAreLocalDaysOfMillisecondTimes) {
  struct Case {
    std::int64_t time;
    std::string day;
    std::string month;
  };
  const Case cases[] = {
      {kNoonMar10 - 11 * kHour, "今天", ""},       // 01:00 local, 17:00 UTC the day before
      {kNoonMar10 - 13 * kHour, "昨天", ""},       // 23:00 local the day before
      {kNoonMar10 - 37 * kHour, "08", "三月"},      // two days before
      {kNoonMar10 - 70 * 24 * kHour, "30", "十二月"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    const auto labels = UserPostDays::labels(c.time, kNoonMar10);
    EXPECT_EQ(labels.day, c.day);
    EXPECT_EQ(labels.month, c.month);
  }
  // The time is 01:00 on 10 March local but still 9 March in UTC, so a key made from UTC would
  // read "0309".
  EXPECT_EQ(UserPostDays::dayKey(kNoonMar10 - 11 * kHour), "0310") << "keys are local days too";
  // The lowest 64-bit value stands for a time no calendar date can be made of; both labels stay
  // empty.
  const auto far = UserPostDays::labels(std::numeric_limits<std::int64_t>::min(), kNoonMar10);
  EXPECT_EQ(far.day, "");
  EXPECT_EQ(far.month, "");
}

// The first page arrives unsorted: a at 10:00 and b at 12:00 on the 10th, c at noon on the 9th. In
// the second, d is from the 8th and e from 11:00 on the 9th, so e has to join c's existing group
// and d opens a new one.
TEST_F(UserPostDaysTest, PagesGroupNewestFirstAndALaterPageContinuesTheLastDay) {
  std::vector<UserPostDays::Group> items;
  UserPostDays::addPage(items, {dayPost("a", kNoonMar10 - 2 * kHour), dayPost("b", kNoonMar10),
                                dayPost("c", kNoonMar10 - 24 * kHour)});
  EXPECT_EQ(idsOf(items), (std::vector<std::vector<std::string>>{{}, {"b", "a"}, {"c"}}));
  UserPostDays::addPage(items, {dayPost("d", kNoonMar10 - 48 * kHour), dayPost("e", kNoonMar10 - 25 * kHour)});
  EXPECT_EQ(idsOf(items), (std::vector<std::vector<std::string>>{{}, {"b", "a"}, {"c", "e"}, {"d"}}));

  std::vector<UserPostDays::Group> empty;
  // Even an empty page puts in the placeholder, which keeps group indexes equal to table sections.
  UserPostDays::addPage(empty, {});
  EXPECT_EQ(idsOf(empty), (std::vector<std::vector<std::string>>{{}})) << "only the header's placeholder";
}

// A side of 80 splits into 39 + 2 + 39. Three pieces give one full-height piece on the left and
// two stacked on the right; four go down the left column first, then the right. Of six items four
// are shown.
TEST(UserThumbMosaicTest, OneToFourPiecesTileTheViewWithTwoPointGaps) {
  struct Case {
    int items;
    std::vector<ui::Rect> frames;
  };
  const Case cases[] = {
      {1, {{0, 0, 80, 80}}},
      {2, {{0, 0, 39, 80}, {41, 0, 39, 80}}},
      {3, {{0, 0, 39, 80}, {41, 0, 39, 39}, {41, 41, 39, 39}}},
      {6, {{0, 0, 39, 39}, {0, 41, 39, 39}, {41, 0, 39, 39}, {41, 41, 39, 39}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    auto list = std::make_shared<SVFZResourceModels>();
    list->init();
    for (int i = 0; i < c.items; ++i) list->addValueWithDictionary({{"url", "u" + std::to_string(i)}});
    // The view's own origin is not zero, which shows that the pieces are placed in the view's
    // coordinates and not in its parent's.
    auto mosaic = ui::View::make<SVFZThumbImageView>(ui::Rect{3, 4, 80, 80});
    mosaic->setModels(list);
    mosaic->setModels(list);
    ASSERT_EQ(mosaic->pieces().size(), c.frames.size()) << "setting again replaces the pieces";
    EXPECT_EQ(mosaic->subviews().size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(mosaic->pieces()[i]->frame(), c.frames[i]);
  }
}

}  // namespace
