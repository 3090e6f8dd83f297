/*
 * Takes stored location messages through the screens that show them: the list, the detail of one
 * message and the place page opened from it. Each test writes messages to the store, reads them
 * back through the manager as input for a screen, then selects, deletes or taps and checks the
 * screens, the store or the URLs opened. A list is given its messages when it is opened, so they
 * have to be stored before that.
 */
#include "common/navigation/PlacePageInputs.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/messages/SVCSWarning.h"
#include "location/screens/messages/SVCSWarningList.h"
#include "location/screens/messages/SVWaringListCell.h"
#include "location/screens/messages/SVWarningTip.h"
#include "location/store/SVPlacesManager.h"
#include "platform/device/Application.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class LocationMessagesTest : public ChildLocationScreenTest {
 protected:
  void SetUp() override {
    ChildLocationScreenTest::SetUp();
    // The rows print local time, so a fixed UTC+8 keeps the expected texts the same on a machine
    // in any zone.
    rt::TimeZone::setDefault(rt::TimeZone::forSecondsFromGMT(8 * 3600));
  }
  // `time` is seconds since 1970, as text. The position is the same for every message, and the
  // place page is later checked against its latitude.
  void store(std::int64_t sender, int type, const std::string& time, const std::string& phone = "13800000000") {
    SVLocationMessageModel message;
    message.userId = sender;
    message.type = type;
    message.time = time;
    message.latitude = 22.544;
    message.longitude = 114.056;
    message.phone = phone;
    ASSERT_TRUE(SVPlacesManager::shareManager()->insertlocationMessage(message));
  }
  std::shared_ptr<SVCSWarningList> openList() {
    auto stored = ChildLocationManager::readMessages().messages;
    auto list = std::dynamic_pointer_cast<SVCSWarningList>(
        ui::makeScreen(WarningListInputs::kScreen, [&](WarningListInputs& in) { in.messageArray = stored; }));
    EXPECT_NE(list, nullptr) << "registered under its typed name";
    return show(list);
  }
  // Lays the table out before fetching the cell, so that a reload asked for just before shows in
  // it. A cell of another type comes back as null.
  std::shared_ptr<SVWaringListCell> row(SVCSWarningList& list, int index) {
    list.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVWaringListCell>(
        list.table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
  }
  static std::size_t readCount() {
    auto read = SVPlacesManager::shareManager()->getMessageByRead(true);
    return read ? read->size() : 0;
  }
};

// Each row tells who, what and when (local time), with a dot while unread;
// opening a row marks its message read once and opens its detail; the dot
// goes when the list is drawn again.
TEST_F(LocationMessagesTest, OpeningAMessageMarksItReadAndShowsItsDetail) {
  store(6401, 1, "1425168000");
  store(6402, 2, "1425171600");
  store(6403, 3, "1425175200");
  auto list = openList();
  ASSERT_EQ(list->table()->numberOfRowsInSection(0), 3);
  // Keyed by sender, so the check holds in whatever order the list puts its rows.
  std::map<std::string, std::string> typeOfSender;
  for (int i = 0; i < 3; ++i) {
    auto cell = row(*list, i);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->rightTip()->isHidden());
    typeOfSender[cell->nameLabel()->text()] = cell->descriptionLabel()->text();
  }
  EXPECT_EQ(typeOfSender, (std::map<std::string, std::string>{
                              {"6401", "进入安全范围"}, {"6402", "超出安全范围"}, {"6403", "发出安全警报"}}));

  // The row is looked up by its name because no order is assumed; -1 remains when it is not found,
  // and the ASSERT then stops the test.
  int first = -1;
  for (int i = 0; i < 3; ++i)
    if (row(*list, i)->nameLabel()->text() == "6401") first = i;
  ASSERT_GE(first, 0);
  // 1425168000 is 2015-03-01 00:00 UTC, which is 08:00 in the fixture's zone.
  EXPECT_EQ(row(*list, first)->timeLabel()->text(), "03-01 08:00");
  list->didSelectRowAtIndexPath(*list->table(), ui::IndexPath::indexPathForRow(first, 0));
  EXPECT_EQ(readCount(), 1u);
  auto detail = std::dynamic_pointer_cast<SVCSWarning>(topScreen());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->tip()->descriptionLabel()->text(), "6401在2015.03.01向你请求帮助") << "type 1 reads the same";
  EXPECT_EQ(detail->call()->currentTitle(), "呼叫6401");
  EXPECT_EQ(detail->scanLocationButton()->currentTitle(), "查看6401位置");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // Again: nothing more is marked.
  list->didSelectRowAtIndexPath(*list->table(), ui::IndexPath::indexPathForRow(first, 0));
  EXPECT_EQ(readCount(), 1u);
  navigation->popViewControllerAnimated(false);
  list->table()->reloadData();
  EXPECT_TRUE(row(*list, first)->rightTip()->isHidden());
  navigation->popViewControllerAnimated(false);
  // The new list is filled from the store, so one hidden dot shows that the read mark was saved
  // and not just kept by the first screen.
  auto again = openList();
  int read = 0;
  for (int i = 0; i < 3; ++i) read += row(*again, i)->rightTip()->isHidden() ? 1 : 0;
  EXPECT_EQ(read, 1);
}

// The delete gesture deletes the message from the list and the store.
TEST_F(LocationMessagesTest, DeletingARowDeletesItsMessage) {
  store(6411, 2, "1425168000");
  store(6412, 2, "1425171600");
  auto list = openList();
  // Either message may come first, so the name in row 0 is remembered. It is the sender's id as
  // text, which lets it be compared with the stored userId at the end.
  const std::string gone = row(*list, 0)->nameLabel()->text();
  list->commitEditingStyle(*list->table(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath::indexPathForRow(0, 0));
  EXPECT_EQ(list->table()->numberOfRowsInSection(0), 1);
  EXPECT_NE(row(*list, 0)->nameLabel()->text(), gone);
  // Read from the store again, since the row count only tells what the list holds.
  const auto stored = ChildLocationManager::readMessages().messages;
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NE(std::to_string(stored[0].userId), gone);
}

// The detail shows the engine's picture with the address found for the
// position, calls the sender's phone (none, or no phone number: nothing) and
// opens the position on the place page with that address.
TEST_F(LocationMessagesTest, TheDetailShowsThePictureAndAddressAndOpensThePlacePage) {
  SVUserInfoSingenton::shareUserInfo()->getMapSet();
  store(6421, 2, "1425168000");
  store(6422, 3, "1425171600", "");
  // A phone from the push that is no phone number is not dialled.
  store(6423, 2, "1425175200", "13800000000/../../x");
  // Being all digits is not enough: 4096 of them are refused as well.
  store(6424, 2, "1425178800", std::string(4096, '1'));
  for (const auto& message : ChildLocationManager::readMessages().messages) {
    SCOPED_TRACE(message.userId);
    auto detail = std::dynamic_pointer_cast<SVCSWarning>(
        ui::makeScreen(WarningDetailInputs::kScreen, [&](WarningDetailInputs& in) { in.message = message; }));
    ASSERT_NE(detail, nullptr);
    show(detail);
    // Waits for the picture and the address together, as neither is assumed to arrive first.
    ASSERT_TRUE(rt::RunLoop::main().runUntil(
        [&] { return detail->mapImageView()->image() != nullptr && detail->addressString().has_value(); },
        std::chrono::seconds(5)));
    ASSERT_NE(detail->addressLabel(), nullptr);
    EXPECT_EQ(detail->addressLabel()->text(), *detail->addressString());
    EXPECT_FALSE(detail->addressString()->empty());

    // The list of opened URLs carries over from one message to the next, so each pass compares
    // with the count before its own tap.
    const auto opened = device::Application::shared().openedURLs().size();
    // Tapped for every message, also where the button is expected to be disabled, to show that a
    // refused phone opens nothing.
    touch->tapView(detail->call());
    rt::RunLoop::main().drain();
    const auto& urls = device::Application::shared().openedURLs();
    const bool dialable = message.userId == 6421;
    EXPECT_EQ(detail->call()->isEnabled(), dialable);
    if (!dialable) {
      EXPECT_EQ(urls.size(), opened);
    } else {
      ASSERT_EQ(urls.size(), opened + 1);
      EXPECT_EQ(urls.back(), "tel://" + message.phone);
    }

    touch->tapView(detail->scanLocationButton());
    rt::RunLoop::main().drain();
    auto* page = topInputs<PlacePageInputs>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId, message.userId);
    EXPECT_EQ(page->address, *detail->addressString());
    EXPECT_EQ(page->time, std::stoll(message.time));
    EXPECT_DOUBLE_EQ(page->latitude, 22.544);
    // Returns to the root, so that the next message's detail and place page start from the same
    // stack.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

}  // namespace
