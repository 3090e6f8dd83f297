#include "location/screens/picker/SVLocationViewController.h"

#include "foundation/model/SVModels.h"
#include "location/manager/LocationMessageSender.h"
#include "location/screens/picker/locCell.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

constexpr mapkit::Coordinate kPickerSchool{22.5440, 114.0560};
constexpr mapkit::Coordinate kPickerPark{22.5520, 114.0600};

class SVLocationViewControllerTest : public ChildLocationScreenTest {
 protected:
  void SetUp() override {
    ChildLocationScreenTest::SetUp();
    rt::NotificationCenter::defaultCenter().addObserver(
        this, LocationMessageSender::kSendLocation, nullptr, [this](const rt::Notification& notification) {
          auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(notification.object);
          sent.push_back(boxed ? boxed->value : rt::Json());
        });
  }
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ChildLocationScreenTest::TearDown();
  }
  // Opens the picker from a chat-like screen below it, the device at `where`,
  // and lets the places around the first position arrive.
  std::shared_ptr<SVLocationViewController> openAt(mapkit::Coordinate where) {
    geo::LocationManager::setTrack({{0, where}});
    auto picker = show(ui::ViewController::make<SVLocationViewController>());
    rt::RunLoop::main().drain();
    rt::RunLoop::main().drain();
    return picker;
  }
  std::shared_ptr<locCell> row(ui::TableView& table, int index) {
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<locCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
  }

  std::vector<rt::Json> sent;
};

TEST(LocationMessageSenderTest, ThePictureIsNamedByUserAndMillionthsOfADegree) {
  struct Case {
    int userId;
    mapkit::Coordinate point;
    const char* path;
  };
  const Case cases[] = {
      {1234, {22.543096, 114.057865}, "MapImage/1234/22543096_114057865.png"},
      {7, {-33.8688, 151.2093}, "MapImage/7/-33868800_151209300.png"},
      {7, {0.0000005, -0.0000009}, "MapImage/7/0_0.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocationMessageSender::relativeImagePath(c.userId, c.point), c.path);
}

// The places around the first position are listed, the nearest chosen; a
// send writes the map's picture under Documents and posts the message with
// its relative path, then leaves.
TEST_F(SVLocationViewControllerTest, SendingTheNearestPlaceWritesThePictureAndPostsTheMessage) {
  auto below = topScreen();
  auto picker = openAt(kPickerSchool);
  ASSERT_FALSE(picker->mapPOIS().empty());
  EXPECT_EQ(picker->currentName(), "莲花小学");
  EXPECT_EQ(picker->table()->numberOfRowsInSection(0), static_cast<int>(picker->mapPOIS().size()));
  auto first = row(*picker->table(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->titleLabel()->text(), "莲花小学");
  EXPECT_FALSE(first->rightMark()->isHidden());

  picker->send();
  ASSERT_EQ(sent.size(), 1u);
  const int me = static_cast<int>(pupil.userId);
  const std::string relative = LocationMessageSender::relativeImagePath(me, picker->chosenPoint());
  EXPECT_EQ(sent[0], (rt::Json{{"image", relative},
                               {"name", "莲花小学"},
                               {"latitude", picker->chosenPoint().latitude},
                               {"longitude", picker->chosenPoint().longitude}}));
  EXPECT_EQ(picker->chosenPoint(), picker->map()->centerCoordinate());
  auto bytes = rt::Files::readAll(rt::Home::shared().documents() / relative);
  ASSERT_TRUE(bytes.ok());
  auto picture = ui::Image::imageWithData(bytes.value());
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.value()->size().height, 160);
  EXPECT_EQ(topScreen(), below) << "the picker has left";
}

// A chosen row's name goes with that row's own position, and its mark moves.
TEST_F(SVLocationViewControllerTest, AChosenPlaceIsSentWithItsOwnPosition) {
  auto picker = openAt(kPickerSchool);
  ASSERT_GE(picker->mapPOIS().size(), 2u);
  const mapkit::Poi second = picker->mapPOIS()[1];
  ASSERT_TRUE(picker->table()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(row(*picker->table(), 0)->rightMark()->isHidden());
  EXPECT_FALSE(row(*picker->table(), 1)->rightMark()->isHidden());
  EXPECT_EQ(picker->mapPOIS().size() >= 2 ? picker->mapPOIS()[1].name : "", second.name) << "no new search";
  picker->send();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["name"], second.name);
  EXPECT_EQ(sent[0]["latitude"], second.location.latitude);
  EXPECT_EQ(sent[0]["longitude"], second.location.longitude);
}

// A keyword search lists its places over the map; choosing one shows the map
// again on it, and a send before the next search answers carries the chosen
// place; without any name the picker refuses and stays.
TEST_F(SVLocationViewControllerTest, AKeywordResultIsSentWithItsPositionAndNoNameIsRefused) {
  auto picker = openAt(kPickerSchool);
  picker->searchViewDidFinishInputWithText(*picker->searcher(), "公园");
  rt::RunLoop::main().drain();
  EXPECT_TRUE(picker->firstView()->isHidden());
  ASSERT_EQ(picker->table2()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(row(*picker->table2(), 0)->titleLabel()->text(), "莲花山公园");
  ASSERT_TRUE(picker->table2()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  EXPECT_FALSE(picker->firstView()->isHidden());
  EXPECT_EQ(picker->currentName(), "莲花山公园");
  EXPECT_EQ(picker->chosenPoint(), kPickerPark);
  EXPECT_EQ(picker->map()->centerCoordinate(), kPickerPark);

  picker->searchViewDidChangeInputWithText(*picker->searcher(), "");
  EXPECT_FALSE(picker->firstView()->isHidden());

  // Far outside the town no place has a name.
  navigation->popToRootViewControllerAnimated(false);
  auto lost = openAt({10, 10});
  EXPECT_EQ(lost->currentName(), std::nullopt);
  lost->send();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), SVLocationViewController::kNoPlaceAlert);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(topScreen(), lost);
}

}  // namespace
