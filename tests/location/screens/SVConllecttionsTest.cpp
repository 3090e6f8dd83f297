#include "location/screens/places/SVConllecttions.h"

#include "foundation/session/CurrentUser.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/SavedPlaces.h"
#include "location/screens/picker/SVLocationViewController.h"
#include "location/screens/places/ClloctionCell.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "location/screens/route/SVMapNaviLocationSelect.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class SVConllecttionsTest : public ChildLocationScreenTest {
 protected:
  std::shared_ptr<SVConllecttions> open() {
    return show(std::dynamic_pointer_cast<SVConllecttions>(
        ui::makeScreen(SavedPlacesInputs::kScreen, [](SavedPlacesInputs& in) { in.addressType = 1; })));
  }
  std::shared_ptr<ClloctionCell> cell(SVConllecttions& places, int section, int row = 0) {
    places.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<ClloctionCell>(
        places.table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section)));
  }
  // The shown sections' titles, from their header views.
  static std::vector<std::string> titles(SVConllecttions& places) {
    std::vector<std::string> shown;
    for (int section = 0; section < places.table()->numberOfSections(); ++section) {
      auto header = std::dynamic_pointer_cast<ui::Label>(places.viewForHeaderInSection(*places.table(), section));
      shown.push_back(header ? header->text() : "");
    }
    return shown;
  }
  static bool drawsIcon(const ClloctionCell& shown, std::size_t kind) {
    return shown.leftImageView()->image()->argb32() == ui::Image::named(SavedPlaces::icons()[kind])->argb32();
  }
  void settle() {
    rt::RunLoop::main().drain();
    rt::RunLoop::main().drain();
  }
};

// The route's destination row opens the saved places through the selector's
// third source; the first visit shows the four sample places, and choosing
// one hands its label and position to the route screen. Nothing is written.
TEST_F(SVConllecttionsTest, TheSelectorOpensTheSamplesAndAChosenPlaceGoesToTheRoute) {
  auto route = show(std::dynamic_pointer_cast<SVCPTranficSelect>(
      ui::makeScreen(RoutePlanningInputs::kScreen, [](RoutePlanningInputs&) {})));
  touch->tapView(route->rowButton(2));
  rt::RunLoop::main().drain();
  auto selector = std::dynamic_pointer_cast<SVMapNaviLocationSelect>(topScreen());
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(selector->sourceButtons().size(), 3u);
  touch->tapView(selector->sourceButtons()[2]);
  auto places = std::dynamic_pointer_cast<SVConllecttions>(topScreen());
  ASSERT_NE(places, nullptr);
  EXPECT_EQ(places->addressType, 1);
  EXPECT_EQ(places->navigationItem()->title(), "我的收藏");
  EXPECT_EQ(titles(*places), (std::vector<std::string>{"    家", "    学校", "    公司", "    兴趣点"}));
  EXPECT_EQ(cell(*places, 1)->titleLabel()->text(), "深圳第一中学");
  EXPECT_EQ(cell(*places, 1)->descriptionLabel()->text(), "深圳前海大道130号");
  EXPECT_TRUE(cell(*places, 1)->changeButton()->isHidden());

  touch->tapView(cell(*places, 1));
  EXPECT_EQ(topScreen(), route);
  EXPECT_EQ(route->end()->text(), "深圳第一中学");
  EXPECT_EQ(route->destancePoint, (FloatPoint{22.1555555f, 114.255555f}));
  EXPECT_FALSE(rt::Files::exists(SavedPlaces::path()));
}

// Deleting 学校's only place leaves the other sections under their own
// titles and icons, in this visit and the next once "完成" wrote the list; on
// a wide screen the buttons still do what they say.
TEST_F(SVConllecttionsTest, ADeletedSectionLeavesTheOthersTitledByTheirOwnKind) {
  ui::Screen::mainScreen().setSize({414, 736});
  auto places = open();
  places->editToggle();
  auto school = cell(*places, 1);
  ASSERT_FALSE(school->deleteButton()->isHidden());
  EXPECT_GT(school->changeButton()->frame().minX(), 250);
  // The window keeps its width: the buttons are pressed where they stand.
  school->deleteButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), places);
  const std::vector<std::string> left{"    家", "    公司", "    兴趣点"};
  EXPECT_EQ(titles(*places), left);
  EXPECT_TRUE(drawsIcon(*cell(*places, 1), 2));
  EXPECT_TRUE(drawsIcon(*cell(*places, 2), 3));
  EXPECT_EQ(cell(*places, 1)->titleLabel()->text(), "中国莱帕网");

  // "修改" opens the picker for the company's place, whatever the width.
  cell(*places, 1)->changeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  auto* picker = topInputs<LocationPageInputs>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->headTitle, std::optional<std::string>("选择公司位置"));
  EXPECT_EQ(picker->notifactionName, "SeletPoint");
  EXPECT_EQ(picker->indexPath, ui::IndexPath::indexPathForRow(0, 2));
  navigation->popToViewController(places, false);
  rt::RunLoop::main().drain();

  places->editToggle();
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  auto again = open();
  EXPECT_EQ(titles(*again), left);
  EXPECT_TRUE(drawsIcon(*cell(*again, 1), 2));
  ui::Screen::mainScreen().setSize(ui::Screen::kDefaultSize);
}

// Re-pointing a place through the picker's remark dialog stores the remark,
// the point's address and its position as reals, written with "完成"; the
// other places keep their text positions. "返回" before "完成" keeps nothing.
TEST_F(SVConllecttionsTest, ARePointedPlaceKeepsItsRemarkAddressAndRealPosition) {
  geo::LocationManager::setTrack({{0, {22.5440, 114.0560}}});
  auto places = open();
  places->editToggle();
  touch->tapView(cell(*places, 0)->changeButton());
  auto picker = std::dynamic_pointer_cast<SVLocationViewController>(topScreen());
  ASSERT_NE(picker, nullptr);
  settle();
  ASSERT_TRUE(picker->currentName().has_value());
  picker->send();
  ASSERT_NE(picker->remarkView(), nullptr);
  EXPECT_EQ(picker->remarkField()->text(), *picker->currentName());
  settle();
  EXPECT_FALSE(picker->sureDeatailAddress().empty());
  picker->remarkField()->setText("外婆家");
  picker->confirmRemark();
  EXPECT_EQ(topScreen(), places);
  EXPECT_EQ(cell(*places, 0)->titleLabel()->text(), "外婆家");
  EXPECT_EQ(cell(*places, 0)->descriptionLabel()->text(), picker->sureDeatailAddress());

  places->back();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(rt::Files::exists(SavedPlaces::path()));
  places = open();
  EXPECT_EQ(cell(*places, 0)->titleLabel()->text(), "净欣别墅");
}

// "添加…" (edit mode only) picks a new place and names it by the remark: it
// goes to the end of its kind's section, also a kind whose last place was
// deleted, and "完成" writes it.
TEST_F(SVConllecttionsTest, AnAddedPlaceJoinsTheEndOfItsKindAndIsWritten) {
  geo::LocationManager::setTrack({{0, {22.5440, 114.0560}}});
  auto places = open();
  ASSERT_EQ(places->addButtons().size(), SavedPlaces::kSectionCount);
  EXPECT_NE(places->table()->tableFooterView(), places->addButtons()[0]->superview()) << "browse mode: no add";
  places->editToggle();
  EXPECT_EQ(places->table()->tableFooterView(), places->addButtons()[0]->superview());
  touch->tapView(cell(*places, 1)->deleteButton());
  EXPECT_EQ(titles(*places), (std::vector<std::string>{"    家", "    公司", "    兴趣点"}));

  struct Case {
    std::size_t kind;
    std::string name;
    int section;  // where it shows
    int row;
  };
  const Case cases[] = {{0, "外婆家", 0, 1}, {1, "莲花小学", 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(places->addButtons()[c.kind]->titleLabel()->text(), "添加" + std::string(SavedPlaces::titles()[c.kind]));
    touch->tapView(places->addButtons()[c.kind]);
    auto picker = std::dynamic_pointer_cast<SVLocationViewController>(topScreen());
    ASSERT_NE(picker, nullptr) << c.name;
    EXPECT_EQ(picker->indexPath, ui::IndexPath::indexPathForRow(c.row, static_cast<int>(c.kind)));
    settle();
    picker->send();
    settle();
    ASSERT_NE(picker->remarkField(), nullptr);
    picker->remarkField()->setText(c.name);
    picker->confirmRemark();
    EXPECT_EQ(topScreen(), places);
    EXPECT_EQ(cell(*places, c.section, c.row)->titleLabel()->text(), c.name);
  }
  EXPECT_EQ(titles(*places), (std::vector<std::string>{"    家", "    学校", "    公司", "    兴趣点"}));
  places->editToggle();
  const auto stored = rt::PropertyList::readFile(SavedPlaces::path()).value();
  ASSERT_EQ(stored[0].size(), 2u);
  EXPECT_EQ(stored[0][1]["addressType"], "外婆家");
  EXPECT_TRUE(stored[0][1]["latitude"].is_number());
  ASSERT_EQ(stored[1].size(), 1u);
  EXPECT_EQ(stored[1][0]["addressType"], "莲花小学");
}

// The list is the signed-in user's own; a file that does not read as
// sections shows the samples and stays as it was until the next save.
TEST_F(SVConllecttionsTest, EachUserKeepsAListAndAnUnreadableOneIsLeftAlone) {
  auto places = open();
  places->editToggle();
  touch->tapView(cell(*places, 3)->deleteButton());
  places->editToggle();
  const auto mine = SavedPlaces::path();
  ASSERT_TRUE(rt::Files::exists(mine));
  EXPECT_NE(mine.string().find("User" + std::to_string(me())), std::string::npos);
  const auto stored = rt::PropertyList::readFile(mine).value();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_TRUE(stored[3].empty());
  EXPECT_EQ(stored[0][0]["latitude"], "22.1555555");

  CurrentUser::installProvider([] { return std::optional<std::string>("7777"); });
  EXPECT_NE(SavedPlaces::path(), mine);
  EXPECT_EQ(SavedPlaces::load(), SavedPlaces::sample());
  std::filesystem::create_directories(SavedPlaces::path().parent_path());
  ASSERT_TRUE(rt::Files::writeAtomically(SavedPlaces::path(), "not a list").ok());
  EXPECT_EQ(SavedPlaces::load(), SavedPlaces::sample());
  EXPECT_EQ(rt::Files::readAll(SavedPlaces::path()).value(), "not a list");
}

}  // namespace
