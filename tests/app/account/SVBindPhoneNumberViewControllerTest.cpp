#include "app/account/SVBindPhoneNumberViewController.h"

#include "common/navigation/AddFriendScreenInputs.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/screens/SVAddressBookViewController.h"
#include "relations/screens/search/SearchScreens.h"
#include "tests/app/account/AccountScreenTestSupport.h"

namespace {

class SVBindPhoneNumberViewControllerTest : public account_test::AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    signInSeededUser();
    // The defaults key ends in the user's id, so user 7's number lies under "BindPhoneNumber7" and
    // two accounts on one device do not share it.
    key = "BindPhoneNumber" + std::to_string(user.userId);
  }
  // Hands over the number before the screen is pushed, so the view is already in its bound or
  // unbound state when it appears. Without an argument the screen starts unbound.
  std::shared_ptr<SVBindPhoneNumberViewController> showScreen(std::optional<std::string> phoneNum = std::nullopt) {
    auto screen = ui::ViewController::make<SVBindPhoneNumberViewController>();
    screen->setPhoneNum(std::move(phoneNum));
    return show(screen);
  }
  // Types the entry, taps the button and waits for the answer's alert.
  void submit(SVBindPhoneNumberViewController& screen, const std::string& entry) {
    // An empty entry leaves the field alone. Unbinding needs this, as the field is disabled then
    // and already holds the number.
    if (!entry.empty()) {
      ASSERT_TRUE(screen.poneNumberTextField()->typeText(entry));
    }
    ASSERT_TRUE(screen.bindButtonClick()->tap());
    // Returns at once if an alert is already visible, so a caller must clear an earlier alert
    // before submitting again. A failed assertion here ends only this helper, not the calling
    // test.
    ASSERT_TRUE(waitForAlert());
    rt::RunLoop::main().drain();
  }

  std::string key;
};

TEST(SVBindPhoneNumberCheckTest, AcceptsMobileNumbersAndLandlinesWithAreaCodes) {
  struct Case {
    const char* number;
    bool accepted;
  };
  // The landline rows mark the limits: an area code of three or four digits, a hyphen, then seven
  // or eight digits. "01-" and "01234-" miss the first limit, six and nine digits the second. An
  // extension may follow after another hyphen, and "0755-1234567-" shows that it may be empty. A
  // mobile number has eleven digits and starts with 1.
  const std::vector<Case> cases{
      {"13800138000", true},      {"1380013800", false},      {"23800138000", false},
      {"138001380001", false},    {"010-12345678", true},     {"0755-1234567-89", true},
      {"0755-1234567-", true},    {"-12345678", false},       {"010-123456", false},
      {"01-12345678", false},     {"01234-1234567", false},   {"010-123456789", false},
      {"1380013800a", false},     {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SVBindPhoneNumberViewController::checkPhoneNumber(c.number), c.accepted) << c.number;
  }
}

TEST_F(SVBindPhoneNumberViewControllerTest, BindingSendsTheTrimmedNumberStoresItForThisUserAndOpensThePhoneBook) {
  auto screen = showScreen();
  EXPECT_EQ(screen->bindButtonClick()->currentTitle(), "绑定手机");
  EXPECT_TRUE(screen->poneNumberTextField()->isEnabled());
  EXPECT_FALSE(SVBindPhoneNumberViewController::isBindPhoneNumber());

  // The blanks and the line break around the number must be gone from the form, from the screen
  // and from the defaults, which are all compared with the bare eleven digits.
  submit(*screen, "  13800138000 \n");
  const auto calls = server->log().entriesFor("/v2/user/saveusermobile");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].formValue("mobile"), "13800138000");
  EXPECT_EQ(topAlert().message, "绑定手机成功");
  EXPECT_EQ(topAlert().title, "温馨提示");
  EXPECT_EQ(topAlert().tag, SVBindPhoneNumberViewController::kBoundAlertTag);
  EXPECT_EQ(screen->progress(), nullptr) << "the wait panel is gone";

  EXPECT_EQ(screen->phoneNum(), "13800138000");
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(key), "13800138000");
  EXPECT_TRUE(SVBindPhoneNumberViewController::isBindPhoneNumber());
  // Switches the session to another id to show that the lookup follows the current user, then
  // switches back so that the rest of the test runs as the user who bound the number.
  UserSession::begin("424242");
  EXPECT_FALSE(SVBindPhoneNumberViewController::isBindPhoneNumber()) << "another user has no number";
  UserSession::begin(std::to_string(user.userId));
  EXPECT_EQ(screen->bindButtonClick()->currentTitle(), "解绑手机");
  EXPECT_FALSE(screen->poneNumberTextField()->isEnabled());

  answerAlert();
  // The stack is now root, binding screen and address book, which is opened by answering the alert
  // and not by the server's reply alone.
  ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 3; }));
  auto addressBook = std::dynamic_pointer_cast<SVAddressBookViewController>(navigation->topViewController());
  ASSERT_TRUE(addressBook);
  EXPECT_EQ(addressBook->phoneNum(), "13800138000");
}

TEST_F(SVBindPhoneNumberViewControllerTest, UnbindingSendsTheBoundNumberAndForgetsTheStoredOne) {
  auto first = showScreen();
  // Binds through a first screen, so that the server and the defaults both hold a number for the
  // second screen to release.
  submit(*first, "13800138000");
  ASSERT_TRUE(SVBindPhoneNumberViewController::isBindPhoneNumber());
  // Clears the binding's alert. Otherwise the next submit would find it still visible and return
  // before the unbinding was answered.
  ui::AlertView::topVisibleAlert()->dismissWithClickedButtonIndex(0, false);

  auto screen = showScreen("13800138000");
  EXPECT_EQ(screen->poneNumberTextField()->text(), "13800138000");
  EXPECT_EQ(screen->bindButtonClick()->currentTitle(), "解绑手机");
  submit(*screen, "");
  const auto calls = server->log().entriesFor("/v2/user/unbind/mobile");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].formValue("mobile"), "13800138000");
  EXPECT_EQ(topAlert().message, "解绑手机成功");
  EXPECT_EQ(topAlert().tag, 0);

  EXPECT_FALSE(screen->phoneNum());
  EXPECT_FALSE(SVBindPhoneNumberViewController::isBindPhoneNumber());
  EXPECT_TRUE(rt::UserDefaults::standard().objectForKey(key).is_null());
  EXPECT_EQ(screen->bindButtonClick()->currentTitle(), "绑定手机");
  EXPECT_TRUE(screen->poneNumberTextField()->isEnabled());
  answerAlert();
  EXPECT_EQ(navigation->topViewController(), screen) << "an unbinding opens nothing";
}

TEST_F(SVBindPhoneNumberViewControllerTest, EntriesOfNoAcceptedFormAreRefusedBeforeAnyRequest) {
  struct Case {
    const char* entry;
    account_test::ShownAlert alert;
  };
  // A blank entry has its own title and text, tag 0 and no delegate. An entry of the wrong form
  // gets tag 100 and a delegate. Six digits after the area code are one too few.
  const std::vector<Case> cases{
      {"   ", {"提示", "号码不能为空，请输入11位手机号码", {"确定"}, 0, false}},
      {"1380013800", {"温馨提示", "号码格式不正确，请输入正确手机号码", {"确定"}, 100, true}},
      {"010-123456", {"温馨提示", "号码格式不正确，请输入正确手机号码", {"确定"}, 100, true}},
  };
  auto screen = showScreen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // Replaces the text instead of typing, so nothing of the previous case stays in the field.
    screen->poneNumberTextField()->setText(c.entry);
    ASSERT_TRUE(screen->bindButtonClick()->tap());
    // The refusal comes straight from the tap, with no waiting. Exactly one alert also shows that
    // the previous case's alert was closed.
    ASSERT_EQ(alertCount(), 1u);
    const auto shown = topAlert();
    EXPECT_EQ(shown.title, c.alert.title);
    EXPECT_EQ(shown.message, c.alert.message);
    EXPECT_EQ(shown.buttons, c.alert.buttons);
    EXPECT_EQ(shown.tag, c.alert.tag);
    EXPECT_EQ(shown.hasDelegate, c.alert.hasDelegate);
    answerAlert();
  }
  EXPECT_EQ(server->log().size(), 0u);
}

TEST_F(SVBindPhoneNumberViewControllerTest, RefusedBindingsSayWhyByTheErrorCode) {
  // Another account holds 13900139000.
  backend::BackendUser other;
  other.password = "secret9";
  // Takes back the stored user, because the id and the credentials used below come from the
  // server's data.
  other = server->data().addUser(other);
  // Requests carry the credentials held by this shared manager, so the helper's binding counts as
  // the other account's until the seeded user signs in again.
  SVKPManager::sharedInstance()->setAccessToken(other.accessToken);
  SVKPManager::sharedInstance()->setOpenID(other.openId);
  auto helper = SVURContactDatasController::create();
  helper->bindMobileWithMobilePhone("13900139000", nullptr);
  // The binding was sent without a callback, so the server's log is the sign that it has arrived.
  // The number has to be taken before the cases below run.
  ASSERT_TRUE(waitForRequests(1));
  signInSeededUser();

  struct Case {
    const char* name;
    const char* entry;
    bool serverFault;
    const char* message;
  };
  // All three entries pass the screen's own check and so reach the server. The landline is well
  // formed for the screen, yet the server binds only mobile numbers.
  const std::vector<Case> cases{
      {"4112: only mobile numbers bind", "010-12345678", false, "绑定的手机号格式不正确"},
      {"4113: bound elsewhere", "13900139000", false, "该手机号已经绑定了其它账号"},
      {"server error", "13800138000", true, "请求服务器出错，请稍后重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.serverFault) server->faults().inject(backend::HttpFault::Status500, "/v2/user/saveusermobile", 1);
    // Each case gets a new screen with an empty field, pushed on top of the earlier ones.
    auto screen = showScreen();
    submit(*screen, c.entry);
    EXPECT_EQ(topAlert().message, c.message);
    EXPECT_EQ(topAlert().title, "温馨提示");
    EXPECT_TRUE(topAlert().hasDelegate);
    EXPECT_EQ(screen->progress(), nullptr);
    EXPECT_FALSE(SVBindPhoneNumberViewController::isBindPhoneNumber());
    answerAlert();
    EXPECT_EQ(navigation->topViewController(), screen);
  }
}

TEST_F(SVBindPhoneNumberViewControllerTest, BackReturnsToTheAddFriendScreenWhenNothingIsBound) {
  // Registers the screens first, as the add-friend screen is then made by its name and not by its
  // class.
  registerSearchScreens();
  auto addFriend = show(ui::makeScreen(AddFriendScreenInputs::kAddFriend, [](AddFriendScreenInputs&) {}));
  ASSERT_NE(addFriend, nullptr);
  // Puts a plain screen between the two. A simple pop would stop there, so reaching the add-friend
  // screen shows that back goes past it.
  show(ui::ViewController::make<ui::ViewController>());
  auto screen = showScreen();
  ASSERT_TRUE(tapBack(*screen));
  ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == addFriend; }));

  // Back at the add-friend screen, a screen that already has a number is pushed directly above it
  // and must lead to the same place.
  auto bound = showScreen("13800138000");
  ASSERT_TRUE(tapBack(*bound));
  ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == addFriend; }));
}

}  // namespace
