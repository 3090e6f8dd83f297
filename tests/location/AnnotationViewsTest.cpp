/*
 * Builds call-outs, the zoom control, the plain annotation view and the circle overlay directly,
 * with no map around them, and checks sizes, images and what a tap sends out. Both call-outs
 * report a tap through the shared NotificationCenter, so their tests register an observer keyed by
 * the address of a local, trigger the tap, remove the observer and then look at the collected
 * payloads. The zoom and overlay tests check plain arithmetic on regions and map points.
 */
#include <gtest/gtest.h>

#include "location/SVCallOutView.h"
#include "location/SVCallPlace.h"
#include "location/SVMapAnnotationCallOutView.h"
#include "location/SVMapOverLay.h"
#include "location/SVMapScaleButtonView.h"
#include "location/SVSEAnnotionView.h"
#include "platform/ui/views/Label.h"
#include "location/SVPlace.h"
#include "platform/ui/views/Button.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// The type is set on the finished call place, because the constructor takes just the place. The
// fixed coordinate is the source of the latitude and longitude in the payloads expected further
// down.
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
  // The least width is 100 + 20 of margins = 120, which an empty title gets too; the greatest is
  // 160 + 20 = 180. Longer titles are given as ranges, since their exact width depends on the
  // font's measurements.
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
  // A bubble built afresh for 200 letters would be at least 150 wide, so 120 shows that reuse
  // swaps the texts without measuring again.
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
  // An empty subtitle drops the name as well as the description, although the title is set: just
  // the coordinate is posted. The expected numbers are floats because 22.544f widened to double is
  // not equal to the double 22.544.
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
    // Removed before the checks, since the null case and a failed assertion both leave early, and
    // the block holds a reference to this round's posts.
    rt::NotificationCenter::defaultCenter().removeObserver(&observer);
    if (c.posted.is_null()) {
      EXPECT_TRUE(posts.empty());
      continue;
    }
    // Stops the test here, because posts[0] below needs an element to exist.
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
  // The lower half is tapped first, so the tags must arrive as 301, then 300. A block that
  // reported a fixed or stale button would not give that order.
  control->dowmButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  control->upButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(tapped, (std::vector<long>{301, 300}));
  EXPECT_EQ(control->upButton()->frame().size.height, 40);
  EXPECT_EQ(control->dowmButton()->frame().origin.y, 40);

  const mapkit::Region region{{22.5, 114.0}, {0.04, 0.03}};
  // Tag 300 halves both spans and 301 doubles them, while the centre stays put. Exact comparison
  // works because scaling a binary floating-point number by two does not round.
  EXPECT_EQ(SVMapScaleButtonView::zoomedRegion(region, 300), (mapkit::Region{{22.5, 114.0}, {0.02, 0.015}}));
  EXPECT_EQ(SVMapScaleButtonView::zoomedRegion(region, 301), (mapkit::Region{{22.5, 114.0}, {0.08, 0.06}}));
}

}  // namespace

namespace {

// The picture call-out: the title sets the label between 120 and 200 pt and
// the view 40 pt wider, the button 25 pt in from its right; its button shows
// "skip@2x" for a non-zero type and posts the place with both texts always.
TEST(SVMapAnnotationCallOutViewTest, TheTitleSetsTheWidthAndTheButtonPostsThePlace) {
  auto callOut = SVMapAnnotationCallOutView::create();
  struct Case {
    std::string title;
    double least, most;  // label width
  };
  const Case cases[] = {{"家", 120, 120}, {"莲花小学北门对面的文具店和书店", 121, 200}, {std::string(300, 'w'), 190, 200}};
  // One view goes through the titles in turn, so the width has to follow each new title, unlike
  // the bubble's width on reuse.
  for (const auto& c : cases) {
    callOut->setTitle(c.title);
    const double label = callOut->leftLabel()->frame().size.width;
    EXPECT_GE(label, c.least) << c.title;
    EXPECT_LE(label, c.most) << c.title;
    EXPECT_EQ(callOut->frame().size.width, label + 40);
    // For the shortest title: label 120, view 160, button at 160 - 25 = 135.
    EXPECT_EQ(callOut->rightButton()->frame().minX(), callOut->frame().size.width - 25);
  }
  callOut->setTitle("莲花小学");
  callOut->setType(0);
  EXPECT_EQ(callOut->rightButton()->imageForState(ui::ControlStateNormal)->placeholderName(), "亲子定位_刷新");
  callOut->setType(1);
  EXPECT_EQ(callOut->rightButton()->imageForState(ui::ControlStateNormal)->placeholderName(), "skip@2x");
  // This call-out is given its coordinate directly instead of through a place. No subtitle is set,
  // which is why the payload below carries an empty description.
  callOut->loc = {22.544f, 114.056f};
  std::vector<rt::Json> posts;
  int observer = 0;
  rt::NotificationCenter::defaultCenter().addObserver(&observer, SVCallOutView::kNavigationNotification, nullptr,
                                                      [&](const rt::Notification& n) { posts.push_back(n.userInfo); });
  callOut->rightButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  rt::NotificationCenter::defaultCenter().removeObserver(&observer);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0], (rt::Json{{"name", "莲花小学"}, {"description", ""}, {"latitude", 22.544f}, {"longitude", 114.056f}}));
}

// The plain annotation view: 210 by 80 pt, 55 pt above its point, a clear
// inner view inset 5 pt, not selected by a tap.
TEST(SVSEAnnotionViewTest, ItStandsAboveItsPointWithAnInsetInnerView) {
  auto view = SVSEAnnotionView::create(callPlace("x", "", 0), "se");
  EXPECT_EQ(view->annotationSize(), (ui::Size{210, 80}));
  // With a height of 80 and the centre 55 above the point, the lower edge ends 55 - 40 = 15 pt
  // above it.
  EXPECT_EQ(view->centerOffset(), (ui::Point{0, -55}));
  // 195 by 65 inside 210 by 80 leaves 5 pt at the left and top and 10 pt at the right and bottom.
  EXPECT_EQ(view->contentView()->frame(), (ui::Rect{{5, 5}, {195, 65}}));
  EXPECT_FALSE(view->selectsOnTap());
}

// The circle overlay's bounding square: centred on the centre's map point,
// the radius in map points per metre at that latitude on each side.
TEST(SVMapOverLayTest, TheBoundingSquareSpansTheRadiusInMapPoints) {
  struct Case {
    mapkit::Coordinate centre;
    double radius;
    double halfSide;  // map points
  };
  // At the equator a map point is 0.1493 m; at 60 degrees half that.
  const Case cases[] = {{{0, 0}, 1000, 1000 / 0.149291}, {{60, 10}, 500, 500 / (0.149291 / 2)}};
  for (const auto& c : cases) {
    SVMapOverLay overlay(c.centre, c.radius);
    double x = 0, y = 0;
    SVMapOverLay::mapPointForCoordinate(c.centre, x, y);
    const auto rect = overlay.boundingMapRect();
    // Both cases come to a half side of about 6698 map points, as half the radius meets half the
    // metres per point at 60 degrees. The tolerance is relative, about 1.3 points on a side of
    // 13397.
    EXPECT_NEAR(rect.width, 2 * c.halfSide, 2 * c.halfSide * 1e-4);
    EXPECT_DOUBLE_EQ(rect.width, rect.height);
    EXPECT_NEAR(rect.x + rect.width / 2, x, 1e-6);
    EXPECT_NEAR(rect.y + rect.height / 2, y, 1e-6);
    EXPECT_EQ(overlay.radius(), c.radius);
  }
  double x = 0, y = 0;
  // Latitude 0, longitude 0 lies in the middle of the square world map, which pins the origin of
  // the projection as well as its scale.
  SVMapOverLay::mapPointForCoordinate({0, 0}, x, y);
  EXPECT_DOUBLE_EQ(x, SVMapOverLay::kWorldMapPoints / 2);
  EXPECT_DOUBLE_EQ(y, SVMapOverLay::kWorldMapPoints / 2);
}

}  // namespace
