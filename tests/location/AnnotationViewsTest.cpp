#include <gtest/gtest.h>

#include "location/SVCallOutView.h"
#include "location/SVCallPlace.h"
#include "location/SVMapScaleButtonView.h"
#include "location/SVPlace.h"
#include "platform/ui/views/Button.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

std::shared_ptr<SVCallPlace> callPlace(std::string title, std::string subtitle, int type) {
  SVPlace place({22.544, 114.056}, std::move(title), std::move(subtitle));
  auto call = std::make_shared<SVCallPlace>(place);
  call->setType(type);
  return call;
}

TEST(SVCallOutViewTest, TheBubbleIsAsWideAsTheTitleBetween100And160PlusItsMargins) {
  struct Case {
    std::string title;
    double least, most;  // bubble width
  };
  const Case cases[] = {
      {"家", 120, 120},
      {"", 120, 120},
      {"莲花小学北门对面的文具店", 121, 180},
      {std::string(200, 'w'), 150, 180},  // cut at 160, wrapped within 30 pt
  };
  for (const auto& c : cases) {
    SVCallOutView view(callPlace(c.title, "", 1), SVCallOutView::kReuseIdentifier);
    EXPECT_GE(view.bubbleWidth(), c.least) << c.title;
    EXPECT_LE(view.bubbleWidth(), c.most) << c.title;
    EXPECT_EQ(view.size().height, 214);
  }
  // Reused for another place: new texts, the old width.
  SVCallOutView view(callPlace("家", "", 0), SVCallOutView::kReuseIdentifier);
  view.reuseFor(callPlace(std::string(200, 'w'), "x", 1));
  EXPECT_EQ(view.bubbleWidth(), 120);
  EXPECT_EQ(view.leftLabel(), std::string(200, 'w'));
  EXPECT_EQ(view.type(), 1);
}

TEST(SVCallOutViewTest, NavigatingPostsThePlaceOnlyForNavigablePlaces) {
  struct Case {
    std::string title, subtitle;
    int type;
    std::string image;
    rt::Json posted;  // null: nothing posted
  };
  const Case cases[] = {
      {"莲花小学", "福田区", 1, "导航_03",
       {{"name", "莲花小学"}, {"description", "福田区"}, {"latitude", 22.544f}, {"longitude", 114.056f}}},
      {"莲花小学", "", 1, "导航_03", {{"latitude", 22.544f}, {"longitude", 114.056f}}},
      {"莲花小学", "福田区", 0, "亲子定位_刷新", nullptr},
  };
  for (const auto& c : cases) {
    std::vector<rt::Json> posts;
    int observer = 0;
    rt::NotificationCenter::defaultCenter().addObserver(&observer, SVCallOutView::kNavigationNotification, nullptr,
                                                        [&](const rt::Notification& n) { posts.push_back(n.userInfo); });
    SVCallOutView view(callPlace(c.title, c.subtitle, c.type), SVCallOutView::kReuseIdentifier);
    EXPECT_EQ(view.rightButtonImage(), c.image);
    view.pushDetailView();
    rt::NotificationCenter::defaultCenter().removeObserver(&observer);
    if (c.posted.is_null()) {
      EXPECT_TRUE(posts.empty());
      continue;
    }
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], c.posted) << c.subtitle;
  }
}

}  // namespace

namespace {

TEST(SVMapScaleButtonViewTest, TheHalvesAreTaggedAndZoomAroundTheCentre) {
  auto control = SVMapScaleButtonView::create({{0, 0}, {40, 80}});
  std::vector<long> tapped;
  control->setClickBlock([&](ui::Button& button) { tapped.push_back(button.tag()); });
  control->dowmButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  control->upButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(tapped, (std::vector<long>{301, 300}));
  EXPECT_EQ(control->upButton()->frame().size.height, 40);
  EXPECT_EQ(control->dowmButton()->frame().origin.y, 40);

  const mapkit::Region region{{22.5, 114.0}, {0.04, 0.03}};
  EXPECT_EQ(SVMapScaleButtonView::zoomedRegion(region, 300), (mapkit::Region{{22.5, 114.0}, {0.02, 0.015}}));
  EXPECT_EQ(SVMapScaleButtonView::zoomedRegion(region, 301), (mapkit::Region{{22.5, 114.0}, {0.08, 0.06}}));
}

}  // namespace
