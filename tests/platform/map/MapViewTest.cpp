/*
 * Checks a map view from its geometry up to its pixels: converting between points and coordinates,
 * making and reusing annotation views, selection by call and by tap, user tracking, snapshots and
 * the placing of town names. Most cases start from the same region and view size, and a delegate
 * supplies annotation views or overlay styles and hears about selections. Conversion is the common
 * tool, since the cases use it to find where a coordinate should be drawn. The tracking case also
 * drives the clock and the main run loop, as its fixes come from a scripted track.
 */
#include "platform/map/MapView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"

namespace {

constexpr mapkit::Coordinate kCentre{22.5430, 114.0580};

// Takes the title by value and moves it in, so callers can pass a literal.
std::shared_ptr<mapkit::PointAnnotation> place(mapkit::Coordinate at, std::string title) {
  auto a = std::make_shared<mapkit::PointAnnotation>();
  a->setCoordinate(at);
  a->setTitle(std::move(title));
  return a;
}

// The region spans 4000 m north to south over 400 points and 2800 m east to west over 320, so one
// point is 10 m down the view and 8.75 m across it. Expected positions in the cases below rest on
// this scale.
std::shared_ptr<mapkit::MapView> townMap() {
  auto map = mapkit::MapView::create({{0, 0}, {320, 400}});
  map->setRegion(mapkit::regionWithDistances(kCentre, 4000, 2800));
  return map;
}

TEST(MapViewTest, PointsAndCoordinatesConvertBothWaysOverTheRegion) {
  auto map = townMap();
  const auto region = map->region();
  struct Case {
    ui::Point point;
    mapkit::Coordinate coordinate;
  };
  // The y axis runs down while latitude grows to the north, so the top left corner is half a span
  // north and half a span west of the centre. The bottom right corner is the opposite.
  const Case cases[] = {
      {{160, 200}, kCentre},
      {{0, 0}, {kCentre.latitude + region.span.latitudeDelta / 2, kCentre.longitude - region.span.longitudeDelta / 2}},
      {{320, 400}, {kCentre.latitude - region.span.latitudeDelta / 2, kCentre.longitude + region.span.longitudeDelta / 2}},
  };
  for (const auto& c : cases) {
    const auto coordinate = map->convertPoint(c.point);
    EXPECT_NEAR(coordinate.latitude, c.coordinate.latitude, 1e-9);
    EXPECT_NEAR(coordinate.longitude, c.coordinate.longitude, 1e-9);
    const auto back = map->convertCoordinate(c.coordinate);
    EXPECT_NEAR(back.x, c.point.x, 1e-6);
    EXPECT_NEAR(back.y, c.point.y, 1e-6);
  }
  // 4000 m north-south over 2800 m east-west at this latitude.
  EXPECT_NEAR(geo::distanceMetres(map->convertPoint({160, 0}), map->convertPoint({160, 400})), 4000, 5);
  // The tolerance of 5 m leaves room for the curvature of the earth between the region's degrees
  // and the measured distance.
  EXPECT_NEAR(geo::distanceMetres(map->convertPoint({0, 200}), map->convertPoint({320, 200})), 2800, 5);
}

TEST(MapViewTest, AnnotationViewsAreMadeByTheOwnerAndReusedByIdentifierOnceTheirAnnotationLeaves) {
  auto map = townMap();
  int made = 0;
  std::vector<std::string> selected, deselected;
  // The delegate first asks the map for a spare view and makes one only if there is none. While a
  // and b are both on the map nothing is spare, so two views are made. The two null entries are
  // callbacks this case leaves out.
  map->setDelegate({[&](mapkit::MapView& m, const std::shared_ptr<mapkit::Annotation>& a) {
                      auto view = m.dequeueReusableAnnotationView("pin");
                      if (!view) {
                        ++made;
                        view = std::make_shared<mapkit::AnnotationView>(a, "pin");
                      }
                      return view;
                    },
                    nullptr, nullptr,
                    [&](mapkit::MapView&, const std::shared_ptr<mapkit::AnnotationView>& v) {
                      selected.push_back(v->annotation()->title());
                    },
                    [&](mapkit::MapView&, const std::shared_ptr<mapkit::AnnotationView>& v) {
                      deselected.push_back(v->annotation()->title());
                    }});
  auto a = place(kCentre, "a");
  auto b = place({22.545, 114.06}, "b");
  map->addAnnotations({a, b});
  EXPECT_EQ(made, 2);
  // Kept in a local, so the first view stays alive after its annotation is removed.
  auto viewOfA = map->viewForAnnotation(a);
  ASSERT_NE(viewOfA, nullptr);

  map->selectAnnotation(a);
  // Selecting b reports a as deselected, so the owner hears of both changes without deselecting
  // anything itself.
  map->selectAnnotation(b);  // one selection at a time
  EXPECT_EQ(selected, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(deselected, (std::vector<std::string>{"a"}));
  EXPECT_EQ(map->selectedAnnotations(), (std::vector<std::shared_ptr<mapkit::Annotation>>{b}));

  map->removeAnnotation(a);
  // The deselect callback reads the title through the view, so the view must still hold its
  // annotation when the callback runs.
  map->removeAnnotation(b);  // removing the selected one deselects it
  EXPECT_EQ(deselected, (std::vector<std::string>{"a", "b"}));
  auto c = place(kCentre, "c");
  map->addAnnotation(c);
  // One of the two views left by a and b now serves c, so the count stays at 2. The checks after
  // this matter because a reused view could still carry its former annotation, or the selected
  // state b had.
  EXPECT_EQ(made, 2) << "a kept view is reused";
  EXPECT_EQ(map->viewForAnnotation(c)->annotation(), c);
  EXPECT_FALSE(map->viewForAnnotation(c)->isSelected());
  EXPECT_EQ(map->annotations().size(), 1u);
}

// An annotation's view is a subview kept at its point as the region moves;
// a tap selects it, a second tap deselects it; a view that does not select
// on a tap (a call-out's bubble) stays as it is; a removed one leaves.
TEST(MapViewTest, AnnotationViewsFollowTheirPointsAndATapSelectsThem) {
  class Bubble : public mapkit::AnnotationView {
   public:
    using mapkit::AnnotationView::AnnotationView;
    // Keeps the tap from selecting this view, which the third tap below relies on.
    bool selectsOnTap() const override { return false; }
  };
  auto map = townMap();
  mapkit::MapView::Delegate delegate;
  // Makes a new view each time, with no reuse, and picks the class by title. The return type is
  // spelled out because the two branches yield different pointer types.
  delegate.viewForAnnotation = [](mapkit::MapView&, const std::shared_ptr<mapkit::Annotation>& a)
      -> std::shared_ptr<mapkit::AnnotationView> {
    if (a->title() == "bubble") return std::make_shared<Bubble>(a, "bubble");
    return std::make_shared<mapkit::AnnotationView>(a, "pin");
  };
  int selections = 0;
  delegate.didSelect = [&](mapkit::MapView&, const std::shared_ptr<mapkit::AnnotationView>&) { ++selections; };
  map->setDelegate(delegate);
  auto a = place(kCentre, "a");
  auto bubble = place({22.548, 114.052}, "bubble");
  map->addAnnotations({a, bubble});
  auto view = map->viewForAnnotation(a);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->superview(), map);
  // Converts the coordinate afresh on each call, so the same check works before and after the
  // region moves.
  auto atItsPoint = [&] {
    const auto point = map->convertCoordinate(kCentre);
    return std::abs(view->center().x - point.x) < 1e-6 && std::abs(view->center().y - point.y) < 1e-6;
  };
  EXPECT_TRUE(atItsPoint());
  // The move shifts the annotation's point away from the middle of the view, so a view left in its
  // old place would fail the next check.
  map->setCenterCoordinate({22.545, 114.060});
  EXPECT_TRUE(atItsPoint()) << "kept at its point as the region moves";

  auto touch = ui::TouchSimulator::forView(map);
  // The first tap selects and the second deselects. The bubble's tap changes nothing, so the
  // selection callback has run once in all.
  touch.tapView(view);
  EXPECT_EQ(map->selectedAnnotations(), (std::vector<std::shared_ptr<mapkit::Annotation>>{a}));
  EXPECT_TRUE(view->isSelected());
  touch.tapView(view);
  EXPECT_TRUE(map->selectedAnnotations().empty());
  touch.tapView(map->viewForAnnotation(bubble));
  EXPECT_TRUE(map->selectedAnnotations().empty());
  EXPECT_EQ(selections, 1);

  map->removeAnnotation(a);
  // The local pointer keeps the view alive after the map lets it go, so its missing superview can
  // still be checked.
  EXPECT_EQ(view->superview(), nullptr);
}

// The town draws no safe range of its own: the ranges are the owner's
// overlays, each user's own. A point 340 m from the school shows the plain
// ground of the map.
TEST(MapViewTest, TheTownDrawsNoSafeRangeOfItsOwn) {
  auto map = townMap();
  const auto inside = map->convertCoordinate({22.5460, 114.0585});
  // The point is 0.003 degree north of the map's centre, about 333 m or 33 points up, and a little
  // to the east. That puts it near pixel (165, 166), where the exact ground colour is expected.
  const auto ground = map->snapshot()->pixelAt(static_cast<int>(inside.x), static_cast<int>(inside.y));
  EXPECT_EQ(ground, (ui::Rgba{242, 239, 233, 255}));
}

TEST(MapViewTest, TrackingTheUserFollowsTheScriptedTrackUntilTurnedOff) {
  rt::Clock::shared().setManual(true);
  // The second fix is 0.0001 degree from the first, about 11 m, and is held back by the 100 m
  // filter. The third is about 333 m from the first and passes.
  geo::LocationManager::setTrack({{0, kCentre}, {10, {22.5431, 114.0580}}, {20, {22.5460, 114.0580}}});
  auto map = townMap();
  map->setDistanceFilter(100);
  std::vector<geo::Coordinate> updates;
  mapkit::MapView::Delegate delegate;
  delegate.didUpdateUserLocation = [&](mapkit::MapView&, const geo::Location& l, bool updating) {
    EXPECT_TRUE(updating);
    updates.push_back(l.coordinate);
  };
  map->setDelegate(delegate);
  map->setShowsUserLocation(true);
  // The first fix is due at 0 s, so a drain delivers it before the clock moves. The 20 s advance
  // then covers the other two.
  rt::RunLoop::main().drain();
  rt::Clock::shared().advance(rt::seconds(20));
  rt::RunLoop::main().drain();
  EXPECT_EQ(updates, (std::vector<geo::Coordinate>{kCentre, {22.5460, 114.0580}})) << "11 m moved is filtered out";
  map->setShowsUserLocation(false);
  // Turning tracking off also clears the last known location, not just the updates.
  EXPECT_FALSE(map->userLocation());
}

TEST(MapViewTest, SnapshotsDrawTheTownTheOverlaysAndTheMarkersWhereTheyAre) {
  auto map = townMap();
  mapkit::MapView::Delegate delegate;
  // Returns an empty style for an overlay that is not a circle. The fill is half transparent, so
  // what lies underneath still affects the final colour.
  delegate.styleForOverlay = [](mapkit::MapView&, const std::shared_ptr<mapkit::Overlay>& o) {
    std::optional<mapkit::OverlayStyle> style;
    if (std::dynamic_pointer_cast<mapkit::CircleOverlay>(o)) style = mapkit::OverlayStyle{2, ui::Color::green(), ui::Color::rgb(0.2, 0.4, 0.8, 0.5)};
    return style;
  };
  map->setDelegate(delegate);
  // Taken before anything is added, to compare with the later snapshot of the same region.
  auto plain = map->snapshot();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->size().width, 320);

  const mapkit::Coordinate child{22.5400, 114.0530};
  map->addOverlay(std::make_shared<mapkit::CircleOverlay>(kCentre, 300));
  map->addAnnotation(place(child, "child"));
  auto drawn = map->snapshot();
  ASSERT_NE(drawn, nullptr);

  // Draws the image into a context of its own size and reads the colour there, so both snapshots
  // are read in the same way.
  auto pixel = [](const std::shared_ptr<ui::Image>& image, ui::Point p) {
    ui::GraphicsContext context(image->size(), 1, true);
    context.drawImage(*image, ui::Point{0, 0});
    return context.pixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  // The circle's fill at its centre, the pin's red head just above the child.
  const auto centre = map->convertCoordinate(kCentre);
  const auto pin = map->convertCoordinate(child);
  // A point 20 across and 20 down is about 175 m and 200 m away, some 266 m from the centre and so
  // inside the 300 m circle. The check asks for a difference rather than a fixed colour because
  // the fill blends with the town below.
  EXPECT_NE(pixel(plain, {centre.x + 20, centre.y + 20}), pixel(drawn, {centre.x + 20, centre.y + 20}));
  // The coordinate marks the pin's lower end, so its head is looked for 17 points higher. Bounds
  // on red and green are enough to tell it from the pale ground.
  const auto head = pixel(drawn, {pin.x, pin.y - 17});
  EXPECT_GT(head.r, 180);
  EXPECT_LT(head.g, 80);

  const auto path = rt::Home::shared().root() / "map.png";
  ASSERT_TRUE(drawn->writePng(path.string()).ok());
  // Reading the file back shows that the written picture can be decoded and keeps its height of
  // 400.
  auto read = ui::Image::imageWithContentsOfFile(path.string());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ((*read)->size().height, 400);
}

// The town's names cover neither each other nor what stands over the map:
// on a picker's small map centred on the school, with its pin standing on
// the school's dot, the school keeps its name beside the pin.
TEST(MapViewTest, TownNamesCoverNoNameAndNoMarker) {
  const mapkit::Coordinate school{22.5440, 114.0560};
  struct Case {
    const char* name;
    ui::Size size;
    double northSouth, eastWest;
  };
  for (const Case& c : {Case{"picker", {320, 160}, 2800, 1400}, Case{"town", {320, 400}, 4000, 2800}}) {
    auto map = mapkit::MapView::create({{0, 0}, c.size});
    map->setRegion(mapkit::regionWithDistances(school, c.northSouth, c.eastWest));
    // The region is centred on the school, so the middle of the view is the school's point. On the
    // picker's map the pin's frame starts at (140, 50) and measures 40 by 60, which puts its
    // centre at (160, 80). Being a plain subview and not an annotation, it checks that names also
    // avoid other views over the map.
    auto pin = ui::View::make<ui::View>(ui::Rect{{c.size.width / 2 - 20, c.size.height / 2 - 30}, {40, 60}});
    map->addSubview(pin);
    map->addAnnotation(place({22.5400, 114.0530}, "child"));
    // Gathers the areas that names must keep clear of: the subview's frame and the rectangles
    // drawn for the child's pin.
    std::vector<ui::Rect> marks{pin->frame()};
    for (const auto& mark : mapkit::AnnotationView::pinMarks(map->convertCoordinate({22.5400, 114.0530}),
                                                             map->annotations().front().get()))
      marks.push_back(mark);
    const auto labels = map->townLabels();
    bool schoolNamed = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const ui::Rect& a = labels[i].frame;
      // Once found, the school's name stays found for the remaining labels.
      schoolNamed = schoolNamed || labels[i].text == "莲花小学";
      EXPECT_TRUE((ui::Rect{{}, c.size}).containsRect(a)) << c.name << ": " << labels[i].text;
      // Rectangles that merely touch along an edge are allowed; an overlap needs both width and
      // height above zero.
      for (const auto& mark : marks)
        EXPECT_FALSE(a.intersects(mark) && a.intersection(mark).width() > 0 && a.intersection(mark).height() > 0)
            << c.name << ": " << labels[i].text << " under a marker";
      // Starting at i + 1 compares each pair once and keeps a label from being compared with
      // itself.
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        const ui::Rect common = a.intersection(labels[j].frame);
        // Labels that lie apart may have a null intersection, so that is ruled out before its
        // width and height are read.
        EXPECT_FALSE(!common.isNull() && common.width() > 0 && common.height() > 0)
            << c.name << ": " << labels[i].text << " over " << labels[j].text;
      }
    }
    EXPECT_TRUE(schoolNamed) << c.name;
    // A map that dropped its names would pass the overlap checks, so a minimum number of labels is
    // required as well.
    EXPECT_GE(labels.size(), 4u) << c.name << ": most names still show";
  }
}

}  // namespace
