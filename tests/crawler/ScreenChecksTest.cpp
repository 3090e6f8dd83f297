#include "tools/crawler/ScreenChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/location/TownMap.h"
#include "platform/map/MapView.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/TestHome.h"
#include "tools/crawler/ScreenElements.h"
#include "tools/crawler/Vocabulary.h"

namespace {

// A photo as a received one is: decoded data, no bundle name.
std::shared_ptr<ui::Image> photo(ui::Size size) { return ui::Image::imageWithColor(ui::Color::rgb(0.8, 0.2, 0.1), size, 2); }

std::shared_ptr<ui::ImageView> photoView(const ui::Rect& frame) {
  auto view = ui::View::make<ui::ImageView>(frame);
  view->setImage(photo(frame.size));
  return view;
}

// A tool of a toolbar: a 50 x 45 button with a 24-point icon centred in it
// and its caption, a label of its own, at `captionY` from the button's top.
// The icon is a colour dot when `dot`; `captionFirst` adds the caption
// before the button (the button's icon is then drawn over it).
void addTool(const std::shared_ptr<ui::Window>& w, double captionY, bool captionFirst = false) {
  auto bar = ui::View::create({{0, 400}, {w->bounds().size.width, 49}});
  auto button = ui::Button::create({{0, 2}, {50, 45}});
  button->setImage(ui::Image::imageWithColor(ui::Color::rgb(0.9, 0.1, 0.1), {24, 24}, 2), ui::ControlStateNormal);
  auto caption = ui::Label::create({{13, 2 + captionY}, {30, 14}});
  caption->setFont(ui::Font::systemFont(10));
  caption->setText("画笔");
  if (captionFirst) bar->addSubview(caption);
  bar->addSubview(button);
  if (!captionFirst) bar->addSubview(caption);
  w->addSubview(bar);
}

// A band of a list: a light grey strip from the left edge, `width` points wide.
std::shared_ptr<ui::View> band(double width) {
  auto strip = ui::View::create({{0, 120}, {width, 24}});
  strip->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  auto label = ui::Label::create({{10, 2}, {120, 20}});
  label->setText("2026-12-15");
  strip->addSubview(label);
  return strip;
}

// A navigation bar showing `title`, a back button when `back`, and a "+"
// button on its right when `plus`.
std::shared_ptr<ui::NavigationBar> titleBar(const std::string& title, bool back, bool plus = false) {
  auto bar = ui::View::make<ui::NavigationBar>({{0, 20}, {320, 44}});
  if (back) bar->pushNavigationItem(ui::NavigationItem::create("学习书桌"));
  auto item = ui::NavigationItem::create(title);
  if (plus) {
    auto button = ui::Button::create({{0, 0}, {30, 30}});
    button->setImage(ui::Image::imageWithColor(ui::Color::blue(), {20, 20}, 2), ui::ControlStateNormal);
    item->setRightBarButtonItem(ui::BarButtonItem::create(button));
  }
  bar->pushNavigationItem(item);
  return bar;
}

// A note of a screen's own, as a toast is.
class NoteToast : public ui::View {
 public:
  std::string className() const override { return "NoteToast"; }
};

class ScreenChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }

  // The flaws of the window as the crawler draws it, named by their controls.
  std::vector<std::string> flaws(const crawl::Vocabulary* vocabulary = nullptr) {
    crawl::ScreenLook look;
    look.vocabulary = vocabulary;
    return flaws(look);
  }
  std::vector<std::string> flaws(crawl::ScreenLook look) {
    window->layoutIfNeeded();
    rt::RunLoop::main().drain();
    auto drawn = ui::ScreenRenderer::render(*window, 2);
    EXPECT_TRUE(drawn.ok());
    if (drawn.ok()) look.picture = *drawn;
    std::vector<std::string> controls;
    for (const auto& flaw : crawl::screenFlaws(window, look)) controls.push_back(flaw.control);
    return controls;
  }
  static bool has(const std::vector<std::string>& controls, const std::string& start) {
    return std::any_of(controls.begin(), controls.end(), [&](const std::string& c) { return c.starts_with(start); });
  }
  static std::string listed(const std::vector<std::string>& controls) {
    std::string text;
    for (const auto& control : controls) text += control + "; ";
    return text;
  }

  // A row with a label per text, as a list shows it.
  void addRow(const std::vector<std::string>& texts) {
    auto row = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    row->setFrame({{0, 100}, {window->bounds().size.width, 60}});
    double x = 10;
    for (const auto& text : texts) {
      auto label = ui::Label::create({{x, 10}, {100, 20}});
      label->setFont(ui::Font::systemFont(12));
      label->setText(text);
      row->contentView()->addSubview(label);
      x += 100;
    }
    window->addSubview(row);
  }

  std::shared_ptr<ui::Window> window;
};

// Each case lays a small screen out; `flaw` is how the fault is named, and
// the case shows it or not.
struct Case {
  const char* name;
  std::function<void(const std::shared_ptr<ui::Window>&)> lay;
  const char* flaw;
  bool shown;
};

class ScreenChecksCases : public ScreenChecksTest, public ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
    // A picture drawn beyond the screen's right edge.
    {"PictureBeyondTheEdge",
     [](const std::shared_ptr<ui::Window>& w) { w->addSubview(photoView({{40, 100}, {w->bounds().size.width, 80}})); },
     "beyond ImageView", true},
    // A list clipping at the window's own edge cuts it there, as the edge does.
    {"PictureBeyondTheEdgeOfAListThatClipsAtTheEdge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto list = ui::View::make<ui::ScrollView>(w->bounds());
       list->setContentSize({w->bounds().size.width, 2000});
       list->addSubview(photoView({{40, 100}, {w->bounds().size.width, 80}}));
       w->addSubview(list);
     },
     "beyond ImageView", true},
    {"PictureClippedInsideTheScreen",
     [](const std::shared_ptr<ui::Window>& w) {
       auto box = ui::View::create({{0, 100}, {200, 100}});
       box->setClipsToBounds(true);
       box->addSubview(photoView({{40, 0}, {w->bounds().size.width, 80}}));
       w->addSubview(box);
     },
     "beyond ImageView", false},
    {"PictureInAListThatScrollsSideways",
     [](const std::shared_ptr<ui::Window>& w) {
       auto list = ui::View::make<ui::ScrollView>({{0, 100}, {w->bounds().size.width, 100}});
       list->setContentSize({3 * w->bounds().size.width, 100});
       list->addSubview(photoView({{40, 0}, {w->bounds().size.width, 80}}));
       w->addSubview(list);
     },
     "beyond ImageView", false},
    // A label is judged by its text, not its frame: a section header as wide
    // as the list, and a unit centred past the edge.
    {"LabelWhoseFrameNotItsTextRunsPastTheEdge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{12, 100}, {w->bounds().size.width, 20}});
       label->setText("L");
       w->addSubview(label);
     },
     "beyond", false},
    {"CentredTextPastTheEdge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{w->bounds().size.width - 45, 100}, {70, 20}});
       label->setTextAlignment(ui::TextAlignment::Center);
       label->setText("分达标");
       w->addSubview(label);
     },
     "beyond Label \"分达标\"", true},
    // A received picture larger than its bubble.
    {"PictureOutOfItsBubble",
     [](const std::shared_ptr<ui::Window>& w) {
       auto bubble = ui::View::make<ui::ImageView>({{54, 100}, {120, 90}});
       bubble->setImage(ui::Image::imageWithColor(ui::Color::rgb(0.9, 0.9, 0.9), {30, 30}, 2)->resizableImage({10, 10, 10, 10}));
       bubble->addSubview(photoView({{6, 2}, {180, 160}}));
       w->addSubview(bubble);
     },
     "bubble ImageView", true},
    {"PictureInItsBubble",
     [](const std::shared_ptr<ui::Window>& w) {
       auto bubble = ui::View::make<ui::ImageView>({{54, 100}, {120, 90}});
       bubble->setImage(ui::Image::imageWithColor(ui::Color::rgb(0.9, 0.9, 0.9), {30, 30}, 2)->resizableImage({10, 10, 10, 10}));
       bubble->addSubview(photoView({{6, 2}, {108, 86}}));
       w->addSubview(bubble);
     },
     "bubble", false},
    // The photo to draw on under an opaque white frame.
    {"PhotoUnderAnOpaqueFrame",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{20, 100}, {200, 200}}));
       auto frame = ui::View::create({{10, 90}, {220, 220}});
       frame->setBackgroundColor(ui::Color::whiteColor());
       w->addSubview(frame);
     },
     "covered ImageView by View", true},
    {"PhotoUnderAClearFrame",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{20, 100}, {200, 200}}));
       auto frame = ui::View::create({{10, 90}, {220, 220}});
       frame->setBackgroundColor(ui::Color::clear());
       w->addSubview(frame);
     },
     "covered", false},
    // A screen presented over the window hides the presenter's avatar, and
    // its rows lie over where the avatar was: the avatar is not shown at all.
    {"PhotoOfTheScreenUnderAPresentedOne",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{10, 100}, {40, 40}}));
       auto presented = ui::View::create(w->bounds());
       presented->setBackgroundColor(ui::Color::whiteColor());
       auto row = ui::View::create({{0, 90}, {320, 60}});
       row->setBackgroundColor(ui::Color::whiteColor());
       presented->addSubview(row);
       w->addSubview(presented);
     },
     "covered", false},
    {"PhotoUnderASmallOpaqueBadge",
     [](const std::shared_ptr<ui::Window>& w) {
       w->addSubview(photoView({{20, 100}, {200, 200}}));
       auto badge = ui::View::create({{20, 100}, {40, 40}});
       badge->setBackgroundColor(ui::Color::whiteColor());
       w->addSubview(badge);
     },
     "covered", false},
    // An untitled button drawn white on white, and one that shows its icon.
    {"ButtonWithNoInk",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {44, 44}});
       button->setImage(ui::Image::imageWithColor(ui::Color::whiteColor(), {24, 24}, 2), ui::ControlStateNormal);
       w->addSubview(button);
     },
     "blank Button", true},
    {"ButtonThatIsABlankGreyBox",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {80, 30}});
       button->setBackgroundColor(ui::Color::rgb(0.7, 0.7, 0.7));
       w->addSubview(button);
     },
     "blank Button", true},
    {"ButtonWithAnIcon",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {44, 44}});
       button->setImage(ui::Image::imageWithColor(ui::Color::black(), {24, 24}, 2), ui::ControlStateNormal);
       w->addSubview(button);
     },
     "blank", false},
    {"ButtonWithATitle",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {80, 30}});
       button->setTitle("发送", ui::ControlStateNormal);
       button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
       w->addSubview(button);
     },
     "blank", false},
    // Text too wide even at its smallest font, and text a clipping box cuts.
    {"ShrinkingTextThatStillDoesNotFit",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{10, 100}, {30, 20}});
       label->setText("60 分达标以上");
       label->setAdjustsFontSizeToFitWidth(true);
       label->setMinimumFontSize(12);
       w->addSubview(label);
     },
     "text \"60 分达标以上\"", true},
    {"ShrinkingTextThatFits",
     [](const std::shared_ptr<ui::Window>& w) {
       auto label = ui::Label::create({{10, 100}, {120, 20}});
       label->setText("60 分达标");
       label->setAdjustsFontSizeToFitWidth(true);
       label->setMinimumFontSize(12);
       w->addSubview(label);
     },
     "text", false},
    {"TextCutByAClippingBox",
     [](const std::shared_ptr<ui::Window>& w) {
       auto box = ui::View::create({{10, 100}, {40, 30}});
       box->setClipsToBounds(true);
       auto label = ui::Label::create({{0, 0}, {120, 30}});
       label->setText("分达标");
       box->addSubview(label);
       w->addSubview(box);
     },
     "text \"分达标\"", true},
    {"TextInsideAClippingBox",
     [](const std::shared_ptr<ui::Window>& w) {
       auto box = ui::View::create({{10, 100}, {200, 30}});
       box->setClipsToBounds(true);
       auto label = ui::Label::create({{0, 0}, {120, 30}});
       label->setText("分达标");
       box->addSubview(label);
       w->addSubview(box);
     },
     "text", false},
    // A toolbar's caption over its icon, a colour dot drawn over the caption,
    // the caption clear below its icon, and a number on its badge.
    {"CaptionOverItsIcon", [](const std::shared_ptr<ui::Window>& w) { addTool(w, 28); }, "text on icon \"画笔\"", true},
    {"IconOverItsCaption", [](const std::shared_ptr<ui::Window>& w) { addTool(w, 28, true); },
     "text on icon \"画笔\"", true},
    {"CaptionBelowItsIcon", [](const std::shared_ptr<ui::Window>& w) { addTool(w, 35); }, "text on icon", false},
    // A bar under another screen's opaque bar: its caption is not drawn, so
    // the picture of the bar in front does not cover it.
    {"CaptionUnderAnOpaqueBar",
     [](const std::shared_ptr<ui::Window>& w) {
       addTool(w, 35);
       auto front = ui::View::create({{0, 400}, {w->bounds().size.width, 49}});
       front->setBackgroundColor(ui::Color::rgb255(40, 70, 40));
       auto thumbnail = ui::Button::create({{5, 2}, {45, 45}});
       thumbnail->setImage(ui::Image::imageWithColor(ui::Color::rgb(0.8, 0.8, 0.9), {45, 45}, 2),
                           ui::ControlStateNormal);
       front->addSubview(thumbnail);
       w->addSubview(front);
     },
     "text on icon", false},
    {"NumberOnItsBadge",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {44, 44}});
       button->setImage(ui::Image::imageWithColor(ui::Color::red(), {30, 30}, 2), ui::ControlStateNormal);
       auto number = ui::Label::create({{10, 15}, {24, 14}});
       number->setFont(ui::Font::systemFont(10));
       number->setTextAlignment(ui::TextAlignment::Center);
       number->setText("5");
       button->addSubview(number);
       w->addSubview(button);
     },
     "text on icon", false},
    {"BadgeOnTheCornerOfAnIcon",
     [](const std::shared_ptr<ui::Window>& w) {
       auto button = ui::Button::create({{100, 200}, {44, 44}});
       button->setImage(ui::Image::imageWithColor(ui::Color::black(), {30, 30}, 2), ui::ControlStateNormal);
       auto badge = ui::View::create({{30, 0}, {16, 16}});
       badge->setBackgroundColor(ui::Color::red());
       auto number = ui::Label::create({{0, 0}, {16, 16}});
       number->setFont(ui::Font::systemFont(10));
       number->setTextAlignment(ui::TextAlignment::Center);
       number->setText("5");
       badge->addSubview(number);
       button->addSubview(badge);
       w->addSubview(button);
     },
     "text on icon", false},
    // A list's grey date band stopping 20 points short of the right edge,
    // one to the edge, and one in a box that clips it there.
    {"BandShortOfTheRightEdge", [](const std::shared_ptr<ui::Window>& w) { w->addSubview(band(w->bounds().size.width - 20)); },
     "band View \"2026-12-15\"", true},
    {"BandToTheRightEdge", [](const std::shared_ptr<ui::Window>& w) { w->addSubview(band(w->bounds().size.width)); },
     "band", false},
    {"WhiteBandOnWhite",
     [](const std::shared_ptr<ui::Window>& w) {
       auto strip = band(w->bounds().size.width - 20);
       strip->setBackgroundColor(ui::Color::whiteColor());
       w->addSubview(strip);
     },
     "band", false},
    // A title bar with neither title nor button, one with its title, one
    // with only its back button.
    {"EmptyTitleBar", [](const std::shared_ptr<ui::Window>& w) { w->addSubview(titleBar("", false)); },
     "untitled bar NavigationBar", true},
    {"TitledBar", [](const std::shared_ptr<ui::Window>& w) { w->addSubview(titleBar("莱帕", false)); }, "untitled bar",
     false},
    {"BarWithABackButton", [](const std::shared_ptr<ui::Window>& w) { w->addSubview(titleBar("", true)); },
     "untitled bar", false},
    // A tab's first screen whose bar shows only its "+" names nothing.
    {"BarWithOnlyAButtonOnItsRight", [](const std::shared_ptr<ui::Window>& w) { w->addSubview(titleBar("", false, true)); },
     "untitled bar NavigationBar", true},
    {"TitledBarWithAButtonOnItsRight",
     [](const std::shared_ptr<ui::Window>& w) { w->addSubview(titleBar("莱帕", false, true)); }, "untitled bar", false},
    // A wait panel over a toast (a panel replaces another panel), and one alone.
    {"PanelPiledOnAToast",
     [](const std::shared_ptr<ui::Window>& w) {
       auto toast = ui::View::make<NoteToast>(w->bounds());
       auto label = ui::Label::create({{100, 200}, {120, 30}});
       label->setText("发送成功");
       toast->addSubview(label);
       w->addSubview(toast);
       std::shared_ptr<ui::View> window = w;
       ui::ProgressHUD::showHUDAddedTo(window, false)->setLabelText("正在加载");
     },
     "piled ProgressHUD \"正在加载\"", true},
    {"OnePanel",
     [](const std::shared_ptr<ui::Window>& w) {
       std::shared_ptr<ui::View> window = w;
       ui::ProgressHUD::showHUDAddedTo(window, false)->setLabelText("正在加载");
     },
     "piled", false},
};

TEST_P(ScreenChecksCases, FindsTheFaultOnlyWhereTheScreenShowsIt) {
  const Case& given = GetParam();
  given.lay(window);
  const auto found = flaws();
  EXPECT_EQ(has(found, given.flaw), given.shown) << listed(found);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenChecksCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen presented over another hides the other's pictures whole, though
// its own view starts below its bar (a picker's album list over the avatars
// of a conversation): nothing there is covered.
TEST_F(ScreenChecksTest, APictureUnderAPresentedScreenIsNotJudged) {
  auto chat = ui::ViewController::create();
  window->setRootViewController(chat);
  chat->view()->setBackgroundColor(ui::Color::whiteColor());
  chat->view()->addSubview(photoView({{10, 130}, {40, 40}}));
  EXPECT_FALSE(has(flaws(), "covered")) << listed(flaws());
  auto albums = ui::ViewController::create();
  albums->setEdgesForExtendedLayout(ui::RectEdgeNone);
  chat->presentViewController(ui::NavigationController::create(albums), false, nullptr);
  rt::RunLoop::main().drain();
  albums->view()->setBackgroundColor(ui::Color::whiteColor());
  auto row = ui::View::create({{0, 57}, {320, 57}});
  row->setBackgroundColor(ui::Color::whiteColor());
  auto name = ui::Label::create({{65, 0}, {200, 57}});
  name->setText("班级活动 (3)");
  row->addSubview(name);
  albums->view()->addSubview(row);
  const auto found = flaws();
  EXPECT_FALSE(has(found, "covered")) << listed(found);
  EXPECT_LT(albums->view()->frame().size.height, 0.9 * window->bounds().size.height) << "laid out below the bar";
}

// A town of two streets crossing where their names would fall on each other,
// and a school, on a map filling most of the window.
class MapNamesTest : public ScreenChecksTest {
 protected:
  void SetUp() override {
    ScreenChecksTest::SetUp();
    const auto path = testing_support::currentTestHome() / "town.json";
    std::ofstream(path) << R"({"name": "t", "city": "c", "centre": [22.5430, 114.0580],
      "streets": [{"name": "红荔路", "points": [[22.5430, 114.0500], [22.5430, 114.0580], [22.5430, 114.0660]]},
                  {"name": "莲花路", "points": [[22.5380, 114.0580], [22.5430, 114.0582], [22.5480, 114.0580]]}],
      "places": [{"name": "莲花小学", "kind": "school", "position": [22.5400, 114.0540]}]})";
    ASSERT_TRUE(geo::TownMap::shared().loadFromFile(path).ok());
    map = mapkit::MapView::create({{0, 64}, {320, 400}});
    map->setRegion(mapkit::regionWithDistances({22.5430, 114.0580}, 1500, 1500));
    window->addSubview(map);
  }
  void TearDown() override {
    geo::TownMap::shared().reset();
    ScreenChecksTest::TearDown();
  }

  // Where the map draws the school's name, in the window.
  ui::Rect schoolName() const {
    for (const auto& name : map->drawnNames()) {
      if (name.text == "莲花小学") return map->convertRectToView(name.frame, window);
    }
    ADD_FAILURE() << "the school's name is not drawn";
    return {};
  }

  // A small picture whose ink lies on the school's name.
  std::shared_ptr<ui::ImageView> pinOnTheSchoolName() const {
    const ui::Rect school = schoolName();
    auto pin = ui::ImageView::create(ui::Image::imageWithColor(ui::Color::red(), {20, 30}, 2));
    pin->setFrame({{school.minX() + 4, school.minY() - 20}, {20, 30}});
    return pin;
  }

  std::shared_ptr<mapkit::MapView> map;
};

// The map places the names apart, but a picker's pin laid over the map (not
// one of its own markers) on the school's name hides it.
TEST_F(MapNamesTest, AMapNameUnderAPinOrAnotherNameIsAFault) {
  // A marker whose view is larger than what it draws (here nothing) hides
  // nothing by its frame.
  struct School : mapkit::Annotation {
    mapkit::Coordinate coordinate() const override { return {22.5400, 114.0540}; }
  };
  mapkit::MapView::Delegate delegate;
  delegate.viewForAnnotation = [](mapkit::MapView&, const std::shared_ptr<mapkit::Annotation>& annotation) {
    auto view = std::make_shared<mapkit::AnnotationView>(annotation, "school");
    view->setImage(ui::Image::create(120, 120, 2));
    return view;
  };
  map->setDelegate(delegate);
  map->addAnnotation(std::make_shared<School>());
  // The map places its names clear of each other and of its own markers.
  auto found = flaws();
  EXPECT_FALSE(has(found, "map name")) << listed(found);
  window->addSubview(pinOnTheSchoolName());
  found = flaws();
  EXPECT_TRUE(has(found, "map name \"莲花小学\"")) << listed(found);
}

// A list laid over the map (a screen's list mode) hides its names: the small
// pictures of its rows lie on no name a person sees. A clear list shows them.
TEST_F(MapNamesTest, NamesUnderAnOpaqueListAreNotJudged) {
  auto list = ui::View::create(map->frame());
  list->setBackgroundColor(ui::Color::whiteColor());
  window->addSubview(list);
  auto pin = pinOnTheSchoolName();
  pin->setFrame(window->convertRectToView(pin->frame(), list));
  list->addSubview(pin);
  auto found = flaws();
  EXPECT_FALSE(has(found, "map name")) << listed(found);
  list->setBackgroundColor(ui::Color::clear());
  found = flaws();
  EXPECT_TRUE(has(found, "map name \"莲花小学\"")) << listed(found);
}

TEST_F(ScreenChecksTest, AnAlertWithAWordTheClientNeverUsesIsAFault) {
  crawl::Vocabulary vocabulary;
  vocabulary.addSource(R"(alert("温馨提示", "请输入 QQ 号");  // a gone comment)");
  ui::AlertView::create("温馨提示", "gone", nullptr, "确定")->show();
  ui::AlertView::create("温馨提示", "请输入QQ号", nullptr, "确定")->show();
  const auto found = flaws(&vocabulary);
  EXPECT_TRUE(has(found, "word \"gone\"")) << listed(found);
  EXPECT_FALSE(has(found, "word \"QQ\"")) << listed(found);
  // Without the client's words there is nothing to judge by.
  EXPECT_FALSE(has(flaws(), "word")) << listed(flaws());
}

TEST_F(ScreenChecksTest, ANoteWithAFieldNameIsFoundWhileItShows) {
  crawl::Vocabulary vocabulary;
  vocabulary.addSource(R"(hud->setLabelText("发送成功");)");
  auto view = std::static_pointer_cast<ui::View>(window);
  auto hud = ui::ProgressHUD::showHUDAddedTo(view, false);
  hud->setMode(ui::ProgressHUDMode::Text);
  hud->setLabelText("errmsg: invalid_token");
  auto controls = [&] {
    std::vector<std::string> names;
    for (const auto& flaw : crawl::transientFlaws(window, &vocabulary)) names.push_back(flaw.control);
    return names;
  };
  EXPECT_TRUE(has(controls(), "word \"errmsg\"")) << listed(controls());
  EXPECT_TRUE(has(controls(), "word \"invalid\"")) << listed(controls());
  hud->setLabelText("发送成功");
  EXPECT_TRUE(controls().empty()) << listed(controls());
}

// The device's clock reads 2026-12-15 13:00 local time; the crawl first typed
// two minutes before.
TEST_F(ScreenChecksTest, ARowShowingWhatTheCrawlMadeShowsTheTimeItWasMade) {
  std::tm fields{};
  fields.tm_year = 126;
  fields.tm_mon = 11;
  fields.tm_mday = 15;
  fields.tm_hour = 13;
  fields.tm_isdst = -1;
  crawl::ScreenLook look;
  look.now = std::chrono::system_clock::from_time_t(std::mktime(&fields));
  look.typedSince = look.now - std::chrono::minutes(2);
  struct Shown {
    const char* time;
    bool fault;
  };
  for (const Shown& shown : {Shown{"13:00", false}, Shown{"12:58", false}, Shown{"12-15 13:01", false},
                             Shown{"2026-12-15 12:59", false}, Shown{"刚刚", false}, Shown{"3分钟前", false},
                             Shown{"12:50", true}, Shown{"01-21", true}, Shown{"11-14 12:59", true},
                             Shown{"10分钟前", true}, Shown{"昨天 13:00", true}}) {
    for (const auto& view : window->subviews()) view->removeFromSuperview();
    addRow({"王小明", crawl::kTypedText, shown.time});
    const auto found = flaws(look);
    EXPECT_EQ(has(found, "time beside"), shown.fault) << shown.time << ": " << listed(found);
  }
  // A row of something the crawl did not make keeps its own time.
  for (const auto& view : window->subviews()) view->removeFromSuperview();
  addRow({"王小明", "下周三春游", "01-21"});
  EXPECT_FALSE(has(flaws(look), "time beside"));
  // Before the crawl typed there is nothing made to look for.
  look.typedSince.reset();
  addRow({"王小明", crawl::kTypedText, "01-21"});
  EXPECT_FALSE(has(flaws(look), "time beside"));
}

TEST_F(ScreenChecksTest, ARowNamingAPersonByIdWhereTheNameIsKnownIsAFault) {
  const std::map<std::string, std::string> names{{"10003", "林老师"}, {"teacher", "林老师"}, {"10009", ""}};
  crawl::ScreenLook look;
  look.namesById = &names;
  struct Row {
    std::vector<std::string> texts;
    bool fault;
  };
  for (const Row& row : {Row{{"10003", "赞了你的动态"}, true}, Row{{"teacher", "评论了你"}, true},
                         Row{{"林老师", "赞了你的动态"}, false}, Row{{"莱帕号", "10003"}, false},
                         Row{{"10009", "赞了你的动态"}, false}, Row{{"10004", "赞了你的动态"}, false},
                         // A name card: the person is named, the id beside the name.
                         Row{{"名片", "林老师", "10003"}, false}}) {
    for (const auto& view : window->subviews()) view->removeFromSuperview();
    addRow(row.texts);
    const auto found = flaws(look);
    EXPECT_EQ(has(found, "id of \"林老师\""), row.fault) << row.texts.front() << ": " << listed(found);
  }
}

TEST(VocabularyTest, TakesTheWordsOfLiteralsNotOfCommentsCodeOrTheLog) {
  crawl::Vocabulary vocabulary;
  vocabulary.addSource(R"src(
    // "commented" words are never shown
    /* nor "blocked" ones */
    label->setText("请先登录 Kelpa\n");
    rt::Log::warn("logged 日志 {}",
                  reason);
    showDialog("对话 dialogue"); LOGIN("登录 login");
    auto raw = R"(raw "引号" words)";
    char c = 'x'; std::string s = "尾 tail\tword\x41";
    auto key = "errmsg";
    int identifier = 1'000;
  )src");
  struct Word {
    const char* word;
    bool known;
  };
  for (const Word& w : {Word{"kelpa", true}, Word{"KELPA", true}, Word{"raw", true}, Word{"words", true},
                        Word{"tail", true}, Word{"word", true}, Word{"dialogue", true}, Word{"login", true}, Word{"commented", false}, Word{"blocked", false},
                        Word{"logged", false}, Word{"identifier", false}, Word{"errmsg", false}, Word{"label", false}, Word{"ntail", false}}) {
    EXPECT_EQ(vocabulary.knows(w.word), w.known) << w.word;
  }
  EXPECT_EQ(vocabulary.unknownWords("Kelpa: gone, gone and x"), (std::vector<std::string>{"gone", "and"}));
}

TEST(VocabularyTest, ReadsTheSourceFilesOfAFolderAndItsOwnList) {
  const auto folder = testing_support::currentTestHome() / "sources";
  std::filesystem::create_directories(folder / "area");
  std::ofstream(folder / "area" / "Screen.cpp") << "show(\"你好 hello\");\n";
  std::ofstream(folder / "area" / "notes.txt") << "\"跳过 skipped\"\n";
  const auto vocabulary = crawl::Vocabulary::fromSources({folder, folder / "missing"});
  EXPECT_TRUE(vocabulary.knows("hello"));
  EXPECT_FALSE(vocabulary.knows("skipped"));
  // The list the crawls share holds the same words.
  ASSERT_TRUE(vocabulary.write(folder / "words.txt"));
  const auto listed = crawl::Vocabulary::read(folder / "words.txt");
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(listed->knows("hello"));
  EXPECT_EQ(listed->size(), vocabulary.size());
  EXPECT_FALSE(crawl::Vocabulary::read(folder / "missing.txt").has_value());
}

}  // namespace
